// The scrolling label: a text that fits its window never scrolls; a taller text starts with its
// top showing and scrolls, animated, only within the window; a second initialisation is refused
// and changes nothing.

#include "base/QYScrollLabel.h"

#include <gtest/gtest.h>

#include <string>

#include "base/WidgetStage.h"
#include "engine/TextLabel.h"

namespace basetest {
namespace {

using QYScrollLabelTest = WidgetStage;

// Window size given to every label built by make(), so the expected offsets below all derive from
// 400 by 200.
const engine::Size kWindow(400, 200);

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

QYScrollLabel* make(const std::string& text) {
    return QYScrollLabel::create(text, "Helvetica", 40, engine::TextHAlign::Left, kWindow);
}

TEST_F(QYScrollLabelTest, TextThatFitsNeverScrolls) {
    QYScrollLabel* widget = make("one line");
    ASSERT_NE(widget, nullptr);
    scene()->addChild(widget);
    engine::ScrollView* view = widget->scrollView();
    EXPECT_EQ(view->contentSize(), kWindow);
    EXPECT_EQ(view->direction(), engine::ScrollView::Vertical);
    EXPECT_EQ(view->listener(), widget);
    EXPECT_EQ(widget->label()->position(), engine::Point(0, kWindow.height)) << "the text hangs from the top";
    // Moves both ways, some far larger than the window, must all settle at 0: with content exactly
    // as tall as the window, there is no other offset to go to.
    for (double dy : {100.0, -100.0, -5000.0, 5000.0}) {
        SCOPED_TRACE(dy);
        widget->moveVertical(dy);
        step(30);
        EXPECT_EQ(view->offset(), engine::Point(0, 0));
    }
}

TEST_F(QYScrollLabelTest, TallTextStartsAtItsTopAndScrollsWithinTheWindow) {
    QYScrollLabel* widget = make(lines(20));
    ASSERT_NE(widget, nullptr);
    scene()->addChild(widget);
    engine::ScrollView* view = widget->scrollView();
    const float textHeight = widget->label()->texture()->contentSize().height;
    // Ensures the first two rows have room: with more than 400 of text, top lies below -200, so
    // top + 50 and top + 30 both stay short of the limit 0.
    ASSERT_GT(textHeight, kWindow.height * 2);
    EXPECT_EQ(view->contentSize(), widget->label()->texture()->contentSize());
    EXPECT_EQ(view->contentSize().width, kWindow.width) << "wrapped at the window's width";
    EXPECT_EQ(widget->label()->anchorPoint(), engine::Point(0, 1));
    EXPECT_EQ(widget->label()->position(), engine::Point(0, textHeight));
    // Negative for tall text: a height of 900 would give 200 - 900 = -700, while offset 0 shows
    // the text's end.
    const float top = kWindow.height - textHeight;  // the offset that shows the text's top
    EXPECT_FLOAT_EQ(view->offset().y, top);

    // Row order matters, because one widget runs them in turn and each move starts where the last
    // ended: top, top + 50, top + 30, 0, 0, top.
    struct Row {
        const char* name;
        double dy;
        float expected;  // the offset's y once the move has run
    } rows[] = {
        {"down by 50", 50, top + 50},
        {"back up by 20", -20, top + 30},
        {"past the bottom", 1e6, 0},
        {"further past it", 10, 0},
        {"past the top", -1e6, top},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, since both moves past the bottom log the same line and the earlier
        // one would satisfy the later check.
        log_.clear();
        widget->moveVertical(row.dy);
        // The second alternative covers a move with nothing left to animate, such as "further past
        // it", which starts at 0 already.
        EXPECT_TRUE(view->isAnimating() || view->offset().y == row.expected) << "the move is animated";
        step(30);
        EXPECT_FLOAT_EQ(view->offset().y, row.expected);
        EXPECT_EQ(view->offset().x, 0);
        char line[120];
        // The logged position is the clamped target and not the requested distance: moving by 1e6
        // logs 0.000000.
        std::snprintf(line, sizeof line, "adjustPos.y:%f,height=%f,miny:%f", static_cast<double>(row.expected),
                      static_cast<double>(textHeight), static_cast<double>(top));
        EXPECT_TRUE(log_.contains(line)) << line;
    }
}

TEST_F(QYScrollLabelTest, SecondInitialisationIsRefusedAndChangesNothing) {
    QYScrollLabel* widget = make(lines(20));
    ASSERT_NE(widget, nullptr);
    engine::ScrollView* view = widget->scrollView();
    engine::TextLabel* label = widget->label();
    const engine::Point offset = view->offset();
    const engine::Size content = view->contentSize();

    // Text, font size, alignment and window all differ from the first call, so a refusal that came
    // after some of them were applied would show below.
    EXPECT_FALSE(widget->initWithText("other", "Helvetica", 20, engine::TextHAlign::Center, engine::Size(50, 50)));
    EXPECT_EQ(widget->scrollView(), view);
    EXPECT_EQ(widget->label(), label);
    EXPECT_EQ(label->string(), lines(20));
    EXPECT_EQ(widget->viewSize(), kWindow);
    EXPECT_EQ(view->offset(), offset);
    EXPECT_EQ(view->contentSize(), content);
    // One child in the widget and one in the container show that the refused call attached no
    // second scroll view or label.
    EXPECT_EQ(widget->children().size(), 1u);
    EXPECT_EQ(view->container()->children().size(), 1u);
    EXPECT_TRUE(log_.contains("QYScrollLabel: already initialised"));
}

}  // namespace
}  // namespace basetest
