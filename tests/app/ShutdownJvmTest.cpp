// The end of a run: the game ends on a request from a host thread, the native threads that
// talked to the VM have detached (or are daemons), and DestroyJavaVM returns instead of waiting
// forever. A watchdog ends the process with status 3 if it hangs.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/View.h"
#include "engine/jni/JniSupport.h"
#include "app/HostCall.h"
#include "app/ProbeNatives.h"
#include "app/SurfaceCalls.h"
#include "support/jvm/HostKit.h"

using javahost::kDeviceClass;

namespace jvm {
namespace {

class OneSceneApp : public engine::Application {
public:
    bool onLaunch() override {
        engine::Director::shared().setView(&engine::View::shared());
        engine::Director::shared().run(engine::Scene::create());
        return true;
    }
};

// A native thread that keeps running after it talked to the VM (never destroyed: it may still
// wait when the process exits).
struct Lingering {
    std::mutex mutex;
    std::condition_variable cv;
    bool asked = false;
    std::string answer;
};

TEST(ShutdownTest, GameEndsAndTheVmShutsDownWithNativeThreadsAround) {
    ASSERT_TRUE(probe::registerNatives(jvm::env()));
    new OneSceneApp;
    Surface::created(720, 1280);
    ASSERT_TRUE(Surface::step(0));

    // A worker that asks the host something, then ends: it detaches as it ends.
    std::string workerAnswer;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "qy-worker");
        workerAnswer = callHost(kDeviceClass, "getAppid", "()Ljava/lang/String;");
    });
    worker.join();
    EXPECT_EQ(workerAnswer, "test.appid");

    // An SDK-like native thread that asked too and is still running when the VM goes.
    auto* lingering = new Lingering;
    std::thread([lingering] {
        pthread_setname_np(pthread_self(), "sdk-native");
        std::string answer = callHost(kDeviceClass, "getDeviceId", "()Ljava/lang/String;");
        std::unique_lock<std::mutex> lock(lingering->mutex);
        lingering->answer = answer;
        lingering->asked = true;
        lingering->cv.notify_all();
        lingering->cv.wait(lock, [] { return false; });
    }).detach();
    {
        std::unique_lock<std::mutex> lock(lingering->mutex);
        ASSERT_TRUE(lingering->cv.wait_for(lock, std::chrono::seconds(5), [&] { return lingering->asked; }));
        EXPECT_EQ(lingering->answer, "desktop-0001");
    }
    EXPECT_EQ(engine::jni::attachedThreadNames(), std::vector<std::string>{"sdk-native"});
    std::vector<std::string> live = HostKit::liveThreads();
    EXPECT_EQ(std::count(live.begin(), live.end(), "qy-worker"), 0) << "the ended worker was not detached";

    // The host's game-exit callback on its own thread; the GL thread's frames consume it.
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", "com.tovarine.testhost.Probe.requestEnd")), 0);
    int frames = 1;
    while (frames < 60 && Surface::step(frames * 16666667LL)) ++frames;
    EXPECT_LT(frames, 60) << "the frame loop did not end";
    EXPECT_TRUE(engine::Director::shared().hasEnded());

    EXPECT_TRUE(jvm::destroyVm(5000));
}

}  // namespace
}  // namespace jvm
