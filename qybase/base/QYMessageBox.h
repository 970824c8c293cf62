#pragma once
// The framework's modal question box: a title, a body text, a row of buttons titled from a list
// and an optional close button on a nine-patch frame over a dimmed backdrop. The button under the
// finger when it lifts is the answer: the listener hears its index (19981 for the close button),
// then the box's exit, and the box removes itself. The look comes from four virtual operations,
// so a product can derive its own skin. The caller adds the box to its screen (z-order 999999)
// and may tag it to tell boxes apart in onMessageBoxClick.

#include <initializer_list>
#include <string>

#include "base/DialogLayer.h"
#include "base/QYMessageBoxInterface.h"
#include "engine/Geometry.h"

namespace engine {
class Array;
}

class QYButtonView;

class QYMessageBox : public DialogLayer {
public:
    static constexpr int kFrameTag = 19832;
    static constexpr int kTitleTag = 19833;
    static constexpr int kBodyTag = 19834;
    static constexpr int kFirstButtonTag = 29801;  // + the button's index
    static constexpr int kCloseTag = 19981;        // also the index reported for the close button
    static constexpr int kZOrder = 999999;          // where screens put their boxes

    // The button titles are engine strings; null or empty means no buttons.
    QYMessageBox(QYMessageBoxInterface* listener, const std::string& title, const std::string& body,
                 engine::Array* buttonTitles, bool showClose);
    ~QYMessageBox() override;

    // Autoreleased, or null when the box cannot be built. The message comes first here.
    static QYMessageBox* create(QYMessageBoxInterface* listener, const std::string& message, const std::string& title,
                                engine::Array* buttonTitles, bool showClose);
    static QYMessageBox* createOkCancel(QYMessageBoxInterface* listener, const std::string& message,
                                        const std::string& title);  // 0 "ok", 1 "cancel"
    static QYMessageBox* createCancelOk(QYMessageBoxInterface* listener, const std::string& message,
                                        const std::string& title);  // 0 "cancel", 1 "ok"

    // The skin.
    virtual std::string getBgImagename();               // the frame picture "msgbox_bg.png"
    virtual int getFrameWidth();                        // 1120
    virtual QYButtonView* getBaseButton(int index);     // "msgbox_bt_bg.png" at 300 x 182
    virtual void resetPostion();                        // lays the content out

    void onInitDialog() override;
    void onEnter() override;
    void onExit() override;

    bool touchBegan(engine::Touch* touch) override;  // always claims the touch
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void dissMiss();
    void setWaitTitle(const std::string& text);
    void setWaitBody(const std::string& text);
    void setButtonTextColor(const engine::Color3& color, int index);

    int buttonCount() const;
    QYButtonView* button(int index) const;  // null when there is none

protected:
    // The buttons' titles: the localized texts of the keys in the "main" table, autoreleased.
    static engine::Array* localizedTitles(std::initializer_list<const char*> keys);

    QYMessageBoxInterface* m_listener;  // not owned
    std::string m_title;
    std::string m_body;
    engine::Array* m_button_titles;  // one reference held, null for no buttons
    bool m_exit_notified;
    bool m_show_close;

private:
    void click(int index);   // the answer: the sound, the listener, then the box goes
    void notifyExit();
    std::string buttonTitle(int index) const;
    void replaceText(std::string& stored, int labelTag, const std::string& text);  // then lays out again
};
