// Picture buttons: the caption at its font size on a fitted button, the caption made once, and
// the normal and selected pictures.

#include <gtest/gtest.h>

#include "engine/TextLabel.h"
#include "support/VisualFixture.h"
#include "util/QYButtonView.h"

namespace {

// The numbers below rest on the sizes of these two pictures: 200 x 100 and 1 x 1 points.
const char* const kWide = "rect_200x100.png";
const char* const kDot = "one_1x1.png";

using QYButtonViewTest = testsupport::VisualTest;

// The caption is a child of the button and shrinks or grows with it, so it gets the inverse of the
// button's larger scale. Fitted at 0.5 it is scaled by 2, which shows the font at its true size.
// Stretched to 100 x 400 the scales are 0.5 and 4, so it gets 1 / 4 = 0.25 on both axes.
TEST_F(QYButtonViewTest, CaptionShowsAtItsFontSizeOnAFittedButton) {
    struct Row {
        const char* name;
        engine::Size target;
        QYImageViewContentMode mode;
        float buttonScaleX, buttonScaleY;
        float captionScale;
    } rows[] = {
        {"fitted at 0.5", {100, 100}, QYImageViewContentModeFit, 0.5f, 0.5f, 2.0f},
        {"stretched: the larger scale counts", {100, 400}, QYImageViewContentModeStretch, 0.5f, 4.0f, 0.25f},
        {"own size", {200, 100}, QYImageViewContentModeFit, 1.0f, 1.0f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QYButtonView* button = QYButtonView::create(kWide, row.target, "开始", nullptr, 40, row.mode);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->scaleX(), row.buttonScaleX);
        EXPECT_FLOAT_EQ(button->scaleY(), row.buttonScaleY);
        engine::TextLabel* caption = button->label();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(button->childByTag(QYButtonView::kLabelTag), caption);
        EXPECT_FLOAT_EQ(caption->scaleX(), row.captionScale);
        EXPECT_FLOAT_EQ(caption->scaleY(), row.captionScale);
        // The position is in the button's own unscaled units, so it is half of 200 x 100 in each
        // row, whatever the scale.
        EXPECT_EQ(caption->position(), engine::Point(100, 50)) << "the centre of the content";
        EXPECT_EQ(caption->anchorPoint(), engine::Point(0.5f, 0.5f));
        EXPECT_EQ(caption->zOrder(), 1000);
        // The rows pass null as the font, and this is the name used in its place.
        EXPECT_EQ(caption->fontName(), "Microsoft YaHei");
        EXPECT_FLOAT_EQ(caption->fontSize(), 40);
        EXPECT_EQ(caption->string(), "开始");
    }
}

TEST_F(QYButtonViewTest, CaptionIsMadeOnceAndKeepsItsFont) {
    QYButtonView* button = QYButtonView::create(kWide, "一", "Heiti SC", 0.5f);
    ASSERT_NE(button, nullptr);
    engine::TextLabel* caption = button->label();
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(caption->fontSize(), 1) << "sizes below 1 become 1";
    // Once a caption exists, only the text is taken from this call. The font and size passed here
    // are ignored, and no second label is added under the button.
    button->setLabelInfo("二", "Helvetica", 60);
    EXPECT_EQ(button->label(), caption);
    EXPECT_EQ(button->childrenCount(), 1);
    EXPECT_EQ(caption->fontName(), "Heiti SC");
    EXPECT_FLOAT_EQ(caption->fontSize(), 1);
    EXPECT_EQ(caption->string(), "二");

    button->setTextMsg("三");
    EXPECT_EQ(caption->string(), "三");
    button->setTextVisible(false);
    EXPECT_FALSE(caption->isVisible());
    button->setLabelColor(engine::Color3(10, 20, 30));
    EXPECT_EQ(caption->color(), engine::Color3(10, 20, 30));
}

TEST_F(QYButtonViewTest, CaptionOffsetIsGivenInTheParentsUnits) {
    QYButtonView* button =
        QYButtonView::create(kWide, engine::Size(100, 100), "开始", nullptr, 40, QYImageViewContentModeFit);
    ASSERT_NE(button, nullptr);
    button->setTextOffsetPosition(engine::Point(10, -5));
    // The button is scaled by 100 / 200 = 0.5, so the offset is divided by 0.5 before it is added
    // to the centre: (100 + 10 / 0.5, 50 - 5 / 0.5) = (120, 40).
    EXPECT_EQ(button->label()->position(), engine::Point(120, 40));
}

TEST_F(QYButtonViewTest, SelectedPictureShowsOnlyWhenItDiffers) {
    struct Row {
        const char* name;
        const char* selected;
        engine::Size pressedContent;
    } rows[] = {
        {"a selected picture", kDot, {1, 1}},
        {"an empty selected name uses the normal picture", "", {200, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QYButtonView* button = QYButtonView::create(kWide, row.selected, engine::Size(100, 100),
                                                    engine::Rect(0, 0, 5, 5), "开始", nullptr, 40,
                                                    QYImageViewContentModeFit);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->normalImageName(), kWide);
        // An empty name is replaced by the normal picture's name, so a button without a picture of
        // its own for the pressed state shows no change.
        EXPECT_EQ(button->selectedImageName(), *row.selected ? row.selected : kWide);
        EXPECT_EQ(button->textureRect(), engine::Rect(0, 0, 200, 100)) << "the rect is not used";
        engine::Texture* normal = button->texture();
        button->goSelImg();
        // The content takes the size of the picture on show, so pressing changes it from 200 x 100
        // to 1 x 1 in the first row.
        EXPECT_EQ(button->contentSize(), row.pressedContent);
        button->goNormalImg();
        EXPECT_EQ(button->texture(), normal);
        EXPECT_EQ(button->contentSize(), engine::Size(200, 100));
        // The way back has to restore the scale too: 100 / 200 = 0.5, whatever the selected
        // picture did to it.
        EXPECT_FLOAT_EQ(button->scaleX(), 0.5f);
    }
}

// A missing file and one that cannot be decoded both give null, so callers have to check the
// result before using the button.
TEST_F(QYButtonViewTest, FactoriesGiveNullForPicturesThatDoNotLoad) {
    EXPECT_EQ(QYButtonView::create("no_such_picture.png", "x", nullptr, 10), nullptr);
    EXPECT_EQ(QYButtonView::create("corrupt.png", engine::Size(10, 10), "x", nullptr, 10, QYImageViewContentModeFit),
              nullptr);
}

}  // namespace
