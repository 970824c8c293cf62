/*
 * Maps a requested name to a new application object, matching exactly and case-sensitively.
 */
#include "NamedApplication.h"

#include "GameApp.h"
#include "engine/Log.h"

GameAppBase* createNamedApplication(const std::string& name) {
    if (name == "game") return new GameApp();
    engine::log("GameSurface: no application object named \"%s\"", name.c_str());
    return nullptr;
}
