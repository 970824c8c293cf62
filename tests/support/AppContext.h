#pragma once
// Every engine and process-wide module of the game back to its first state, over a package root
// and a writable directory: what a test does before it launches an application object.

#include <string>

namespace testsupport {

void resetAppContext(const std::string& packageRoot, const std::string& writableDir);

}  // namespace testsupport
