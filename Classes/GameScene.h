#pragma once
// The puzzle screen: the question picture of the current stage in a frame, the answer board below
// it, the coin count, the stage number and the tool buttons. It runs the level flow: it takes the
// stage and its 24 characters from the stage manager, hands them to the board, takes the board's
// report of a solved puzzle, pays the first-completion reward (and records the stage with it),
// shows the level-pass box, goes on to the next stage and every 30 stages shows the milestone
// screen. It also switches into two share modes for WeChat screenshots, shakes the share button
// at intervals, opens the daily login reward and keeps the banner out of the way of its dialogs.
// Its paid help: the one-character hint, whose price rises with each hint of a level, and the
// delete-one tool, both charged at the price their box showed and only when the board changed;
// the share chooser's friends'-circle reward, once a level, doubled for the day's first one.
//
// One screen plays stage after stage until the player leaves it. Main thread only.

#include <string>

#include "base/QYChooseBoxInterface.h"
#include "base/QYGameSceneBase.h"
#include "base/QYLayerInterface.h"
#include "LoeLayer.h"

namespace engine {
class Array;
class Scene;
}  // namespace engine
class QYDrawStageInfo;
class QYShopManagerBase;
class SelectWordLayer;

// The board's report of a level.
enum GAMEENDSTATUS {
    GAMEENDSTATUS_SUCC = 0,  // the answer is complete and right
};

// What the screen is prepared for: normal play, a screenshot asking for help, one after a pass.
enum WEIXIN_SCREENMODE {
    WEIXIN_SCREENMODE_NORMAL = 0,
    WEIXIN_SCREENMODE_HELP = 1,
    WEIXIN_SCREENMODE_PASS = 2,
};

class GameScene : public QYGameSceneBase,
                  public QYChooseBoxInterface,
                  public QYLayerInterface,
                  public LoeRewardListener {
public:
    // Children by tag.
    static constexpr int kContainerTag = 5800;
    static constexpr int kFrameTag = 5810;
    static constexpr int kQuestionTag = 5803;
    static constexpr int kBoardTag = 2900;
    static constexpr int kMenuTag = 5804;
    static constexpr int kBackTag = 2901;
    static constexpr int kCoinButtonTag = 2902;
    static constexpr int kShareTag = 5811;
    static constexpr int kCoinLabelTag = 5808;
    static constexpr int kPriceLabelTag = 5809;
    static constexpr int kStageLabelTag = 5807;
    static constexpr int kCaptionTag = 9807;
    static constexpr int kShareBannerTag = 5801;
    static constexpr int kDeleteBoxTag = 9800;
    static constexpr int kShowOneBoxTag = 9801;
    static constexpr int kResetBoxTag = 9802;
    static constexpr int kVersionBoxTag = 9803;
    static constexpr int kChooserTag = 9805;
    static constexpr int kLevelPassTag = 9806;
    static constexpr int kLoeZOrder = 8888;
    static constexpr int kDialogZOrder = 999999;
    static constexpr int kShakeActionTag = 5812;
    static constexpr int kMilestoneEvery = 30;

    // A negative stage, or one outside the stage list, plays the stage manager's playing stage.
    static GameScene* create(int stage);         // autoreleased, null when it fails
    static engine::Scene* scene(int stage);      // a new scene holding create(stage); null when that fails

    bool init() override;
    void onEnter() override;
    void onBackKey() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // Ads.
    bool needOpenAd() override;
    AD_ALIGNMENT_TYPE getADAlignmentType() override;
    void userCloseFullAdCallBack(ADOpenStatus* status) override;
    std::string getScenceName() override { return "GameScene"; }

    // The level flow.
    void initGame();
    void startNewGame(engine::Array* mix, engine::Array* answer);
    void GameFinsh(GAMEENDSTATUS status);
    void GameFinshActionFinish(engine::Node* sprite);
    void GameFinshShowAd();  // the after-win ad dialog; nothing calls it
    void onTimer() override;
    void notifyAllGameFinished() override;
    void notifyAchivement(int n);
    void GoToWeixinMode(WEIXIN_SCREENMODE mode);
    void shakeShare();
    bool needOpenLoe();
    void drawLoeMoney(int coins) override;
    void updateTotalCoins();
    int calcShowWordCost(int n);
    void updateShowWordCost();
    void clearAllData() {}

    // Dialogs over the screen.
    void notifyDialogShow(engine::Node* /*dialog*/) override {}
    void notifyDialogClosed(engine::Node* /*dialog*/) override {}
    void QYlayerShow(engine::Node* layer) override;
    void QYlayerClosed(engine::Node* layer) override;
    void onQYLayerClick(engine::Node* layer, int button) override;
    void onWaitLayerEnter(QYChooseBox* box) override;
    void onWaitLayerExit(QYChooseBox* box) override;
    void onChooseBoxClick(QYChooseBox* box, int index) override;
    void onMessageBoxClick(QYMessageBox* box, int index) override;
    void NoEnoughGoldCoin() override;
    bool ask_watch_vungle_when_nogold() override { return false; }
    void WatchedVideoFinished() override;

    // GameControllerInterface.
    void pause() override;
    void resume() override;
    void replay() override;
    void next(engine::Node* sender) override;

    // Buttons.
    void onPauseButtonClicked(engine::RefCounted* sender);
    void onShopButtonClicked(engine::RefCounted* sender);
    void onFreeGoldButtonClicked(engine::RefCounted* sender);
    void onShowOneWordButtonClicked(engine::RefCounted* sender);
    void onShareButtonClicked(engine::RefCounted* sender);
    void onDeleteOneWordButtonClicked();  // no button of the screen calls it

    SelectWordLayer* board() const;
    QYDrawStageInfo* currentStage() const { return m_current_stage; }
    int finishedLevels() const { return m_finished_levels; }
    int showCounter() const { return m_show_counter; }
    WEIXIN_SCREENMODE weixinMode() const { return m_weixin_mode; }
    bool fullAdShowing() const { return m_full_ad_showing; }
    bool shareRewarded() const { return m_share_rewarded; }

protected:
    explicit GameScene(int stage);

private:
    void onTimerTick(float dt);
    void placeStageLabel(bool centred);
    void setStageLabel();
    void addLabel(engine::Node* label, int z, int tag);
    void openLevelPassBox(int reward);
    void showAllPassed();
    void confirmShowOne(int index);
    void confirmDeleteOne(int index);
    bool canPay(QYShopManagerBase* shop, int price);  // false, with the coin box, when too few coins

    QYDrawStageInfo* m_current_stage = nullptr;
    int m_rows = 3;
    int m_columns = 8;
    int m_show_counter = 1;
    int m_show_price = 0;    // the price the open hint box shows
    int m_delete_price = 0;  // the price the open delete box shows
    bool m_share_rewarded = false;
    double m_level_time = 0;
    int m_finished_levels = 0;
    bool m_new_banner_per_level = false;
    bool m_full_ad_showing = false;
    bool m_all_passed_pending = false;  // the stages ran out before the screen was on the stage
    WEIXIN_SCREENMODE m_weixin_mode = WEIXIN_SCREENMODE_NORMAL;
    engine::Point m_share_position;
};
