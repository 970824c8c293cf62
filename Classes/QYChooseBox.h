#pragma once
// The share chooser the game screen opens from its share button: it slides up from below and
// offers the WeChat targets as large picture buttons (the friends' circle, where WeChat supports
// it, and a single friend), with a title, a caption under each, a prompt naming the coins a
// friends'-circle share earns (doubled before the day's first rewarded share) and a cancel
// button. The choice goes to a QYChooseBoxInterface: the button's index from the left, -1 for
// cancel; the box has already left its parent then, and stays alive until the call returns, so
// the listener can read the offered reward.
//
// Its second mode, the explanation box, shows an idiom with its explanation and origin like the
// level-pass box, with a next button. Modal; main thread only.

#include <string>

#include "base/DialogLayer.h"
#include "base/QYChooseBoxInterface.h"

class DorlumeExplainInfo;

class QYChooseBox : public DialogLayer {
public:
    // The listener is not owned; coins (shown as "+coins" when above 0) and the idiom are for the
    // explanation mode.
    QYChooseBox(QYChooseBoxInterface* listener, bool explanationMode, int coins, const std::string& idiom);
    ~QYChooseBox() override;

    // Autoreleased; null when the dialog cannot be built.
    static QYChooseBox* create(QYChooseBoxInterface* listener, bool explanationMode, int coins,
                               const std::string& idiom);

    void onInitDialog() override;
    void onEnter() override;  // then the listener hears onWaitLayerEnter
    void onExit() override;   // then, once, onWaitLayerExit
    bool needOpenAd() override { return false; }

    void clickImage(engine::RefCounted* sender);   // a share button: its tag
    void clickCancel(engine::RefCounted* sender);  // the cancel or next button: -1

    // The coins offered for a friends'-circle share, fixed when the box was built (never below
    // 0), and whether that is the doubled amount of the day's first rewarded share.
    int getOfferedReward() const { return m_offered_reward; }
    bool isRewardDoubled() const { return m_reward_doubled; }

    const DorlumeExplainInfo* explainInfo() const { return m_explain_info; }
    engine::Node* container() const { return m_container; }

private:
    void addShareButtons(bool circle, float height, float& y);
    void addRewardPrompt(bool circle, float height, float& y);

    QYChooseBoxInterface* m_choose_listener;
    bool m_exit_notified;
    bool m_explanation_mode;
    int m_coins;
    std::string m_idiom;
    DorlumeExplainInfo* m_explain_info;  // one reference held
    int m_offered_reward;
    bool m_reward_doubled;
    engine::Node* m_container;  // a child of the box, null until built
};
