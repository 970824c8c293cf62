// Image views: fitting a picture into a box in each content mode, switching pictures, the
// full-screen nine-patch, and the node rectangle and point tests.

#include <gtest/gtest.h>

#include "base/VisibleArea.h"
#include "engine/Layer.h"
#include "engine/NinePatchSprite.h"
#include "engine/View.h"
#include "support/VisualFixture.h"
#include "util/QYImageView.h"

namespace {

const char* const kWide = "rect_200x100.png";  // 200 x 100 points at content scale 1
const char* const kDot = "one_1x1.png";

// The view and the visible area are shared by all tests, and the nine-patch test gives them sizes
// of its own. They are put back here, before the base fixture takes down what it set up.
class QYImageViewTest : public testsupport::VisualTest {
protected:
    void TearDown() override {
        engine::View::shared().resetForTests();
        VisibleArea::resetForTests();
        // An override replaces the base version, so it has to be called by name or its clean-up
        // would not run.
        testsupport::VisualTest::TearDown();
    }
};

// Box over picture gives the ratios 100 / 200 = 0.5 and 100 / 100 = 1. Stretch uses each on its
// own axis, fit takes the smaller for both and fill the larger, so fill may reach beyond the box:
// 200 points wide in one of 100.
TEST_F(QYImageViewTest, PictureFitsTheBoxByContentMode) {
    struct Row {
        const char* name;
        // Kept as an int so that the table can hold 7, which is no mode of the enum.
        int mode;
        float scaleX, scaleY;
        engine::Size shown;
    } rows[] = {
        {"stretch", QYImageViewContentModeStretch, 0.5f, 1.0f, {100, 100}},
        {"fit", QYImageViewContentModeFit, 0.5f, 0.5f, {100, 50}},
        {"fill", QYImageViewContentModeFill, 1.0f, 1.0f, {200, 100}},
        {"unknown mode leaves the scale", 7, 1.0f, 1.0f, {200, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto mode = static_cast<QYImageViewContentMode>(row.mode);
        QYImageView* view = QYImageView::create(kWide, engine::Size(100, 100), mode);
        ASSERT_NE(view, nullptr);
        // Fitting works through the scale alone. The content size stays that of the picture, and
        // the size shown is content times scale.
        EXPECT_EQ(view->contentSize(), engine::Size(200, 100));
        EXPECT_FLOAT_EQ(view->scaleX(), row.scaleX);
        EXPECT_FLOAT_EQ(view->scaleY(), row.scaleY);
        EXPECT_EQ(view->getImageSize(), row.shown);
        EXPECT_EQ(view->targetSize(), engine::Size(100, 100)) << "the target is kept for every mode";
        // Even the unknown mode is remembered, although it changes no scale.
        EXPECT_EQ(view->contentMode(), mode);
        EXPECT_EQ(view->imageFileName(), kWide);
    }
}

TEST_F(QYImageViewTest, ModeChangeRefitsTheRememberedTarget) {
    QYImageView* view = QYImageView::create(kWide, engine::Size(100, 100), QYImageViewContentModeFit);
    ASSERT_NE(view, nullptr);
    view->setImageViewContentMode(QYImageViewContentModeFill);
    EXPECT_FLOAT_EQ(view->scaleX(), 1.0f);
    EXPECT_EQ(view->contentMode(), QYImageViewContentModeFill);

    // A scale set by hand serves as a marker: it survives if nothing is fitted and is overwritten
    // if the picture is fitted again.
    view->setScale(3);
    view->setImageViewContentMode(QYImageViewContentModeFill);
    EXPECT_FLOAT_EQ(view->scaleX(), 3.0f) << "the same mode without force does nothing";
    view->setImageViewContentMode(QYImageViewContentModeFill, true);
    EXPECT_FLOAT_EQ(view->scaleX(), 1.0f) << "forced, it fits again";
}

// A view made without a box has a target of 0 x 0, and fitting into that would give a scale of 0.
// The scale therefore goes back to 1, and the mode asked for is not kept.
TEST_F(QYImageViewTest, ModeChangeWithoutATargetResetsTheScale) {
    QYImageView* view = QYImageView::create(kWide);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->targetSize(), engine::Size(0, 0));
    view->setScale(0.3f);
    view->setImageViewContentMode(QYImageViewContentModeFill, false);
    EXPECT_FLOAT_EQ(view->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view->scaleY(), 1.0f);
    EXPECT_EQ(view->contentMode(), QYImageViewContentModeFit) << "not remembered without a target";
}

TEST_F(QYImageViewTest, TinyContentIsNeverScaled) {
    QYImageView* view = QYImageView::create(kWide);
    ASSERT_NE(view, nullptr);
    // A width of 0.05 against a box of 100 would give a scale of 2000. Such content is left alone,
    // and the call returns without remembering the box or the mode.
    view->setContentSize(engine::Size(0.05f, 100));
    view->setImageSize(engine::Size(100, 100), QYImageViewContentModeStretch);
    EXPECT_FLOAT_EQ(view->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view->scaleY(), 1.0f);
    EXPECT_EQ(view->targetSize(), engine::Size(0, 0)) << "the target is not remembered";
    EXPECT_EQ(view->contentMode(), QYImageViewContentModeFit);
}

TEST_F(QYImageViewTest, ResetImageSwitchesOnlyToAnotherLoadablePicture) {
    struct Row {
        const char* name;
        const char* file;
        bool switches;
    } rows[] = {
        {"the remembered name", kWide, false},
        {"a missing file", "no_such_picture.png", false},
        {"a corrupt picture", "corrupt.png", false},
        {"another picture", kDot, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QYImageView* view = QYImageView::create(kWide, engine::Size(100, 100), QYImageViewContentModeFit);
        ASSERT_NE(view, nullptr);
        engine::Texture* before = view->texture();
        // A picture that cannot be loaded leaves the view as it was, with its texture, name and
        // scale, so a failed switch never leaves it blank.
        view->resetImage(row.file);
        if (!row.switches) {
            EXPECT_EQ(view->texture(), before);
            EXPECT_EQ(view->imageFileName(), kWide);
            EXPECT_FLOAT_EQ(view->scaleX(), 0.5f);
            continue;
        }
        EXPECT_NE(view->texture(), before);
        EXPECT_EQ(view->imageFileName(), row.file);
        EXPECT_EQ(view->contentSize(), engine::Size(1, 1));
        // Had the old rectangle of 200 x 100 been kept, it would reach far beyond the new 1 x 1
        // picture.
        EXPECT_EQ(view->textureRect(), engine::Rect(0, 0, 1, 1)) << "the whole new picture shows";
        EXPECT_FLOAT_EQ(view->scaleX(), 100.0f) << "fitted into the remembered box";
    }
}

TEST_F(QYImageViewTest, ResetImageWithARectShowsThatPartAndKeepsTheName) {
    QYImageView* view = QYImageView::create(kDot, engine::Size(100, 100), QYImageViewContentModeFit);
    ASSERT_NE(view, nullptr);
    view->resetImage(kWide, engine::Rect(0, 0, 50, 100));
    EXPECT_EQ(view->textureRect(), engine::Rect(0, 0, 50, 100));
    EXPECT_EQ(view->contentSize(), engine::Size(50, 100));
    // The part shown is 50 x 100, so the ratios into the box are 2 and 1, and fit takes the
    // smaller.
    EXPECT_FLOAT_EQ(view->scaleX(), 1.0f);
    // The name is not updated by this form: it still names the picture the view was created with,
    // not the one on show.
    EXPECT_EQ(view->imageFileName(), kDot);
}

TEST_F(QYImageViewTest, FactoriesGiveNullForPicturesThatDoNotLoad) {
    EXPECT_EQ(QYImageView::create("no_such_picture.png"), nullptr);
    EXPECT_EQ(QYImageView::create("corrupt.png", engine::Size(10, 10)), nullptr);
    EXPECT_EQ(QYImageView::create("no_such_picture.png", engine::Size(10, 10), engine::Rect(0, 0, 1, 1)), nullptr);
    QYImageView* part = QYImageView::create(kWide, engine::Size(100, 100), engine::Rect(0, 0, 100, 50));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->textureRect(), engine::Rect(0, 0, 100, 50));
    // The scale is worked out from the part, not the whole picture: 100 / 100 = 1, where the full
    // width of 200 would give 0.5.
    EXPECT_FLOAT_EQ(part->scaleX(), 1.0f);
    // Creating a view without naming a picture is not a failure, so this gives an empty view and
    // not null.
    QYImageView* empty = QYImageView::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->targetSize(), engine::Size(0, 0));
}

TEST_F(QYImageViewTest, StaticFittingWorksOnAnyNode) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(200, 100));
    QYImageView::resetSpriteSize(node, engine::Size(100, 100), QYImageViewContentModeStretch);
    EXPECT_FLOAT_EQ(node->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->scaleY(), 1.0f);
    // The node still carries the scale 0.5 from the call before. A result of 1 on both axes shows
    // that the ratios come from the content size, not from the size as scaled.
    QYImageView::resetSpriteSize(node, engine::Size(100, 100), QYImageViewContentModeFill);
    EXPECT_FLOAT_EQ(node->scaleY(), 1.0f);
    EXPECT_FLOAT_EQ(node->scaleX(), 1.0f);
    QYImageView::resetSpriteSize(node, engine::Size(10, 10), static_cast<QYImageViewContentMode>(5));
    EXPECT_FLOAT_EQ(node->scaleX(), 1.0f) << "other modes leave the node alone";

    engine::Sprite* sprite = engine::Sprite::create(kDot);
    ASSERT_NE(sprite, nullptr);
    QYImageView::resetSpriteImage(sprite, kWide);
    EXPECT_EQ(sprite->contentSize(), engine::Size(200, 100));
    // The picture cannot be loaded, so the sprite keeps the one it has.
    QYImageView::resetSpriteImage(sprite, "no_such_picture.png");
    EXPECT_EQ(sprite->contentSize(), engine::Size(200, 100));
    QYImageView::resetSpriteImage(nullptr, kWide);  // nothing happens
}

TEST_F(QYImageViewTest, FullScreenNinePatchTakesItsCapFromFractions) {
    // The numbers are chosen so that the visible area is narrower than the design. Matching the
    // heights gives 1920 / 2730.6667 = 0.703125, so the frame shows 1080 / 0.703125 = 1536 of the
    // 2048 design units, with (2048 - 1536) / 2 = 256 hidden on each side.
    engine::View::shared().setFrameSize(1080, 1920);
    engine::View::shared().setDesignSize(2048, 2730.6667f);
    // Cleared after the sizes are set, so that the visible area is worked out from them and not
    // from earlier ones.
    VisibleArea::resetForTests();
    struct Row {
        const char* name;
        // Origin and size are fractions of the picture: 0.4 x 200 = 80 and 0.6 x 100 = 60, with a
        // cap of 20 x 10. In the second row 0.001 x 100 gives a height of 0.1, which is below one
        // point and becomes 1.
        engine::Rect fractions;
        engine::Rect cap;
    } rows[] = {
        {"message box fractions", engine::Rect(0.4f, 0.6f, 0.1f, 0.1f), engine::Rect(80, 60, 20, 10)},
        {"a sliver is raised to one point", engine::Rect(0, 0.5f, 1, 0.001f), engine::Rect(0, 50, 200, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::NinePatchSprite* patch = QYImageView::getFullScale9Node(kWide, engine::Size(1536, 900), row.fractions);
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->rect(), engine::Rect(0, 0, 200, 100));
        // Compared with a tolerance, because fractions such as 0.4 have no exact float value.
        EXPECT_NEAR(patch->capRect().origin.x, row.cap.origin.x, 1e-3);
        EXPECT_NEAR(patch->capRect().origin.y, row.cap.origin.y, 1e-3);
        EXPECT_NEAR(patch->capRect().size.width, row.cap.size.width, 1e-3);
        EXPECT_NEAR(patch->capRect().size.height, row.cap.size.height, 1e-3);
        EXPECT_EQ(patch->anchorPoint(), engine::Point(0, 0));
        // With the anchor at (0, 0) the position is the lower left corner, so the patch starts at
        // the left edge of the visible area, not of the design.
        EXPECT_NEAR(patch->position().x, 256, 0.01);
        EXPECT_NEAR(patch->position().y, 0, 0.01);
        EXPECT_EQ(patch->preferredSize(), engine::Size(1536, 900));
    }
    EXPECT_EQ(QYImageView::getFullScale9Node("no_such_picture.png", engine::Size(1, 1), engine::Rect(0, 0, 1, 1)),
              nullptr);
}

TEST_F(QYImageViewTest, PointInNodeIncludesEveryEdge) {
    // A 200 x 100 node at (100, 50), scale 0.5, anchor in the middle: its box is (50, 25) 100 x 50.
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(200, 100));
    node->setAnchorPoint(engine::Point(0.5f, 0.5f));
    node->setPosition(100, 50);
    node->setScale(0.5f);
    EXPECT_EQ(QYImageView::getNodeRect(node), engine::Rect(50, 25, 100, 50));
    struct Row {
        const char* name;
        // Both ends of each axis count as inside: x from 50 to 150 and y from 25 to 75. The
        // outside rows miss by 0.01, which a float still tells apart from the edge at these
        // values.
        engine::Point p;
        bool inside;
    } rows[] = {
        {"left edge", {50, 40}, true},
        {"right edge", {150, 40}, true},
        {"bottom edge", {100, 25}, true},
        {"top edge", {100, 75}, true},
        {"bottom-left corner", {50, 25}, true},
        {"top-right corner", {150, 75}, true},
        {"centre", {100, 50}, true},
        {"just past the right edge", {150.01f, 40}, false},
        {"just below the bottom edge", {100, 24.99f}, false},
        {"just left of the left edge", {49.99f, 40}, false},
        {"just above the top edge", {100, 75.01f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QYImageView::isPointInNode(row.p, node, 0), row.inside);
    }
    // The point tested next is the centre, which was inside a moment ago, so only the hiding can
    // make the answer false.
    node->setVisible(false);
    EXPECT_FALSE(QYImageView::isPointInNode(engine::Point(100, 50), node, 0)) << "a hidden node";
    // A null node contains no point and has an empty rectangle, so callers may pass one without
    // checking first.
    EXPECT_FALSE(QYImageView::isPointInNode(engine::Point(0, 0), nullptr, 0));
    EXPECT_EQ(QYImageView::getNodeRect(nullptr), engine::Rect::zero);
}

}  // namespace
