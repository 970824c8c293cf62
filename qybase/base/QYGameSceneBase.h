#pragma once
// The base of the two screens around the game, the main menu and the game screen. On top of the
// ad-carrying screen it keeps the stage the screen plays, a repeating tick, simple game states
// (0 created, 1 running, 2 paused, 3 ended) and the step to the next stage. A dialog shown over
// the screen takes its banner away until it closes. It also runs the coin-shortage flow: the
// not-enough-coins boxes that offer a rewarded video or the shop, and the video's reward.
//
// The screen is the listener of the dialogs and boxes it opens. Main thread only.

#include <string>

#include "base/GameControllerInterface.h"
#include "base/QYADLayer.h"
#include "base/QYMessageBoxInterface.h"

class QYStagePassInfo;

class QYGameSceneBase : public QYADLayer, public GameControllerInterface, public QYMessageBoxInterface {
public:
    // Tags of the not-enough-coins boxes.
    static constexpr int kVideoBoxTag = 29881;         // a video, no purchases
    static constexpr int kVideoOrBuyBoxTag = 29882;    // a video or the shop
    static constexpr int kBuyBoxTag = 29883;           // the shop only

    // The mode is not used. A stage outside the stage count means the store's playing stage.
    QYGameSceneBase(int stage, int mode);

    using QYADLayer::init;
    // The screen's initialisation, then a tick every `seconds` that calls onTimer.
    bool init(double seconds);

    virtual void onTimer();                // every tick; nothing here
    virtual void notifyAllGameFinished();  // the last stage was passed; nothing here
    void notifyDialogShow(engine::Node* dialog) override;    // the banner closes while it is up
    void notifyDialogClosed(engine::Node* dialog) override;  // and comes back after
    void backmain(engine::Node* sender) override;            // back to the menu
    virtual void WatchedVideoFinished();  // credits the video's reward and says so
    virtual void NoEnoughGoldCoin();      // the not-enough-coins box that fits the product
    void onMessageBoxClick(QYMessageBox* box, int index) override;
    virtual bool ask_watch_vungle_when_nogold();  // true: offer a video when coins run short

    void setStageIndex(int stage);
    int getStageIndex() const { return m_stage_index; }

    void game_start();
    bool game_pause();   // running to paused
    bool game_resume();  // paused to running
    bool game_end();
    bool game_playing() const;
    void game_restart();  // counts one tick
    int gameState() const { return m_game_state; }
    int tickCount() const { return m_timer_count; }

    bool game_stageup();  // the next stage; false after the last one
    void game_win(int stars);
    void game_win(QYStagePassInfo* record);

    void setBackground(const std::string& picture);  // stretched over the visible area

    void goWatchVideo();
    void WatchedVideoAd(engine::Node* node, void* watched);  // the video's result

    bool m_banner_closed;  // a dialog took the banner away

protected:
    double m_timer_interval;
    int m_timer_count;
    int m_stage_index;
    int m_game_state;

private:
    void onTick(float dt);
};
