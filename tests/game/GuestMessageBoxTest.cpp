// The game's message box on the launched game: which picture each button gets for one, two and
// three buttons (a box's only button is its "yes"), the captions hidden because the pictures
// carry their words, the frame's picture and width, the buttons' places on a 1536-wide visible
// area, and the answers its buttons give through the touch dispatcher.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuestMessageBox.h"
#include "base/VisibleArea.h"
#include "engine/NinePatchSprite.h"
#include "engine/TextLabel.h"
#include "engine/Values.h"
#include "support/ScreenFixture.h"
#include "util/QYButtonView.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"

namespace gametest {
namespace {

using testsupport::ScreenFixture;
using Texts = std::vector<std::string>;

// Keeps the indexes in the order they arrive, so comparing the whole list also catches a second
// answer or none.
class Answers : public QYMessageBoxInterface {
public:
    void onMessageBoxClick(QYMessageBox* /*box*/, int index) override { heard.push_back(index); }
    std::vector<int> heard;
};

// Looks the caption up through the localization manager instead of spelling it out, so the
// expected text follows whatever language is in force.
std::string mainText(const char* key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "main");
}

engine::Array* titles(const Texts& texts) {
    engine::Array* list = engine::Array::create();
    for (const std::string& text : texts) list->add(engine::String::create(text));
    return list;
}

// A path without a slash comes back whole: find_last_of then gives npos, and npos + 1 wraps to 0.
std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

TEST(GuestMessageBoxTest, ButtonPicturesCarryTheirWordsAndTheOnlyButtonIsYes) {
    enum Factory { CancelOk, OkCancel, List };
    struct Row {
        const char* name;
        Factory factory;
        Texts list;          // for List
        // Also fixes the expected number of buttons. Pictures go by place: the first of several
        // buttons has bt_no.png and those after it bt_yes.png, while a lone button has bt_yes.png.
        Texts pictures;      // each button's picture
    } rows[] = {
        {"cancel, ok", CancelOk, {}, {"bt_no.png", "bt_yes.png"}},
        {"ok, cancel", OkCancel, {}, {"bt_no.png", "bt_yes.png"}},
        {"one button", List, {"确定"}, {"bt_yes.png"}},
        {"three buttons", List, {"一", "二", "三"}, {"bt_no.png", "bt_yes.png", "bt_yes.png"}},
    };
    ScreenFixture screen(testsupport::screenFrameSizes().front());
    // The boxes are built and read but not opened on the screen, so one fixture serves the whole
    // table.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GuestMessageBox* box = row.factory == CancelOk   ? GuestMessageBox::createCancelOk(nullptr, "正文", "标题")
                               : row.factory == OkCancel ? GuestMessageBox::createOkCancel(nullptr, "正文", "标题")
                                                         : GuestMessageBox::create(nullptr, "正文", "标题",
                                                                                   titles(row.list), false);
        ASSERT_NE(box, nullptr);
        // Must stop the test on a mismatch: the loop runs to the box's own count and indexes
        // row.pictures with it, so a larger count would read past the vector's end.
        ASSERT_EQ(box->buttonCount(), static_cast<int>(row.pictures.size()));
        for (int i = 0; i < box->buttonCount(); ++i) {
            SCOPED_TRACE(i);
            QYButtonView* button = box->button(i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(fileName(button->normalImageName()), row.pictures[i]);
            ASSERT_NE(button->label(), nullptr);
            EXPECT_FALSE(button->label()->isVisible()) << "the picture carries the words";
        }
        // Rows built from a list carry literal titles; the two fixed factories take theirs from
        // the localization. The hidden label still holds its text, which is how the order can be
        // read: "cancel" first for createCancelOk, "ok" first for createOkCancel.
        if (row.factory != List) {
            const char* first = row.factory == CancelOk ? "cancel" : "ok";
            EXPECT_EQ(box->button(0)->label()->string(), mainText(first)) << "the titles are the localized texts";
        }
    }
}

TEST(GuestMessageBoxTest, FrameAndButtonsSitOnTheGamesLayout) {
    ScreenFixture screen(testsupport::screenFrameSizes().front());  // 1536 wide
    GuestMessageBox* box = GuestMessageBox::createCancelOk(nullptr, "金币不足，去商店看看？", "提示");
    screen.open(box);
    EXPECT_EQ(box->getBgImagename(), "guess_msgbox_bg.png");
    auto* frame = box->childByTag(QYMessageBox::kFrameTag);
    ASSERT_NE(frame, nullptr) << "the frame picture is in the package";
    EXPECT_FLOAT_EQ(QYImageView::getNodeRect(frame).size.width, 996);
    const float left = VisibleArea::leftBottom().x;
    // Measured from the visible left edge, so they hold wherever the visible area starts. Their
    // middle is (518 + 1015) / 2 = 766.5, close to 768, the middle of a 1536-wide area.
    const float centres[] = {518, 1015};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        engine::Rect r = QYImageView::getNodeRect(box->button(i));
        EXPECT_NEAR(r.getMidX() - left, centres[i], 1.0);
    }
}

TEST(GuestMessageBoxTest, EachButtonAnswersItsIndexAndTheBoxGoes) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        ScreenFixture screen(testsupport::screenFrameSizes().back());
        Answers answers;
        GuestMessageBox* box = GuestMessageBox::createCancelOk(&answers, "要用一个提示吗？", "提示");
        screen.open(box);
        // Fetched before the tap, since afterwards the box may be gone and must not be asked for
        // its parent.
        engine::Node* parent = box->parent();
        EXPECT_TRUE(screen.tap("#" + std::to_string(QYMessageBox::kFirstButtonTag + index)));
        EXPECT_EQ(answers.heard, std::vector<int>{index});
        bool present = false;
        // Compares addresses without dereferencing box, which may already be freed by now.
        for (engine::Node* child : parent->children()) present = present || child == box;
        EXPECT_FALSE(present);
    }
}

}  // namespace
}  // namespace gametest
