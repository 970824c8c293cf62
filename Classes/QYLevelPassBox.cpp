/*
 * Lays out the box for a solved level and runs the pop-up ad above it. onInitDialog works out from
 * the stage whether the ad is due, then stacks idiom, explanation, button and coins along a
 * running offset y. Both click handlers end in report, which removes the box before it tells the
 * listener, and onExit closes the ad.
 */
#include "QYLevelPassBox.h"

#include "DorlumeExplainInfo.h"
#include "ExplainBoxLayout.h"
#include "base/VisibleArea.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "util/OSUtils.h"

QYLevelPassBox::QYLevelPassBox(QYLayerInterface* listener, int reward, const std::string& idiom, int stage)
    : DialogLayer(listener),
      m_reward(reward),
      m_stage(stage),
      m_idiom(idiom),
      m_explain_info(new DorlumeExplainInfo()),
      m_container(nullptr) {
    ExplainBoxLayout::fillExplainInfo(m_idiom, m_explain_info);
}

QYLevelPassBox::~QYLevelPassBox() { m_explain_info->release(); }

QYLevelPassBox* QYLevelPassBox::create(QYLayerInterface* listener, int reward, const std::string& idiom, int stage) {
    auto* box = new QYLevelPassBox(listener, reward, idiom, stage);
    return engine::finishCreate(box, box->init());
}

QYLevelPassBox::PopUpSteps QYLevelPassBox::popUpSteps(int stage, int every) {
    // The guard also keeps the remainder from dividing by 0, so a missing configuration value
    // means no ad. With every = 5, stage 3 (the fourth level) prepares, as 3 + 2 = 5, and stage 4
    // (the fifth) shows, as 4 + 1 = 5.
    if (every <= 0 || stage <= 0) return {false, false};
    return {(stage + 2) % every == 0, (stage + 1) % every == 0};
}

void QYLevelPassBox::onInitDialog() {
    const float height = ExplainBoxLayout::kExplainHeight;
    float y = 20;
    m_container = ExplainBoxLayout::addContainer(this, height);

    if (!OSUtils::isIPad()) {
        const PopUpSteps steps =
            popUpSteps(m_stage, QYRegisterManager::Instance()->getConfigInt("pingcoolevel", 0));
        const engine::Rect rect = steps.prepare || steps.show ? getPingcooAdRect(static_cast<int>(height) + 100)
                                                              : engine::Rect();
        // With every = 1 both steps fall on the same stage, so preparing has to come before
        // showing.
        if (steps.prepare) QYAdManager::Instance()->initPingCooPopAD(rect);
        if (steps.show) QYAdManager::Instance()->AddPingCooPopAD(rect);
    }

    // Without an explanation the idiom is not shown either: only the button and the reward.
    if (!m_explain_info->m_explain.empty()) {
        ExplainBoxLayout::addHeadline(m_container, m_idiom, 80, height, y);
        y += 160;
        ExplainBoxLayout::addExplanation(m_container, m_explain_info, height, y);
    }
    ExplainBoxLayout::addBottomButton(this, "bt_next.png", "bt_next_press.png",
                                      engine::handler(&QYLevelPassBox::clickCancel), y);
    ExplainBoxLayout::addCoins(m_container, m_reward, height, y);
    ExplainBoxLayout::slideIn(m_container, m_items, height);
}

void QYLevelPassBox::onExit() {
    // Called whether or not this box had an ad shown, so no state about it is kept here.
    QYAdManager::Instance()->ClosePingCooPopAD();
    DialogLayer::onExit();
}

engine::Rect QYLevelPassBox::getPingcooAdRect(int top) {
    const engine::Size screen = QYAdManager::Instance()->getScreenSize();
    const double visible = VisibleArea::getHeight();
    // Scales the free part of the design height to screen pixels. With a visible height of 2000,
    // top 400 and a 660 x 1000 screen, share is 800 and width 600, so most is 500. The 720 left
    // between margins of 40 exceeds that, so height becomes 500 and y (800 - 500) / 2 = 150.
    const double share = visible > 0 ? screen.height * (visible - top) / visible : 0;
    const int width = static_cast<int>(screen.width - 60);
    const int most = width * 250 / 300;
    int y = 40;
    int height = static_cast<int>(share - 80);
    if (height > most) {
        height = most;
        y = static_cast<int>((share - most) / 2);
    }
    return engine::Rect(30, static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
}

void QYLevelPassBox::clickCancel(engine::RefCounted* sender) { report(sender, -1); }

void QYLevelPassBox::clickImage(engine::RefCounted* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    const int index = node != nullptr ? node->tag() : -1;
    engine::log("select index:%d", index);
    report(sender, index);
}

void QYLevelPassBox::report(engine::RefCounted* /*sender*/, int index) {
    ExplainBoxLayout::playClick();
    // The listener may read the box after it has left its parent.
    engine::RefPtr<QYLevelPassBox> self(this);
    // Leaving the parent comes before the report, so the ad is closed by the time the listener
    // reacts, for instance by opening the next level.
    removeFromParent(true);
    if (m_listener) m_listener->onQYLayerClick(this, index);
}
