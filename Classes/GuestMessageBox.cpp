/*
 * Supplies the frame picture, the frame width and the button views that QYMessageBox asks for, and
 * builds boxes ready to use. The two shortcut factories only fix the button titles and leave out
 * the close button, then go through create. The order of the titles decides a button's index, and
 * the index in turn decides its picture.
 */
#include "GuestMessageBox.h"

#include "engine/Values.h"
#include "util/QYButtonView.h"
#include "util/QYLocalizationFileManager.h"

namespace {

std::string mainText(const char* key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "main");
}

}  // namespace

GuestMessageBox::GuestMessageBox(QYMessageBoxInterface* listener, const std::string& title, const std::string& message,
                                 engine::Array* buttonTitles, bool showClose)
    : QYMessageBox(listener, title, message, buttonTitles, showClose) {}

GuestMessageBox* GuestMessageBox::create(QYMessageBoxInterface* listener, const std::string& message,
                                         const std::string& title, engine::Array* buttonTitles, bool showClose) {
    // The message comes first in create but the title comes first in the constructor. Both are
    // strings, so the compiler accepts them swapped.
    auto* box = new GuestMessageBox(listener, title, message, buttonTitles, showClose);
    return engine::finishCreate(box, box->init());
}

GuestMessageBox* GuestMessageBox::createOkCancel(QYMessageBoxInterface* listener, const std::string& message,
                                                 const std::string& title) {
    return create(listener, message, title, localizedTitles({"ok", "cancel"}), false);
}

GuestMessageBox* GuestMessageBox::createCancelOk(QYMessageBoxInterface* listener, const std::string& message,
                                                 const std::string& title) {
    return create(listener, message, title, localizedTitles({"cancel", "ok"}), false);
}

std::string GuestMessageBox::getBgImagename() { return "guess_msgbox_bg.png"; }

int GuestMessageBox::getFrameWidth() { return 996; }

// With two buttons, index 0 gets kNoPicture and index 1 gets kYesPicture. A lone button also has
// index 0, so the count is checked too.
QYButtonView* GuestMessageBox::getBaseButton(int index) {
    // A box's only button is its "yes", whatever its index.
    const char* picture = index == 0 && buttonCount() != 1 ? kNoPicture : kYesPicture;
    QYButtonView* button = QYButtonView::create(picture, engine::Size(300, 182), mainText("shore_tool"), "Heiti SC", 50,
                                                QYImageViewContentModeFit);
    if (button) button->setTextVisible(false);  // the picture carries its own words
    return button;
}
