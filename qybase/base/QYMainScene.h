#pragma once
// The main menu, the first scene of the app: a sky with a sun carrying the app's icon, six
// drifting clouds, a meadow with a turning mill, the title, the start button, a tree with the
// shop board, a mole over an earth hole that opens the level select, and a settings button that
// unfolds the music and sound switches. The application object's switches decide which of these
// exist; an optional help switch, high score and recommended app take their places when asked.
//
// The start item is a disabled menu item, so its touches reach the scene, which routes every
// touch outside the menu's items by hit rectangles. Every click is counted by name; the counts
// go out as one analytics event when the menu leaves the screen ("mainoe") or the app goes to
// the background ("mainoae"). Main thread only.

#include <map>
#include <string>

#include "base/QYGameSceneBase.h"

namespace engine {
class MenuItem;
class Scene;
}  // namespace engine

class GameAppBase;
class QYCloudIconLayer;

class QYMainScene : public QYGameSceneBase {
public:
    // Scene children.
    static constexpr int kSkyLayerTag = 0;
    static constexpr int kGroundLayerTag = 1;
    static constexpr int kSunLayerTag = 2;
    static constexpr int kMenuTag = 3;
    static constexpr int kMoleTag = 102;
    static constexpr int kFirstCloudTag = 107;  // to 112
    static constexpr int kHelpLabelTag = 119;
    static constexpr int kTreeTag = 120;
    static constexpr int kBoardTag = 121;
    // Menu children.
    static constexpr int kSettingsTag = 100;
    static constexpr int kGearTag = 101;
    static constexpr int kMusicTag = 104;
    static constexpr int kVoiceTag = 105;
    static constexpr int kMoreGamesTag = 106;
    static constexpr int kFeedbackTag = 115;
    static constexpr int kHelpTag = 116;
    static constexpr int kStartTag = 117;
    // Ground and sun layer children.
    static constexpr int kPanelTag = 103;
    static constexpr int kTitleTag = 112;
    static constexpr int kHighScoreBackgroundTag = 113;
    static constexpr int kHighScoreLabelTag = 114;

    static constexpr int kCloudCount = 6;
    static constexpr float kCloudInterval = 0.02f;  // seconds between cloud steps

    // A new scene holding the menu; null when the menu cannot be built.
    static engine::Scene* scene(GameAppBase* app);
    static QYMainScene* create(GameAppBase* app);  // autoreleased; null on failure
    static bool needOpenGameCenter() { return false; }

    QYMainScene();
    ~QYMainScene() override;

    using QYGameSceneBase::init;
    virtual bool init(GameAppBase* app);

    void onEnter() override;
    void onExit() override;
    void onAppExit() override;
    void onBackKey() override;  // the Java host decides
    void WatchedVideoFinished() override {}
    void pause() override {}
    void resume() override {}
    void replay() override {}

    bool touchBegan(engine::Touch* touch) override;  // always claims the touch
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void registerTouches() override;  // targeted at priority 0, swallowing

    // Handlers.
    void onClickStart(engine::RefCounted* sender);
    void onClickShop(engine::RefCounted* sender);
    void onClickStage(engine::RefCounted* sender);
    void onClickSetting(engine::RefCounted* sender);
    void onClickVoice(engine::RefCounted* sender);
    void onClickMusic(engine::RefCounted* sender);
    void onClickTeach(engine::RefCounted* sender);
    void onClickRecommend(engine::RefCounted* sender);
    void onFeedBack(engine::RefCounted* sender);
    void onClickLangage(engine::RefCounted* sender);
    void onClickMore(engine::RefCounted* sender);
    void onGameCenter(engine::RefCounted* sender);

    // Layout.
    void addFullScreen(engine::Node* layer, const std::string& file);
    void setStartBtnRect(engine::Node* start);
    void SettingHide(bool open);  // true hides the switches, false shows them
    void setMainVoiceImage(bool on);
    void setMainMusicImage(bool on);
    void setTeachBtnImage();
    void removeTeachLable(engine::Node* label);

    // Clouds.
    void onSecondTimer(float dt);
    void updateCloud(QYCloudIconLayer* cloud, float dx, bool update);
    void UpdateCloudApp(QYCloudIconLayer* cloud);

    void reportStat(bool appExit);

    const std::map<std::string, int>& clickCounts() const { return m_click_counts; }
    engine::Scene* heldStartScene() const { return m_start_scene; }

private:
    // The recommended app shown in the tree's place, as it was when the menu was built.
    struct ShownApp {
        std::string appid, url, title;
    };

    void build();
    void addSkyAndSun(bool portrait);
    void addGround(bool portrait);
    void addSettings(bool portrait);
    void addClouds();
    void addHighScore();
    void addRecommendedApp();
    void count(const std::string& name) { ++m_click_counts[name]; }
    void playClick();
    void holdStartScene(engine::Scene* scene);
    engine::Node* menuChild(int tag) const;
    void setSwitchImage(int tag, const std::string& file);
    // Whether the touch hits the node's box grown by factor about its centre.
    static bool hits(engine::Node* node, const engine::Point& at, double factor);
    static bool shown(engine::Node* node) { return node && node->isVisible(); }
    static bool elapsed(long long now, long long last, long long seconds);

    GameAppBase* m_app;  // not owned
    engine::Scene* m_start_scene;  // one reference while held
    int m_cloud_app_counter;
    std::map<std::string, int> m_click_counts;
    long long m_last_shake_time;
    long long m_last_start_time;
    bool m_has_shown_app;
    ShownApp m_shown_app;
    engine::Point m_start_position;
    float m_start_scale;
};
