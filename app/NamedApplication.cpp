#include "NamedApplication.h"

#include "GameApp.h"
#include "GameScene.h"
#include "engine/Log.h"

namespace {

// The game started straight on the game screen of the playing stage, for desktop runs that
// play a level before a menu leads there.
class PlayFirstStageApp : public GameApp {
public:
    engine::Scene* StartupScene() override { return StartGameByMain(); }
};

}  // namespace

GameAppBase* createNamedApplication(const std::string& name) {
    if (name == "game") return new GameApp();
    if (name == "game-play") return new PlayFirstStageApp();
    engine::log("GameSurface: no application object named \"%s\"", name.c_str());
    return nullptr;
}
