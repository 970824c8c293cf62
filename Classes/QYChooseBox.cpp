/*
 * Builds a bottom dialog as either a share chooser or an idiom explanation and reports one choice
 * from it. onInitDialog settles the container's height first, then carries a running offset y from
 * part to part, so the order of the calls is the order on the screen. addRewardPrompt also fixes
 * the offered coins, which the listener can read later. Both click handlers keep the box alive,
 * take it off its parent and only then report the choice.
 */
#include "QYChooseBox.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "DorlumeExplainInfo.h"
#include "ExplainBoxLayout.h"
#include "base/GameAppBase.h"
#include "base/QYStageManagerBase.h"
#include "base/VisibleArea.h"
#include "data/QYRegisterManager.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/TextLabel.h"
#include "util/QYLocalizationFileManager.h"
#include "util/Utils.h"

namespace {

struct ShareTarget {
    const char* picture;
    const char* pressed;
    const char* caption;  // "" for none
};

std::string localized(const char* key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "");
}

// The text with its one "%d" replaced by value ("%%" is a percent sign). A text with any other
// conversion, or with more or fewer than one "%d", is shown as it is.
std::string withCount(const std::string& format, int value) {
    // Filled in by hand, since a printf call would read an argument that is not there if a
    // translation held a stray conversion. With 5, "%d coins, 100%%" becomes "5 coins, 100%",
    // while "%s coins" sets other and comes back unchanged.
    std::string out;
    int counts = 0;
    bool other = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // A percent sign at the very end of the text reads as '\0' here and so counts as another
        // conversion.
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (next == '%') {
            out += '%';
        } else if (next == 'd') {
            out += std::to_string(value);
            ++counts;
        } else {
            other = true;
        }
        ++i;
    }
    if (counts == 1 && !other) return out;
    engine::log("QYChooseBox: \"%s\" is not a text with one count", format.c_str());
    return format;
}

}  // namespace

QYChooseBox::QYChooseBox(QYChooseBoxInterface* listener, bool explanationMode, int coins, const std::string& idiom)
    : DialogLayer(nullptr),
      m_choose_listener(listener),
      m_exit_notified(false),
      m_explanation_mode(explanationMode),
      m_coins(coins),
      m_idiom(idiom),
      m_explain_info(new DorlumeExplainInfo()),
      m_offered_reward(0),
      m_reward_doubled(false),
      m_container(nullptr) {
    // In share mode the info object stays as constructed, but it exists in both modes, so the
    // destructor can release it without a test.
    if (m_explanation_mode) ExplainBoxLayout::fillExplainInfo(m_idiom, m_explain_info);
}

QYChooseBox::~QYChooseBox() { m_explain_info->release(); }

QYChooseBox* QYChooseBox::create(QYChooseBoxInterface* listener, bool explanationMode, int coins,
                                 const std::string& idiom) {
    auto* box = new QYChooseBox(listener, explanationMode, coins, idiom);
    return engine::finishCreate(box, box->init());
}

void QYChooseBox::onInitDialog() {
    const bool share = !m_explanation_mode && Utils::isWXInstalled();
    // The small height stays in two cases: share mode without WeChat, which leaves little more
    // than the cancel button, and an explanation box whose idiom has no explanation, which still
    // gets its headline.
    float height = 350;
    if (share)
        height = 1170;
    else if (m_explanation_mode && !m_explain_info->m_explain.empty())
        height = ExplainBoxLayout::kExplainHeight;
    // y counts downward from the container's top: a part in the container sits at height - y, so a
    // larger y is lower on the screen.
    float y = 20;
    m_container = ExplainBoxLayout::addContainer(this, height);

    if (m_explanation_mode) {
        ExplainBoxLayout::addHeadline(m_container, m_idiom, 80, height, y);
        y += 160;
        if (!m_explain_info->m_explain.empty())
            ExplainBoxLayout::addExplanation(m_container, m_explain_info, height, y);
    }
    if (share) {
        ExplainBoxLayout::addHeadline(m_container, localized("weixin_help_title"), 70, height, y);
        y += 160;
        // Asked once and passed to both calls, so that the buttons shown and the wording of the
        // prompt agree.
        const bool circle = Utils::isFriendsCircleSupported();
        addShareButtons(circle, height, y);
        addRewardPrompt(circle, height, y);
    }
    if (m_explanation_mode)
        ExplainBoxLayout::addBottomButton(this, "bt_next.png", "bt_next_press.png",
                                          engine::handler(&QYChooseBox::clickCancel), y);
    else
        ExplainBoxLayout::addBottomButton(this, "weixin_cancel.png", "weixin_cancel_press.png",
                                          engine::handler(&QYChooseBox::clickCancel), y);
    ExplainBoxLayout::addCoins(m_container, m_coins, height, y);
    ExplainBoxLayout::slideIn(m_container, m_items, height);
}

void QYChooseBox::addShareButtons(bool circle, float height, float& y) {
    std::vector<ShareTarget> targets;
    // A button's tag is its place in this list. Index 0 therefore means the friends' circle where
    // that is supported, and the single friend where it is not.
    if (circle) targets.push_back({"friendnet.png", "friendnet_press.png", "朋友圈"});
    targets.push_back({"friend.png", "friend_press.png", "好友"});

    // The row of 1396 units is cut into 2n + 1 equal slots, gap and button in turn, and each
    // button is centred in its slot. Two targets give 1396 / 5 = 279, with centres at 418.5 and
    // 976.5 from the left edge; one target gives 465 and a centre at 697.5, the middle.
    const unsigned spacing = 1396u / (2u * static_cast<unsigned>(targets.size()) + 1u);
    const float left = static_cast<float>(static_cast<int>(VisibleArea::center().x - 698));
    const float bottom = VisibleArea::leftBottom().y;
    float captionHeight = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const ShareTarget& target = targets[i];
        engine::ImageMenuItem* item =
            engine::ImageMenuItem::create(target.picture, target.pressed, this, engine::handler(&QYChooseBox::clickImage));
        // A button that cannot be made is left out, but the others keep their tags, so the
        // reported index still matches the list.
        if (item == nullptr) continue;
        const float scale = 438 / item->contentSize().width;
        engine::log("pngname:%s", target.picture);
        engine::log("scale:%f", scale);
        item->setScale(scale);
        item->setAnchorPoint(engine::Point(0.5f, 1));
        const float x = left + (2 * static_cast<float>(i) + 1.5f) * static_cast<float>(spacing);
        engine::log("pos x is:%f", x);
        item->setPosition(engine::Point(x, bottom - y));
        item->setTag(static_cast<int>(i));
        pushMenu(item);

        if (*target.caption == '\0') continue;
        engine::TextLabel* caption = engine::TextLabel::create(target.caption, "Heiti SC", 60);
        if (caption == nullptr) continue;
        caption->setAnchorPoint(engine::Point(0.5f, 1));
        // Menu items start one container height lower than the container's own children at the
        // same y. Adding height makes up for that; the scaled picture and a gap of 20 are then
        // taken off, which puts the caption just below the picture.
        caption->setPosition(item->position() +
                             engine::Point(0, height - item->contentSize().height * item->scaleY() - 20));
        m_container->addChild(caption);
        captionHeight = std::max(captionHeight, caption->contentSize().height);
    }
    // The picture counts as 438 high, as it is 438 wide. Of the last 80, 20 is the gap above the
    // caption, so 60 stays free below the tallest one.
    y = static_cast<float>(static_cast<int>(y + captionHeight + 438 + 80));
}

void QYChooseBox::addRewardPrompt(bool circle, float height, float& y) {
    // A server value below 0 would take coins for a share.
    std::int64_t reward = std::max(0, QYRegisterManager::Instance()->getConfigInt("sharecirclepresent", 0));
    GameAppBase* app = GameAppBase::sharedApp();
    QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr;
    const char* key = circle ? "asksharecircle" : "askshareweixin";
    // Without a stage manager the day counts as not yet shared, so the doubled offer is shown.
    if (store == nullptr || !store->todayhaveShared()) {
        // Doubled in 64 bits, since an int could overflow: 1500000000 becomes 3000000000 and is
        // then cut to INT_MAX.
        reward *= 2;
        m_reward_doubled = true;
        key = circle ? "asksharecirclefirst" : "askshareweixinfirst";
    }
    // Stored before the label is made, so the listener reads the right amount even if the label
    // fails.
    m_offered_reward = static_cast<int>(std::min<std::int64_t>(reward, INT_MAX));

    engine::TextLabel* prompt = engine::TextLabel::create(withCount(localized(key), m_offered_reward), "Heiti SC", 70);
    if (prompt == nullptr) return;
    prompt->setAnchorPoint(engine::Point(0.5f, 1));
    prompt->setPosition(VisibleArea::leftBottom() + engine::Point(static_cast<float>(VisibleArea::getWidth() / 2),
                                                                  height - y));
    m_container->addChild(prompt, 0);
    y = static_cast<float>(static_cast<int>(y + prompt->contentSize().height + 40));
}

void QYChooseBox::onEnter() {
    DialogLayer::onEnter();
    if (m_choose_listener) m_choose_listener->onWaitLayerEnter(this);
}

void QYChooseBox::onExit() {
    DialogLayer::onExit();
    if (m_choose_listener && !m_exit_notified) {
        // Set before the call, so that a second exit, even one caused by the listener itself, is
        // not reported again.
        m_exit_notified = true;
        m_choose_listener->onWaitLayerExit(this);
    }
}

void QYChooseBox::clickImage(engine::RefCounted* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    // A sender that is no node gives -1, the same answer as cancel; the share buttons have tags
    // from 0 up.
    const int index = node != nullptr ? node->tag() : -1;
    ExplainBoxLayout::playClick();
    engine::RefPtr<QYChooseBox> self(this);  // the listener reads the box after it has left
    removeFromParent(true);
    engine::log("select index:%d", index);
    if (m_choose_listener) m_choose_listener->onChooseBoxClick(this, index);
}

void QYChooseBox::clickCancel(engine::RefCounted* /*sender*/) {
    ExplainBoxLayout::playClick();
    engine::RefPtr<QYChooseBox> self(this);
    removeFromParent(true);
    if (m_choose_listener) m_choose_listener->onChooseBoxClick(this, -1);
}
