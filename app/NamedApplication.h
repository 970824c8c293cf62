#pragma once
// The application object a host asks for by name (the desktop host's "--app", the system property
// "tovarine.app"): "game" is the game's own. A host that names none keeps its own, or none.

#include <string>

class GameAppBase;

// Made on the calling thread; null (and a log line) for an unknown name. It becomes the shared
// application and lives for the process.
GameAppBase* createNamedApplication(const std::string& name);
