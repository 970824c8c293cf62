/*
 * Finds a packaged resource by trying the device directory first and the shared base folder
 * second. The directory must be stored before any search takes place.
 */
#include "util/QYMainFileManager.h"

#include "util/QYLocalizationFileManager.h"

void QYMainFileManager::setResourceDirectory(const std::string& directory) {
    m_resource_directory = directory;
    // An empty directory stays empty, because both lookups read that as not set and return the
    // name unchanged.
    if (!m_resource_directory.empty() && m_resource_directory.back() != '/') m_resource_directory += '/';
}

std::string QYMainFileManager::MainFilePathForLocalized(const std::string& name) {
    if (m_resource_directory.empty()) return name;
    interior::QYLocalizationFileManager* localization =
        Singleton<interior::QYLocalizationFileManager>::Instance();
    std::string inDirectory = localization->LocalizedImageByName(m_resource_directory + name);
    // The localized name comes back even when no variant exists, so without this test the base
    // folder would never be tried.
    if (interior::resourceExists(inDirectory)) return inDirectory;
    std::string inBase = localization->LocalizedImageByName("base/" + name);
    if (interior::resourceExists(inBase)) return inBase;
    return m_resource_directory + name;
}

std::string QYMainFileManager::MainFilePath(const std::string& name) {
    if (m_resource_directory.empty()) return name;
    if (interior::resourceExists(m_resource_directory + name)) return m_resource_directory + name;
    if (interior::resourceExists("base/" + name)) return "base/" + name;
    return m_resource_directory + name;
}
