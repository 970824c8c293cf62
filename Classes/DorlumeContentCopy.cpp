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

std::string languageVariant(const std::string& path) {
    return Singleton<interior::QYLocalizationFileManager>::Instance()->LocalizedImageByName(path);
}

}  // namespace

std::string DorlumeContentCopy::prepare(const std::string& kind, const std::string& version) {
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string writable = files.writablePath();
    const std::string name = engine::format("%s_%s", kind.c_str(), version.c_str());
    const std::string path = engine::format("%s%s.mp3", writable.c_str(), name.c_str());

    std::string target = languageVariant(path);
    if (files.exists(target)) return target;

    // A copy is written under a temporary name and renamed, so a copy cut short never stands under
    // the final name; a variant that failed is simply missing and is copied again next time.
    static const char* const kVariants[] = {"_en", "_tw", "_cn", ""};
    // The four are flushed to the disk together.
    std::vector<QYFileManager::FileCopy> copies;
    for (const char* variant : kVariants)
        copies.push_back({files.fullPath("audio/" + kind + variant + ".mp3"), writable + name + variant + ".mp3"});
    QYFileManager::Instance()->copyfiles(copies);
    return languageVariant(path);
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
