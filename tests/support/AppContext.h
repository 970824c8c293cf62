#pragma once
// Every engine and process-wide module of the game back to its first state, over a package root
// and a writable directory: what a test does before it launches an application object.

#include <string>

namespace testsupport {

void resetAppContext(const std::string& packageRoot, const std::string& writableDir);

// What a test does once its application object is gone: the audio track forgotten (so that the
// next launch starts the background music afresh), every engine module and the visible area reset.
void finishAppContext();

}  // namespace testsupport
