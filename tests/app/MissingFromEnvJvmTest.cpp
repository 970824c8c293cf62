// A desktop run names its missing methods in TOVARINE_JNI_MISSING; the library reads the list
// when it loads. This program sets the variable before the VM loads the library.
#include <cstdlib>

#include "engine/jni/JniSupport.h"
#include "app/HostCall.h"
#include "util/JavaHost.h"
#include "support/jvm/JvmEnvironment.h"
#include "support/jvm/JvmTest.h"

using javahost::kBridgeClass;
using javahost::kDeviceClass;

namespace jvm {
namespace {

TEST(MissingFromTheEnvironment, RulesAreReadWhenTheLibraryLoads) {
    expectLookups(env(), {
                             {kDeviceClass, "getUmengChannel", "()Ljava/lang/String;", false},
                             {kDeviceClass, "getAppid", "()Ljava/lang/String;", true},
                             {kBridgeClass, "Notify_OpenUrl", "(Ljava/lang/String;)I", false},
                             {kBridgeClass, "Notify_CloseAd", "(I)V", false},
                         });
    EXPECT_EQ(checkLog(), "");
}

}  // namespace
}  // namespace jvm

int main(int argc, char** argv) {
    setenv("TOVARINE_JNI_MISSING", "QYAndroidDevice.getUmengChannel,AndroidAdManager.*", 1);
    return jvm::runAllTests(argc, argv);
}
