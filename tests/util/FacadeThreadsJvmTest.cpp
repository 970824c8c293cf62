// The facade from threads other than main: one Java call for a fact two threads ask at once,
// and a worker-like thread that the JNI support attaches, that leaks no local reference and
// that is detached again when it ends.

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "FacadeFixture.h"
#include "engine/jni/JniSupport.h"
#include "util/DeviceUtils.h"
#include "util/OSUtils.h"
#include "util/OSUtilsUmeng.h"

namespace facade_test {
namespace {

using jvm::HostKit;

using FacadeThreadsTest = FacadeTest;

bool stillAttached(const std::string& name) {
    std::vector<std::string> names = engine::jni::attachedThreadNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(FacadeThreadsTest, TwoThreadsAskingOneFactMakeOneJavaCall) {
    const std::string key = kDevice + "getDeviceName" + kText;
    HostKit::answer(key, "@block:name");
    std::string first, second;
    std::thread a([&] { first = OSUtils::getDeviceName(false); });
    ASSERT_TRUE(HostKit::awaitStarted(key, 1, 2000));
    // The first call is inside Java now, holding the facade lock; the second waits for it.
    std::atomic<bool> secondStarted{false};
    std::thread b([&] {
        secondStarted = true;
        second = OSUtils::getDeviceName(false);
    });
    while (!secondStarted) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // lets b reach the lock
    HostKit::release("name");
    a.join();
    b.join();
    EXPECT_EQ(first, "desktop-host");
    EXPECT_EQ(second, "desktop-host");
    EXPECT_EQ(HostKit::count(key), 1);
}

TEST_F(FacadeThreadsTest, AttachedThreadLeaksNoReferenceAndIsDetachedAtExit) {
    const std::string name = "facade-worker";
    const int rounds = 40;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), name.c_str());
        const std::map<std::string, std::string> stats = {{"a", "1"}, {"b", "2"}};
        for (int i = 0; i < rounds; ++i) {
            OSUtils::resetCachesForTests();  // so every fact asks the host again
            DeviceUtils::getDeviceId();
            DeviceUtils::getDeviceName();
            DeviceUtils::getAppVersion();
            DeviceUtils::getAppID();
            DeviceUtils::getPreferredLanguage();
            DeviceUtils::localTimeZone();
            DeviceUtils::getAppCountryCode();
            OSUtils::getUmengChannel();
            OSUtils::getAndroindInitGold();
            DeviceUtils::getScreenSize();
            OSUtils::isWXInstalled();
            OSUtils::haveExistApp("com.x");
            OSUtils::openUrl("http://h/成语");
            OSUtilsUmeng::event("id", "label");
            OSUtilsUmeng::event("id", stats);
        }
    });
    worker.join();
    EXPECT_EQ(HostKit::count(kDevice + "getDeviceId"), rounds);
    EXPECT_EQ(HostKit::count(kDevice + "onEventArray"), rounds);
    std::vector<std::string> threads = HostKit::threadsOf(kDevice + "getDeviceId");
    ASSERT_FALSE(threads.empty());
    EXPECT_EQ(threads.front(), name) << "the thread is attached under its own name";

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (stillAttached(name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(stillAttached(name));
    std::vector<std::string> live = HostKit::liveThreads();
    EXPECT_EQ(std::count(live.begin(), live.end(), name), 0) << "the VM still lists the ended thread";
    // The fixture's tear-down fails on any -Xcheck:jni line ("JNI local refs: 33, exceeds
    // capacity", a call with an exception pending).
}

}  // namespace
}  // namespace facade_test
