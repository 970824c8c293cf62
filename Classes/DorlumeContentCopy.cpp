#include "DorlumeContentCopy.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/OSUtils.h"
#include "util/QYFileManager.h"
#include "util/QYLocalizationFileManager.h"

#include <vector>

namespace {

#if TOVARINE_TEST_SEAMS
bool g_version_set = false;
std::string g_version;
#endif

// <writable>/<kind>_<version>.mp3, the name the language variants are made from.
std::string copyPath(const std::string& kind, const std::string& version) {
    return engine::format("%s%s_%s.mp3", engine::FileUtils::shared().writablePath().c_str(), kind.c_str(), version.c_str());
}

std::string languageVariant(const std::string& path) {
    return Singleton<interior::QYLocalizationFileManager>::Instance()->LocalizedImageByName(path);
}

}  // namespace

std::string DorlumeContentCopy::prepare(const std::string& kind, const std::string& version) {
    copyMissing({kind}, version);
    return languageVariant(copyPath(kind, version));
}

void DorlumeContentCopy::copyMissing(const std::vector<std::string>& kinds, const std::string& version) {
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string writable = files.writablePath();
    // A copy is written under a temporary name and renamed, so a copy cut short never stands under
    // the final name; a variant that failed is simply missing and is copied again next time. All
    // the copies are flushed to the disk together.
    static const char* const kVariants[] = {"_en", "_tw", "_cn", ""};
    std::vector<QYFileManager::FileCopy> copies;
    for (const std::string& kind : kinds) {
        if (files.exists(languageVariant(copyPath(kind, version)))) continue;
        const std::string name = engine::format("%s_%s", kind.c_str(), version.c_str());
        for (const char* variant : kVariants)
            copies.push_back({files.fullPath("audio/" + kind + variant + ".mp3"), writable + name + variant + ".mp3"});
    }
    if (!copies.empty()) QYFileManager::Instance()->copyfiles(copies);
}

std::string DorlumeContentCopy::appVersion() {
#if TOVARINE_TEST_SEAMS
    if (g_version_set) return g_version;
#endif
    return OSUtils::getAppVersion();
}

#if TOVARINE_TEST_SEAMS
void DorlumeContentCopy::setAppVersionForTests(const char* version) {
    g_version_set = version != nullptr;
    g_version = version != nullptr ? version : "";
}
#endif
