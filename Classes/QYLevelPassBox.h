#pragma once
// The box the game screen opens when a level is solved: it slides up from below and shows the
// idiom with its explanation and origin, the coins just earned and the next button. On every
// n-th level ("pingcoolevel") it also has the partner pop-up ad shown in the free space above it.
// Its listener hears the showing, the closing (once) and then the next button as -1. Modal; main
// thread only.

#include <string>

#include "base/DialogLayer.h"
#include "engine/Geometry.h"

class DorlumeExplainInfo;

class QYLevelPassBox : public DialogLayer {
public:
    // The listener is not owned; reward is 0 for a level passed before; stage is 0-based.
    QYLevelPassBox(QYLayerInterface* listener, int reward, const std::string& idiom, int stage);
    ~QYLevelPassBox() override;

    // Autoreleased; null when the dialog cannot be built.
    static QYLevelPassBox* create(QYLayerInterface* listener, int reward, const std::string& idiom, int stage);

    void onInitDialog() override;
    void onExit() override;  // the pop-up ad closes, then the listener hears the closing
    bool needOpenAd() override { return false; }

    // The pop-up ad's rectangle in the device screen's pixels: in the part of the visible area
    // above `top` design units, 30 pixels in from the sides, at most 6:5 wide to high.
    engine::Rect getPingcooAdRect(int top);

    void clickCancel(engine::RefCounted* sender);  // the next button: the box goes, then -1
    void clickImage(engine::RefCounted* sender);   // the same with the sender's tag

    // What the pop-up ad does after `stage` with "pingcoolevel" every: prepared one level ahead,
    // shown on every every-th level counting from 1.
    struct PopUpSteps {
        bool prepare;
        bool show;
    };
    static PopUpSteps popUpSteps(int stage, int every);

    const DorlumeExplainInfo* explainInfo() const { return m_explain_info; }
    engine::Node* container() const { return m_container; }

private:
    void report(engine::RefCounted* sender, int index);

    int m_reward;
    int m_stage;
    std::string m_idiom;
    DorlumeExplainInfo* m_explain_info;  // one reference held
    engine::Node* m_container;           // a child of the box, null until built
};
