/*
 * Builds the labels and buttons once in onInitDialog, as children found again by tag, and leaves
 * their final placement to resetPostion, which measures the texts, stacks title, body and button
 * row downwards and makes a new frame around them. Changing a text runs the same layout again. A
 * touch highlights a button when it begins and answers when it ends, through click, which tells
 * the listener, reports the exit and removes the box. m_exit_notified keeps the exit report to
 * one, whether the box is answered, dismissed or taken off with its screen.
 */
#include "base/QYMessageBox.h"

#include "base/VisibleArea.h"
#include "engine/Log.h"
#include "engine/NinePatchSprite.h"
#include "engine/TextLabel.h"
#include "engine/Touch.h"
#include "engine/Values.h"
#include "util/QYAudioManager.h"
#include "util/QYButtonView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"

namespace {

const engine::Color3 kWhite(255, 255, 255);
constexpr int kButtonHeight = 150;

std::string resourcePath(const char* name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }

std::string mainText(const char* key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "main");
}

engine::TextLabel* labelOf(engine::Node* parent, int tag) { return dynamic_cast<engine::TextLabel*>(parent->childByTag(tag)); }

}  // namespace

QYMessageBox::QYMessageBox(QYMessageBoxInterface* listener, const std::string& title, const std::string& body,
                           engine::Array* buttonTitles, bool showClose)
    : DialogLayer(nullptr),
      m_listener(listener),
      m_title(title),
      m_body(body),
      // An empty list counts as none: no row to divide among zero buttons.
      m_button_titles(buttonTitles && buttonTitles->count() > 0 ? buttonTitles : nullptr),
      m_exit_notified(false),
      m_show_close(showClose) {
    // The list is shared, not copied. localizedTitles returns an autoreleased one, and buttonTitle
    // reads it at every layout, so the box needs its own reference until the destructor.
    if (m_button_titles) m_button_titles->retain();
}

engine::Array* QYMessageBox::localizedTitles(std::initializer_list<const char*> keys) {
    engine::Array* list = engine::Array::create();
    // The order of the keys becomes the order of the buttons and the index the listener hears.
    for (const char* key : keys) list->add(engine::String::create(mainText(key)));
    return list;
}

QYMessageBox::~QYMessageBox() {
    if (m_button_titles) m_button_titles->release();
}

QYMessageBox* QYMessageBox::create(QYMessageBoxInterface* listener, const std::string& message,
                                   const std::string& title, engine::Array* buttonTitles, bool showClose) {
    // create takes the message first, the constructor the title. Both are strings, so a swapped
    // pair would still compile.
    auto* box = new QYMessageBox(listener, title, message, buttonTitles, showClose);
    return engine::finishCreate(box, box->init());
}

QYMessageBox* QYMessageBox::createOkCancel(QYMessageBoxInterface* listener, const std::string& message,
                                           const std::string& title) {
    return create(listener, message, title, localizedTitles({"ok", "cancel"}), false);
}

QYMessageBox* QYMessageBox::createCancelOk(QYMessageBoxInterface* listener, const std::string& message,
                                           const std::string& title) {
    return create(listener, message, title, localizedTitles({"cancel", "ok"}), false);
}

std::string QYMessageBox::getBgImagename() { return resourcePath("msgbox_bg.png"); }

int QYMessageBox::getFrameWidth() { return 1120; }

QYButtonView* QYMessageBox::getBaseButton(int /*index*/) {
    // Text and size are provisional: resetPostion gives each button its title from the list and
    // its share of the row's width.
    return QYButtonView::create(resourcePath("msgbox_bt_bg.png"), engine::Size(300, 182), mainText("shore_tool"),
                                "Heiti SC", 50, QYImageViewContentModeFit);
}

int QYMessageBox::buttonCount() const { return m_button_titles ? m_button_titles->count() : 0; }

QYButtonView* QYMessageBox::button(int index) const {
    return dynamic_cast<QYButtonView*>(childByTag(kFirstButtonTag + index));
}

std::string QYMessageBox::buttonTitle(int index) const {
    auto* text = m_button_titles ? dynamic_cast<engine::String*>(m_button_titles->at(index)) : nullptr;
    return text ? text->str() : std::string();
}

void QYMessageBox::onInitDialog() {
    m_exit_notified = false;
    const float width = static_cast<float>(VisibleArea::getWidth());
    const engine::Point leftTop = VisibleArea::leftTop();

    engine::TextLabel* title = engine::TextLabel::create(m_title, "Heiti SC", 70, engine::Size(width / 2, 0),
                                                         engine::TextHAlign::Center);
    if (title) {
        title->setAnchorPoint(engine::Point(0.5f, 1));
        title->setTag(kTitleTag);
        // A starting position only: resetPostion moves the title to 550 below the top. It stays
        // here just when a skin's own resetPostion leaves the title alone.
        title->setPosition(leftTop + engine::Point(width / 2, -400));
        title->setColor(kWhite);
        addChild(title, 1);
    }

    engine::TextLabel* body =
        engine::TextLabel::create(m_body, "Helvetica", 60, engine::Size(static_cast<float>(getFrameWidth() - 80), 0),
                                  engine::TextHAlign::Center, engine::TextVAlign::Center);
    if (body) {
        body->setTag(kBodyTag);
        body->setColor(kWhite);
        addChild(body, 2);
    }

    for (int i = 0; i < buttonCount(); ++i) {
        QYButtonView* button = getBaseButton(i);
        // A button that cannot be built leaves a gap at its index. The others keep their tags, so
        // their titles and reported indexes still match the list.
        if (button == nullptr) {
            engine::log("QYMessageBox: no button %d", i);
            continue;
        }
        button->setLabelColor(kWhite);
        addChild(button, 5, kFirstButtonTag + i);
    }

    if (m_show_close) {
        QYImageView* close = QYImageView::create(resourcePath("shop_close.png"));
        if (close) {
            close->setAnchorPoint(engine::Point(0.5f, 1));
            close->setPosition(leftTop + engine::Point(162, -657));
            addChild(close, 10, kCloseTag);
        } else {
            engine::log("QYMessageBox: no close button");
        }
    }

    setOpacity(102);
    resetPostion();
}

// Runs after building and after each text change, so it must give the same result when repeated.
// It finds its parts by tag and skips absent ones; a missing label counts as height 0.
void QYMessageBox::resetPostion() {
    const double width = VisibleArea::getWidth();
    const engine::Point leftTop = VisibleArea::leftTop();
    const int frameWidth = getFrameWidth();

    engine::TextLabel* title = labelOf(this, kTitleTag);
    engine::Point titlePosition = leftTop + engine::Point(static_cast<float>(width / 2), -550);
    float titleHeight = 0;
    if (title) {
        title->setAnchorPoint(engine::Point(0.5f, 1));
        title->setPosition(titlePosition);
        titleHeight = title->contentSize().height;
        engine::log("resetPostion title %f %f ", titlePosition.x, titlePosition.y);
    }

    engine::TextLabel* body = labelOf(this, kBodyTag);
    // Without a title the body moves up 40, into part of the space the title would take.
    float bodyY = titlePosition.y + (m_title.empty() ? -110 : -150);
    float bodyHeight = 0;
    if (body) {
        body->setAnchorPoint(engine::Point(0.5f, 1));
        body->setPosition(titlePosition.x, bodyY);
        bodyHeight = body->contentSize().height;
        engine::log("resetPostion body %f %f ", titlePosition.x, bodyY);
    }

    // bottom is a y of the design space, while top is an offset from the visible area's upper
    // edge. With that edge at 1920, a title 80 high and a body 60 high, the title sits at 1370 and
    // the body at 1220; bottom is 1220 - 60 - 120 + 40 = 1080, top -510 and height 1370 - 1080 +
    // 80 = 370. A button row makes them 1005 and 560.
    int bottom = static_cast<int>(bodyY - bodyHeight - 120 + titleHeight / 2);
    int top = static_cast<int>(-550 + titleHeight / 2);
    int height = static_cast<int>(titlePosition.y - bottom + titleHeight);
    // %f reads a double, so the ints must be cast before they go through the variable arguments.
    engine::log("resetPostion %f %f %f", static_cast<double>(bottom), static_cast<double>(top),
                static_cast<double>(height));

    const int count = buttonCount();
    if (count > 0) {
        bottom -= 75;
        height += 190;
        // The buttons share 85 % of the frame's width and the gaps take 15 %, half a gap standing
        // at either end. For a width of 1280, a frame of 1120 and two buttons: margin 80, gaps
        // 168, buttonWidth 476, gap 84, so the centres fall at 238 + 80 + 42 = 360 and at 920.
        const int margin = static_cast<int>((width - frameWidth) / 2);
        const int inner = static_cast<int>(width - 2 * margin);
        const double gaps = inner * 0.15;
        const int buttonWidth = static_cast<int>((inner - gaps) / count);
        const double gap = gaps / count;
        int x = static_cast<int>(buttonWidth / 2 + margin + gap / 2);
        // bottom is already a y of the design space; only the visible area's left edge is added.
        const float left = VisibleArea::leftBottom().x;
        for (int i = 0; i < count; ++i) {
            QYButtonView* item = button(i);
            if (item) {
                item->setImageSize(engine::Size(static_cast<float>(buttonWidth), kButtonHeight));
                item->setAnchorPoint(engine::Point(0.5f, 0.5f));
                item->setTextMsg(buttonTitle(i));
                item->setPosition(left + x, static_cast<float>(bottom));
                engine::log("resetPostion button %f %f ", item->position().x, item->position().y);
            }
            // Advances past a missing button too, so the others keep their places.
            x = static_cast<int>(x + buttonWidth + gap);
        }
    }

    // The frame is made for one height, so each layout replaces it. The old one goes first, or two
    // children would carry the same tag.
    if (childByTag(kFrameTag)) removeChildByTag(kFrameTag, true);
    const engine::Point framePosition = leftTop + engine::Point(static_cast<float>(width / 2), top + 20.0f);
    engine::NinePatchSprite* frame =
        QYImageView::getFullScale9Node(getBgImagename(), engine::Size(static_cast<float>(frameWidth), height + 20.0f),
                                       engine::Rect(0.4f, 0.6f, 0.1f, 0.1f));
    if (frame) {
        frame->setAnchorPoint(engine::Point(0.5f, 1));
        frame->setPosition(framePosition);
        addChild(frame, 0, kFrameTag);
    } else {
        engine::log("QYMessageBox: no frame picture");
    }

    if (engine::Node* close = childByTag(kCloseTag))
        close->setPosition(framePosition + engine::Point(frameWidth / 2.0f - 30, 30));
}

void QYMessageBox::onEnter() {
    DialogLayer::onEnter();
    if (m_listener) m_listener->onWaitLayerEnter(this);
}

// Also covers a box that leaves with its screen, unanswered. The listener must therefore stay
// alive until the box has left.
void QYMessageBox::onExit() {
    DialogLayer::onExit();
    notifyExit();
}

void QYMessageBox::notifyExit() {
    if (m_exit_notified) return;
    // Set before the call, so a listener that dismisses the box from onWaitLayerExit does not hear
    // the exit twice.
    m_exit_notified = true;
    if (m_listener) m_listener->onWaitLayerExit(this);
}

bool QYMessageBox::touchBegan(engine::Touch* touch) {
    // Claimed even without buttons: the box is modal, and its close button must still work.
    const engine::Point point = touchToNode(touch);
    for (int i = 0; i < buttonCount(); ++i) {
        QYButtonView* item = button(i);
        if (item && QYImageView::isPointInNode(point, item)) {
            item->goSelImg();
            break;
        }
    }
    return true;
}

void QYMessageBox::touchMoved(engine::Touch* /*touch*/) {}
void QYMessageBox::touchCancelled(engine::Touch* /*touch*/) {}

void QYMessageBox::touchEnded(engine::Touch* touch) {
    const engine::Point point = touchToNode(touch);
    for (int i = 0; i < buttonCount(); ++i) {
        QYButtonView* item = button(i);
        if (item && QYImageView::isPointInNode(point, item)) {
            click(i);
            // Nothing may touch the box after click: when click drops its reference, the box may
            // be gone.
            return;
        }
    }
    // The finger lifted off every button, so the one highlighted in touchBegan goes back to its
    // normal picture.
    for (int i = 0; i < buttonCount(); ++i)
        if (QYButtonView* item = button(i)) item->goNormalImg();
    if (m_show_close && QYImageView::isPointInNode(point, childByTag(kCloseTag))) click(kCloseTag);
}

void QYMessageBox::click(int index) {
    // The listener may dismiss the box or remove its screen: the box lives until this returns.
    engine::RefPtr<QYMessageBox> self(this);
    QYAudioManager::Instance()->playEffect(resourcePath("mainclick.mp3"));
    if (m_listener) m_listener->onMessageBoxClick(this, index);
    // Does nothing if the listener already dismissed the box while handling the click.
    notifyExit();
    removeFromParent(true);
}

// Closes the box without an answer: the listener hears the exit but no onMessageBoxClick. The exit
// is reported before the removal, and an onExit caused by the removal finds the flag set.
void QYMessageBox::dissMiss() {
    notifyExit();
    removeFromParent(true);
}

void QYMessageBox::setWaitTitle(const std::string& text) { replaceText(m_title, kTitleTag, text); }

void QYMessageBox::setWaitBody(const std::string& text) { replaceText(m_body, kBodyTag, text); }

// stored is m_title or m_body itself, and is updated even when the label is missing. The label
// must get its text before the layout, which measures its height.
void QYMessageBox::replaceText(std::string& stored, int labelTag, const std::string& text) {
    stored = text;
    engine::TextLabel* label = labelOf(this, labelTag);
    if (label == nullptr) return;
    label->setString(text);
    resetPostion();
}

void QYMessageBox::setButtonTextColor(const engine::Color3& color, int index) {
    // An index outside the list is ignored.
    if (index < 0 || index >= buttonCount()) return;
    if (QYButtonView* item = button(index)) item->setLabelColor(color);
}
