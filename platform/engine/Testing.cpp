#include "engine/Testing.h"

#include "engine/ActionManager.h"
#include "engine/Application.h"
#include "engine/AudioPlayer.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/PlatformMessageBox.h"
#include "engine/ReleasePool.h"
#include "engine/Scheduler.h"
#include "engine/StoredSettings.h"
#include "engine/TextLabel.h"
#include "engine/TextureCache.h"
#include "engine/Threads.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

namespace engine {
namespace testing {
namespace {

int g_expected = 0;

// The engine modules outside the stage, each back to its defaults. A new module with state
// adds its reset here.
void resetServiceModules() {
    FileUtils::shared().resetForTests();
    StoredSettings::shared().resetForTests();  // after FileUtils: the store lives under the writable path
    Clock::resetForTests();
    AudioPlayer::shared().resetForTests();
    PlatformMessageBox::resetForTests();
    TextureCache::shared().resetForTests();
    TextLabel::resetForTests();  // back to the pango metrics
}

}  // namespace

void resetAll() {
    setMainThread();
    // The stage first: exiting scenes unregister their layers and cleanup stops their timers.
    Director::shared().resetForTests();
    TouchDispatcher::shared().resetForTests();
    BackKeyDispatcher::shared().resetForTests();
    NotificationCenter::shared().resetForTests();
    ActionManager::shared().resetForTests();
    Scheduler::shared().resetForTests();
    ReleasePool::shared().drain();
    View::shared().resetForTests();
    Application::resetForTests();
    resetServiceModules();
    ReleasePool::shared().resetForTests();
}

void expectAssertions(int count) { g_expected += count; }

void beginStrictTest() {
    g_expected = 0;
    resetAssertionCount();
}

int expectedAssertions() { return g_expected; }

std::string strictModeFailure() {
    int seen = assertionCount();
    if (seen == g_expected) return "";
    return format("strict mode: the test left %d engine assertion entr%s, %d announced", seen,
                  seen == 1 ? "y" : "ies", g_expected);
}

}  // namespace testing
}  // namespace engine
