// The main() of the suites that run with the VM environment and its defaults.
#include "support/jvm/JvmEnvironment.h"

int main(int argc, char** argv) { return jvm::runAllTests(argc, argv); }
