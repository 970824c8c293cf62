// jvm_missing_real_test: the bare jar instead of the stub, unless TOVARINE_HOST_CLASSPATH says
// otherwise (CTest runs it once more with the host kit alone).
#include "support/jvm/JvmEnvironment.h"

int main(int argc, char** argv) {
    jvm::JvmOptions options;
    options.classPath = std::string(HOST_KIT_JAR) + ":" + HOST_STUB_BARE_JAR;
    return jvm::runAllTests(argc, argv, options);
}
