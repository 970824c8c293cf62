// The visible rectangle of the design area for a table of frames, read once and kept.

#include <gtest/gtest.h>

#include "base/VisibleArea.h"
#include "engine/Testing.h"
#include "engine/View.h"

namespace {

// Sets a frame and a design size on the shared view, then checks the rectangle, corners and centre
// that VisibleArea derives from them. VisibleArea keeps its first non-empty answer, so a test must
// set up the view before asking and reset the kept answer before trying another frame. The
// tolerance absorbs table values rounded to two decimals, such as 2730.67 for 2730.666...
constexpr float kNear = 0.01f;

class VisibleAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The view and the kept rectangle are shared by the whole program, so both are cleared
        // before each test.
        engine::testing::resetAll();
        VisibleArea::resetForTests();
    }
    void TearDown() override { VisibleArea::resetForTests(); }

    // The design size the launch sets for a portrait frame: 1536 r x 2048 r, r = (h / w) * 3 / 4.
    static void showPortraitFrame(float w, float h) {
        engine::View& view = engine::View::shared();
        view.setFrameSize(w, h);
        // For 1080x1920, r is 1.3333 and the design size becomes 2048 x 2730.67.
        float r = (h / w) * 3.0f / 4.0f;
        view.setDesignSize(1536 * r, 2048 * r);
    }
};

TEST_F(VisibleAreaTest, CornersAndCentreFollowTheFrame) {
    // On that phone the 1536-wide visible part is centred in the 2048-wide design, so x = (2048 -
    // 1536) / 2 = 256. For the square, r is 0.75, the design is 1152 x 1536 and y = (1536 - 1152)
    // / 2 = 192.
    struct Row {
        const char* name;
        float frameW, frameH;
        float x, y, w, h;  // the visible rectangle
    } rows[] = {
        {"1080x1920 phone", 1080, 1920, 256, 0, 1536, 2730.67f},
        {"720x1280 phone", 720, 1280, 256, 0, 1536, 2730.67f},
        {"3:4 tablet", 1536, 2048, 0, 0, 1536, 2048},
        {"320x480 phone", 320, 480, 96, 0, 1536, 2304},
        // A squat frame keeps the whole design height but loses width: 1152 x 1152 of 1152 x 1536.
        {"1:1 square", 1000, 1000, 0, 192, 1152, 1152},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the second row would still be answered from the first row's rectangle.
        VisibleArea::resetForTests();
        showPortraitFrame(row.frameW, row.frameH);

        engine::Rect r = VisibleArea::getVisibleRect();
        EXPECT_NEAR(r.origin.x, row.x, kNear);
        EXPECT_NEAR(r.origin.y, row.y, kNear);
        EXPECT_NEAR(r.size.width, row.w, kNear);
        EXPECT_NEAR(r.size.height, row.h, kNear);
        EXPECT_NEAR(VisibleArea::getWidth(), row.w, kNear);
        EXPECT_NEAR(VisibleArea::getHeight(), row.h, kNear);

        // y grows upwards, so the top points add the height to the origin.
        struct Corner {
            const char* name;
            engine::Point got;
            float x, y;
        } corners[] = {
            {"left", VisibleArea::left(), row.x, row.y + row.h / 2},
            {"right", VisibleArea::right(), row.x + row.w, row.y + row.h / 2},
            {"top", VisibleArea::top(), row.x + row.w / 2, row.y + row.h},
            {"bottom", VisibleArea::bottom(), row.x + row.w / 2, row.y},
            {"center", VisibleArea::center(), row.x + row.w / 2, row.y + row.h / 2},
            {"leftTop", VisibleArea::leftTop(), row.x, row.y + row.h},
            {"rightTop", VisibleArea::rightTop(), row.x + row.w, row.y + row.h},
            {"leftBottom", VisibleArea::leftBottom(), row.x, row.y},
            {"rightBottom", VisibleArea::rightBottom(), row.x + row.w, row.y},
        };
        for (const Corner& c : corners) {
            SCOPED_TRACE(c.name);
            EXPECT_NEAR(c.got.x, c.x, kNear);
            EXPECT_NEAR(c.got.y, c.y, kNear);
        }
    }
}

TEST_F(VisibleAreaTest, ThreeByFourFrameGivesTheWholeDesignArea) {
    showPortraitFrame(768, 1024);
    EXPECT_EQ(VisibleArea::leftTop(), engine::Point(0, 2048));
    EXPECT_EQ(VisibleArea::center(), engine::Point(768, 1024));
}

TEST_F(VisibleAreaTest, WidthAsTheFirstCallFillsTheRectangle) {
    showPortraitFrame(1080, 1920);
    EXPECT_NEAR(VisibleArea::getWidth(), 1536, kNear);
    EXPECT_NEAR(VisibleArea::leftBottom().x, 256, kNear);
}

TEST_F(VisibleAreaTest, RectangleIsKeptWhenTheViewChangesLater) {
    showPortraitFrame(1080, 1920);
    EXPECT_NEAR(VisibleArea::getHeight(), 2730.67, kNear);
    // This frame on its own would give height 2048 and x 0, so the old numbers below show that the
    // view was not read again.
    showPortraitFrame(1536, 2048);
    EXPECT_NEAR(VisibleArea::getHeight(), 2730.67, kNear) << "read once per run";
    EXPECT_NEAR(VisibleArea::leftBottom().x, 256, kNear);
}

TEST_F(VisibleAreaTest, EmptyViewIsReadAgainOnceItHasASize) {
    // An empty rectangle is handed back but not kept; otherwise the later call would still return
    // it.
    EXPECT_EQ(VisibleArea::getVisibleRect(), engine::Rect()) << "no frame yet";
    showPortraitFrame(1536, 2048);
    EXPECT_EQ(VisibleArea::getVisibleRect(), engine::Rect(0, 0, 1536, 2048));
}

}  // namespace
