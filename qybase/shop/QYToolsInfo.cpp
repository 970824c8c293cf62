/*
 * Builds autoreleased tool records and checks their picture files.
 */
#include "shop/QYToolsInfo.h"

#include "engine/FileUtils.h"

QYToolsInfo::QYToolsInfo(const std::string& key) : tls_id(key) {}

QYToolsInfo* QYToolsInfo::create(const std::string& key) {
    auto* tool = new QYToolsInfo(key);
    tool->autorelease();
    return tool;
}

std::string QYToolsInfo::getimagename() const {
    if (tls_image.empty()) return "";
    engine::FileUtils& files = engine::FileUtils::shared();
    // The full path serves only the check; the caller gets the name as stored.
    return files.exists(files.fullPath(tls_image)) ? tls_image : std::string();
}
