#pragma once
// The milestone screen: pushed over the game screen every 30 levels, and shown in its place when
// every level is passed. It shows the caption the game screen gives, the total playing time in
// days, hours and minutes, an invitation to show the result to friends with a WeChat share button,
// and a back button. Sharing sends a screenshot to WeChat and leaves the screen; back and the back
// key leave it too. No banner. Main thread only.
//
// The game screen asks milestoneAfter(stage) once a stage is passed and pushes milestoneScene(n)
// when it answers n > 0; when every level is passed it replaces itself with allPassedScene().
#include <string>
#include "base/QYADLayer.h"

namespace engine {
class Scene;
}

class AchivementScene : public QYADLayer {
public:
    // A new scene holding the screen with the values shown; null (and a log line) on failure.
    static engine::Scene* scene(const std::string& caption, int minutes, int shares);
    static AchivementScene* create();  // autoreleased; null on failure
    // The level number to celebrate after passing the stage (every 30th of the list, not the last
    // one, which leads to the all-passed screen), or 0.
    static int milestoneAfter(int stage, int stageCount);
    // The scenes with the game's captions ("passlevel" with the level, "pass"), the played
    // minutes and the share count of the stage store.
    static engine::Scene* milestoneScene(int level);
    static engine::Scene* allPassedScene();

    bool init() override;
    // The caption, and the time as days, hours and minutes (a negative time shows as 0); the
    // share count is accepted and not shown.
    void setInfo(const std::string& caption, int minutes, int shares);
    void share(engine::RefCounted* sender);
    void back(engine::RefCounted* sender);
    void onAppExit() override {}

    // "你总共用了：%d天%d小时%d分钟" for the minutes.
    static std::string playedTimeText(int minutes);

    enum Tags { kTimeTag = 1000, kCaptionTag = 1001 };
    static constexpr const char* kInvitation = "牛逼闪闪，给朋友们看看~";
    static constexpr const char* kDefaultCaption = "通关了";
};
