#pragma once
// The game's own skin of the framework's message box: its frame picture and width, and buttons
// whose pictures carry their own words ("no" for the first of several buttons, "yes" for the
// others and for a box's only button). Layout, clicks and reporting are the framework's.

#include <string>

#include "base/QYMessageBox.h"

class GuestMessageBox : public QYMessageBox {
public:
    GuestMessageBox(QYMessageBoxInterface* listener, const std::string& title, const std::string& message,
                    engine::Array* buttonTitles, bool showClose);

    // Autoreleased, or null when the box cannot be built. The message comes first here.
    static GuestMessageBox* create(QYMessageBoxInterface* listener, const std::string& message,
                                   const std::string& title, engine::Array* buttonTitles, bool showClose);
    static GuestMessageBox* createOkCancel(QYMessageBoxInterface* listener, const std::string& message,
                                           const std::string& title);  // 0 "ok", 1 "cancel"
    static GuestMessageBox* createCancelOk(QYMessageBoxInterface* listener, const std::string& message,
                                           const std::string& title);  // 0 "cancel", 1 "ok"

    std::string getBgImagename() override;  // "guess_msgbox_bg.png", by plain name
    int getFrameWidth() override;           // 996
    QYButtonView* getBaseButton(int index) override;

    static constexpr const char* kYesPicture = "bt_yes.png";
    static constexpr const char* kNoPicture = "bt_no.png";
};
