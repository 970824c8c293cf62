// jvm_host_test runs with the test probe's jar beside the kit and the stub.
#include "support/jvm/JvmEnvironment.h"

int main(int argc, char** argv) {
    jvm::JvmOptions options;
    options.classPath = std::string(HOST_CLASSPATH_DEFAULT) + ":" + PROBE_JAR;
    return jvm::runAllTests(argc, argv, options);
}
