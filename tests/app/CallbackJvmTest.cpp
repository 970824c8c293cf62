// Native callbacks invoked by the host from its own Java threads: they reach their target only
// through the engine's frame loop, on the main thread.
#include <gtest/gtest-spi.h>

#include "engine/Director.h"
#include "app/HostCall.h"
#include "util/JavaHost.h"
#include "app/ProbeNatives.h"
#include "support/jvm/JvmTest.h"

using javahost::kBridgeClass;

namespace jvm {
namespace {

const std::string S = "Ljava/lang/String;";
const char* const kDeliver = "com.tovarine.testhost.Probe.deliver";

class CallbackTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        ASSERT_TRUE(probe::registerNatives(env())) << "the probe jar is not on the class path";
        probe::startDeliveringOnTicks();
    }
    void TearDown() override {
        probe::stopDelivering();
        JvmTest::TearDown();
    }

    static std::vector<int> valuesOnMain() {
        std::vector<int> out;
        for (const probe::Delivery& d : probe::delivered()) {
            EXPECT_TRUE(d.onMainThread) << "value " << d.value << " reached its target off the main thread";
            out.push_back(d.value);
        }
        return out;
    }
};

TEST_F(CallbackTest, CallbackFromAJavaThreadReachesItsTargetOnlyThroughTheFrameLoop) {
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", std::string(kDeliver) + " 5")), 0);
    EXPECT_EQ(probe::callbackThreads(), std::vector<std::string>{"sdk-1"});
    EXPECT_EQ(probe::queued(), 1);
    EXPECT_TRUE(probe::delivered().empty()) << "the target heard it before a frame ran";
    engine::Director::shared().tick(1.0f / 60);
    EXPECT_EQ(valuesOnMain(), std::vector<int>{5});
}

TEST_F(CallbackTest, ReactionToAHostCallPostsItsCallback) {
    HostKit::react("AndroidAdManager.Notify_alipay", "sdk-2", 0, std::string(kDeliver) + " 600");
    EXPECT_EQ(callHost(kBridgeClass, "Notify_alipay", "(" + S + S + S + S + "II)V",
                       {"coins", "desc", "6.00", "coin600", "600", "1"}),
              "void");
    ASSERT_TRUE(HostKit::awaitIdle(2000));
    EXPECT_EQ(probe::callbackThreads(), std::vector<std::string>{"sdk-2"});
    EXPECT_TRUE(probe::delivered().empty());
    engine::Director::shared().tick(1.0f / 60);
    EXPECT_EQ(valuesOnMain(), std::vector<int>{600});
}

TEST_F(CallbackTest, CallbacksReleasedTogetherAllArrive) {
    std::vector<long> tickets = HostKit::postTogether({"sdk-1", "sdk-2", "sdk-3"}, kDeliver, "1");
    ASSERT_EQ(tickets.size(), 3u);
    for (long t : tickets) EXPECT_EQ(HostKit::await(t), 0);
    std::vector<std::string> threads = probe::callbackThreads();
    std::sort(threads.begin(), threads.end());
    EXPECT_EQ(threads, (std::vector<std::string>{"sdk-1", "sdk-2", "sdk-3"}));
    engine::Director::shared().tick(1.0f / 60);
    EXPECT_EQ(valuesOnMain(), (std::vector<int>{1, 1, 1}));
}

// An SDK that calls back inside the host call: the callback runs on the caller's thread, and its
// work still waits for the frame loop.
TEST_F(CallbackTest, CallbackInsideAHostCallRunsOnTheCallersThread) {
    HostKit::answer("AndroidAdManager.Notify_play_VungleVideo()I", "@reenter:" + std::string(kDeliver) + " 9");
    EXPECT_EQ(callHost(kBridgeClass, "Notify_play_VungleVideo", "()I"), "0");
    EXPECT_EQ(probe::callbackThreads(), std::vector<std::string>{"main"});
    EXPECT_TRUE(probe::delivered().empty());
    engine::Director::shared().tick(1.0f / 60);
    EXPECT_EQ(valuesOnMain(), std::vector<int>{9});
}

long g_throwingTicket = 0;

TEST_F(CallbackTest, NativeThatLeavesAnExceptionPendingFailsItsWait) {
    g_throwingTicket = HostKit::post("sdk-1", std::string(kDeliver) + " -1");
    EXPECT_NONFATAL_FAILURE(HostKit::await(g_throwingTicket), "IllegalStateException");
    EXPECT_EQ(probe::queued(), 0);
}

}  // namespace
}  // namespace jvm
