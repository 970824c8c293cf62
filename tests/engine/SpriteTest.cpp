/*
 * Checks sprites, frame animations and nine-patch sprites through the sizes, rectangles and
 * textures they report for fixture pictures; no test here compares drawn pixels. Variants sit in
 * tables, and each row runs under a SCOPED_TRACE so that a failure names its row. The texture
 * content scale and the action manager are shared by the whole process, so a row sets the scale
 * before it creates its sprite, and the fixture resets the manager after each test. Time moves
 * only by explicit update calls.
 */
#include "engine/ActionManager.h"
#include "engine/FrameAnimation.h"
#include "engine/Log.h"
#include "engine/NinePatchSprite.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include "support/VisualFixture.h"

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;

class SpriteTest : public testsupport::VisualTest {
protected:
    void TearDown() override {
        engine::ActionManager::shared().resetForTests();
        VisualTest::TearDown();
    }
};

// `rect` is read only when `withRect` is set, and the two expected sizes only when `made` is true.
// Sizes are in points, which are pixels divided by the scale: 200x100 pixels at 0.25 give 800x400.
struct SpriteRow {
    const char* name;
    const char* file;
    bool withRect;
    Rect rect;
    float scale;
    bool made;
    Size content;
    Rect textureRect;
};

TEST_F(SpriteTest, FactoriesSizeFromThePictureOrTheRectAndFailOnBrokenPictures) {
    const SpriteRow rows[] = {
        {"whole picture", "rect_200x100.png", false, {}, 1, true, {200, 100}, {0, 0, 200, 100}},
        {"whole picture at 0.5", "rect_200x100.png", false, {}, 0.5f, true, {400, 200}, {0, 0, 400, 200}},
        {"a rect sets the size", "rect_200x100.png", true, {10, 20, 30, 40}, 1, true, {30, 40}, {10, 20, 30, 40}},
        {"jpeg at 0.25", "photo_200x100.jpg", false, {}, 0.25f, true, {800, 400}, {0, 0, 800, 400}},
        {"missing", "absent.png", false, {}, 1, false, {}, {}},
        {"missing with rect", "absent.png", true, {0, 0, 5, 5}, 1, false, {}, {}},
        {"corrupt", "corrupt.png", false, {}, 1, false, {}, {}},
    };
    for (const SpriteRow& row : rows) {
        SCOPED_TRACE(row.name);
        // This has to come before create, because the sprite takes its size from the scale in
        // force. The setting is static, so without this line a row would inherit the scale of the
        // row before it.
        engine::Texture::setContentScale(row.scale);
        engine::Sprite* s = row.withRect ? engine::Sprite::create(row.file, row.rect) : engine::Sprite::create(row.file);
        if (!row.made) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->contentSize(), row.content);
        EXPECT_EQ(s->textureRect(), row.textureRect);
        EXPECT_EQ(s->anchorPoint(), Point(0.5f, 0.5f));
    }
}

TEST_F(SpriteTest, TextureRegionAndFramesSetTheContentSize) {
    engine::Sprite* s = engine::Sprite::create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size::zero);
    engine::Texture* wide = engine::TextureCache::shared().load("rect_200x100.png");
    s->setTexture(wide);
    EXPECT_EQ(s->contentSize(), Size(200, 100));
    s->setTextureRegion(Rect(0, 0, 50, 60));
    EXPECT_EQ(s->contentSize(), Size(50, 60));
    // An explicit size wins over the size of the region: 50x60 of the picture is reported as
    // 70x80, while the texture rect stays as it was.
    s->setTextureRegion(Rect(0, 0, 50, 60), false, Size(70, 80));
    EXPECT_EQ(s->contentSize(), Size(70, 80));
    EXPECT_EQ(s->textureRect(), Rect(0, 0, 50, 60));

    engine::SpriteFrame* dot = engine::SpriteFrame::create("one_1x1.png");
    ASSERT_NE(dot, nullptr);
    // A frame replaces texture, region and size together, so the 70x80 set by hand above does not
    // survive it.
    s->showFrame(dot);
    EXPECT_EQ(s->texture(), dot->texture());
    EXPECT_EQ(s->contentSize(), Size(1, 1));
    EXPECT_TRUE(s->isFrameDisplayed(dot));
    EXPECT_EQ(engine::SpriteFrame::create("absent.png"), nullptr);
}

TEST_F(SpriteTest, AnimateFramesStepsThroughFramesAndKeepsOrRestores) {
    struct Row {
        const char* name;
        bool restore;
        // {1, 1} is the picture of the last frame; {30, 40} is the rect the sprite is created
        // with, so the restore must bring back the region's size and not that of the whole 200x100
        // picture.
        Size endSize;
    };
    const Row rows[] = {{"last frame stays", false, {1, 1}}, {"original restored", true, {30, 40}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Sprite* s = engine::Sprite::create("rect_200x100.png", Rect(0, 0, 30, 40));
        ASSERT_NE(s, nullptr);
        engine::FrameAnimation* anim = engine::FrameAnimation::create();
        // Opened before the frames are added, since the message about the absent picture comes
        // from addFrameFile.
        engine::LogCapture capture;
        anim->addFrameFile("photo_200x100.jpg");
        anim->addFrameFile("absent.png");  // skipped
        anim->addFrameFile("rect_200x100.png");
        anim->addFrameFile("one_1x1.png");
        EXPECT_TRUE(capture.contains("absent.png"));
        // Four files go in and three frames come out. A skipped file leaves no gap, so the valid
        // indices are 0 to 2 and 3 is already past the end.
        EXPECT_EQ(anim->frameCount(), 3);
        EXPECT_EQ(anim->frame(3), nullptr);
        EXPECT_EQ(anim->frame(-1), nullptr);
        anim->setFrameDelay(0.1f);
        anim->setRestoreOriginal(row.restore);
        engine::AnimateFrames* action = engine::AnimateFrames::create(anim);
        ASSERT_NE(action, nullptr);
        EXPECT_FLOAT_EQ(action->duration(), 0.3f);
        s->onEnter();  // on the stage: the action runs at once
        s->runAction(action);
        // 0.05 of 0.3 seconds is t = 1/6; times three frames that is 0.5, which falls in frame 0.
        engine::ActionManager::shared().update(0.05f);
        EXPECT_EQ(action->shownFrame(), 0);
        EXPECT_EQ(s->texture()->path(), testsupport::fixturePicturesDir() + "photo_200x100.jpg");
        engine::ActionManager::shared().update(0.05f);  // t = 1/3: the second frame
        EXPECT_EQ(action->shownFrame(), 1);
        EXPECT_EQ(s->contentSize(), Size(200, 100));
        // The total is now 0.35 seconds, past the duration of 0.3, so this one update both
        // finishes the action and takes it off the sprite.
        engine::ActionManager::shared().update(0.25f);
        EXPECT_EQ(s->actionCount(), 0);
        EXPECT_EQ(s->contentSize(), row.endSize);
        s->onExit();
    }
    EXPECT_EQ(engine::AnimateFrames::create(nullptr), nullptr);
}

TEST_F(SpriteTest, NinePatchKeepsCornersAndStretchesTheCentre) {
    // 200 x 100 picture, cap rect from fractions (0.4, 0.6, 0.1, 0.1): (80, 60, 20, 10).
    engine::NinePatchSprite* n =
        engine::NinePatchSprite::create("rect_200x100.png", Rect(0, 0, 200, 100), Rect(80, 60, 20, 10));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->contentSize(), Size(200, 100));
    n->setPreferredSize(Size(1120, 500));
    EXPECT_EQ(n->preferredSize(), Size(1120, 500));
    EXPECT_EQ(n->capRect(), Rect(80, 60, 20, 10));
    // The slices run row by row from the top left: 0 is the top-left corner, 4 the centre and 8
    // the bottom-right corner.
    auto slices = n->slices();
    ASSERT_EQ(slices.size(), 9u);
    // Top-left corner: 80 x 60 of the picture at the top-left of the node (y up).
    EXPECT_EQ(slices[0].source, Rect(0, 0, 80, 60));
    // Source rects count y downwards and dest rects upwards, so the top row starts at 500 - 60 =
    // 440.
    EXPECT_EQ(slices[0].dest, Rect(0, 440, 80, 60));
    // Centre: the cap stretched over what is left.
    EXPECT_EQ(slices[4].source, Rect(80, 60, 20, 10));
    // The fixed borders are 80 on the left, 200 - 80 - 20 = 100 on the right, 60 on top and 100 -
    // 60 - 10 = 30 below. That leaves a centre of 940 x 410 starting at (80, 30).
    EXPECT_EQ(slices[4].dest, Rect(80, 30, 1120 - 80 - 100, 500 - 60 - 30));
    // Bottom-right corner keeps its size.
    EXPECT_EQ(slices[8].source, Rect(100, 70, 100, 30));
    EXPECT_EQ(slices[8].dest, Rect(1020, 0, 100, 30));

    struct Bad {
        const char* name;
        const char* file;
        Rect cap;
    };
    const Bad bad[] = {
        {"missing picture", "absent.png", Rect(0, 50, 200, 1)},
        {"cap thinner than one point", "rect_200x100.png", Rect(0, 50, 200, 0.5f)},
        {"cap outside the rect", "rect_200x100.png", Rect(300, 50, 10, 10)},
    };
    for (const Bad& row : bad) {
        SCOPED_TRACE(row.name);
        engine::LogCapture capture;
        EXPECT_EQ(engine::NinePatchSprite::create(row.file, Rect(0, 0, 200, 100), row.cap), nullptr);
        EXPECT_TRUE(capture.contains("NinePatchSprite"));
    }
    // A one-point row across the whole width (background pictures).
    engine::NinePatchSprite* band =
        engine::NinePatchSprite::create("rect_200x100.png", Rect(0, 0, 200, 100), Rect(0, 50, 200, 1));
    ASSERT_NE(band, nullptr);
    band->setPreferredSize(Size(1536, 2048));
    // The cap is as wide as the picture, so the side columns have no width and the centre starts
    // at x = 0. Above the cap lie 50 points and below it 100 - 50 - 1 = 49, hence y = 49 and a
    // height of 2048 - 99 = 1949.
    EXPECT_EQ(band->slices()[4].dest, Rect(0, 49, 1536, 2048 - 99));
}

}  // namespace
