#pragma once
// The screenshot shared by the general utilities and the host facade: a node (null: the running
// scene) drawn into a picture of the window's size, placed at the window's centre, and saved as
// the JPEG "screenshot.jpg" in the engine's writable directory. Main thread only.

namespace engine {
class Node;
}

// False, with a log line that starts with `caller`, when nothing could be drawn or saved.
bool saveScreenshot(engine::Node* node, const char* caller);
