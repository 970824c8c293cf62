// The Java-host stand-in against the library's own list of host methods and natives: a mistyped
// signature in the stand-in would send the library down its "missing" path, and tests would pass
// for the wrong reason.
#include <dlfcn.h>

#include <algorithm>

#include "util/JavaHost.h"
#include "support/jvm/JvmTest.h"

using javahost::HostMethod;
using javahost::hostMethods;
using javahost::hostNatives;
using javahost::kBridgeClass;
using javahost::kDeviceClass;
using javahost::kSurfaceClass;

namespace jvm {
namespace {

class ConformityTest : public JvmTest {};

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> keysOf(const std::vector<HostMethod>& methods, const std::string& cls) {
    std::vector<std::string> out;
    for (const HostMethod& m : methods)
        if (cls == m.cls) out.push_back(m.key());
    return sorted(out);
}

TEST_F(ConformityTest, EveryHostMethodResolvesWithItsExactSignature) {
    JNIEnv* e = env();
    for (const HostMethod& m : hostMethods()) {
        SCOPED_TRACE(m.key());
        jclass cls = e->FindClass(m.cls);
        ASSERT_FALSE(e->ExceptionCheck());
        ASSERT_NE(cls, nullptr);
        jmethodID id = e->GetStaticMethodID(cls, m.name, m.sig);
        bool threw = e->ExceptionCheck();
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        EXPECT_FALSE(threw);
        EXPECT_NE(id, nullptr);
    }
}

TEST_F(ConformityTest, HostClassesHaveNoOtherPublicStaticMethods) {
    for (const char* cls : {kDeviceClass, kBridgeClass}) {
        SCOPED_TRACE(cls);
        std::string dotted = cls;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        EXPECT_EQ(HostKit::staticMethodKeys(dotted), keysOf(hostMethods(), cls));
    }
    EXPECT_EQ(HostKit::staticMethodKeys("com.tovarine.engine.GameSurface"), std::vector<std::string>());
}

TEST_F(ConformityTest, NativesAreDeclaredWithTheLibrarysSignatures) {
    for (const char* cls : {kBridgeClass, kSurfaceClass}) {
        SCOPED_TRACE(cls);
        std::string dotted = cls;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        EXPECT_EQ(HostKit::nativeMethodKeys(dotted), keysOf(hostNatives(), cls));
        // No overloads and plain names, so the short JNI names apply.
        std::vector<std::string> expected;
        std::string prefix = "Java_" + std::string(cls);
        std::replace(prefix.begin(), prefix.end(), '/', '_');
        for (const HostMethod& m : hostNatives())
            if (std::string(m.cls) == cls) expected.push_back(prefix + "_" + m.name);
        EXPECT_EQ(HostKit::jniNames(dotted), sorted(expected));
    }
    EXPECT_EQ(HostKit::nativeMethodKeys("com.tovarine.base.QYAndroidDevice"), std::vector<std::string>());
}

// Each native the host can call must be exported under its JNI name by the copy of libgame.so that
// the VM loaded. The entry class's natives are checked here; the bridge class's callbacks are
// checked by their own suite.
TEST_F(ConformityTest, EntryNativesAreExportedByTheLoadedLibrary) {
    void* lib = dlopen(gameLibrary().c_str(), RTLD_NOLOAD | RTLD_LAZY);
    ASSERT_NE(lib, nullptr) << "libgame.so is not loaded";
    std::vector<std::string> names = HostKit::jniNames("com.tovarine.engine.GameSurface");
    EXPECT_EQ(names.size(), 12u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(lib, name.c_str()), nullptr);
    }
    EXPECT_NE(dlsym(lib, "JNI_OnLoad"), nullptr);
    dlclose(lib);
}

}  // namespace
}  // namespace jvm
