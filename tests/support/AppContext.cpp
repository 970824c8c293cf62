/*
 * Gives a test a known process-wide state before its application object exists and clears it again
 * afterwards, by calling each module's own reset.
 */
#include "support/AppContext.h"

#include "base/VisibleArea.h"
#include "engine/FileUtils.h"
#include "engine/StoredSettings.h"
#include "engine/Testing.h"
#include "util/OSUtils.h"
#include "util/ProductSettings.h"
#include "util/QYAudioManager.h"
#include "util/QYLocalizationFileManager.h"

namespace testsupport {

void resetAppContext(const std::string& packageRoot, const std::string& writableDir) {
    engine::testing::resetAll();
    engine::FileUtils::shared().setPackageRoot(packageRoot);
    engine::FileUtils::shared().setWritablePath(writableDir);
    engine::StoredSettings::shared().resetForTests();
    ProductSettings::resetForTests();
    interior::QYLocalizationFileManager::Instance()->resetForTests();
    OSUtils::resetCachesForTests();
    VisibleArea::resetForTests();
}

void finishAppContext() {
    // The audio manager is told first, while the engine is still as the application left it; the
    // engine reset follows.
    QYAudioManager::Instance()->appExist();
    engine::testing::resetAll();
    VisibleArea::resetForTests();
}

}  // namespace testsupport
