// The main() of the suites that need the test probe's jar beside the kit and the stub. Suites
// built with LAUNCHED_THROUGH_SURFACE leave the main thread to the first surface creation.
#include "support/jvm/JvmEnvironment.h"

int main(int argc, char** argv) {
    jvm::JvmOptions options;
    options.classPath = std::string(HOST_CLASSPATH_DEFAULT) + ":" + PROBE_JAR;
#ifdef LAUNCHED_THROUGH_SURFACE
    options.adoptMainThread = false;
#endif
    return jvm::runAllTests(argc, argv, options);
}
