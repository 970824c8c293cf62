#pragma once
// Which thread is the engine's main thread. The director's owner records it; until then the
// thread that loaded the engine counts as main.

namespace engine {

void setMainThread();   // the calling thread becomes the main thread
bool isMainThread();

// For main-only operations: true on the main thread; otherwise an assertion entry naming the
// operation, and false.
bool checkMainThread(const char* operation);

}  // namespace engine
