// One table of missing host methods, run two ways with the same expectations:
//  - jvm_missing_seam_test: the full stand-in on the class path, the methods made missing through
//    the engine's seam (the VM is asked for a name that does not exist);
//  - jvm_missing_real_test: a class path where they really are missing (the bare jar: classes
//    without their host methods; or the host kit alone: no host classes at all).
// The same outcome both ways shows the seam takes the production clean-up path.
#include <thread>

#include "engine/jni/JniSupport.h"
#include "app/HostCall.h"
#include "util/JavaHost.h"
#include "support/jvm/JvmTest.h"

using javahost::HostMethod;
using javahost::hostMethods;
using javahost::kBridgeClass;
using javahost::kDeviceClass;

namespace jvm {
namespace {

namespace seam = engine::jni_seam;

// Named after the way the methods go missing, so that the two runs' tests have their own names.
#ifdef MISSING_THROUGH_SEAM
#define MissingTest MissingThroughSeamTest
#else
#define MissingTest MissingForRealTest
#endif

class MissingTest : public JvmTest {
protected:
    // Every lookup of the table fails, nothing is left pending, each attempt asks the VM again
    // (one log line per attempt), and the next JNI call works.
    void expectEveryHostMethodMissing() {
        for (const HostMethod& m : hostMethods()) {
            SCOPED_TRACE(m.key());
            log_.clear();
            for (int attempt = 0; attempt < 3; ++attempt) {
                engine::jni::StaticMethodInfo info;
                EXPECT_FALSE(engine::jni::findStaticMethod(info, m.cls, m.name, m.sig));
                EXPECT_EQ(info.env, nullptr);
                EXPECT_EQ(info.classID, nullptr);
                EXPECT_EQ(info.methodID, nullptr);
                EXPECT_FALSE(env()->ExceptionCheck());
                EXPECT_EQ(callHost(m.cls, m.name, m.sig), "missing");
            }
            std::string path = m.cls;
            EXPECT_EQ(log_.count(path + "." + m.name + m.sig + " missing"), 6);
            EXPECT_FALSE(HostKit::liveThreads().empty()) << "the next JNI call failed";
            EXPECT_EQ(checkLog(), "");
        }
        EXPECT_EQ(HostKit::count(), 0) << "a missing method reached the host";
    }

    void markAll(bool wholeClasses) {
#ifdef MISSING_THROUGH_SEAM
        if (wholeClasses) {
            seam::markMissing(kDeviceClass);
            seam::markMissing(kBridgeClass);
        } else {
            for (const HostMethod& m : hostMethods()) seam::markMissing(m.cls, m.name, m.sig);
        }
#else
        (void)wholeClasses;  // the class path decides
#endif
    }
};

TEST_F(MissingTest, MissingMethodsGiveNothingAndLeaveNothingPending) {
    markAll(false);
    expectEveryHostMethodMissing();
}

TEST_F(MissingTest, MissingClassesGiveNothingAndLeaveNothingPending) {
    markAll(true);
    expectEveryHostMethodMissing();
}

// On a thread the engine attached, lookups go through the class loader captured at load.
TEST_F(MissingTest, MissingOnAnAttachedThreadToo) {
    markAll(false);
    std::thread t([this] {
        pthread_setname_np(pthread_self(), "missing-probe");
        expectEveryHostMethodMissing();
    });
    t.join();
}

#ifdef MISSING_THROUGH_SEAM
// Nothing is cached: once the rule is gone, the same lookup finds the method.
TEST_F(MissingTest, LookupSucceedsOnceTheRuleIsCleared) {
    markAll(true);
    EXPECT_EQ(callHost(kDeviceClass, "getAppid", "()Ljava/lang/String;"), "missing");
    seam::clearMissing();
    EXPECT_EQ(callHost(kDeviceClass, "getAppid", "()Ljava/lang/String;"), "test.appid");
}
#endif

}  // namespace
}  // namespace jvm
