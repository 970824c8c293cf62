// The table view's picture: a table of plain cells in a 300 x 400 frame with its second row held
// under a finger, checked at known pixels (the cell borders at the row edges, the highlighted
// cell's fill) and against its reference picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/QYTableView.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/Renderer.h"
#include "engine/Testing.h"
#include "engine/View.h"
#include "support/PictureCheck.h"
#include "support/PlainTable.h"
#include "support/ScreenFixture.h"

namespace {

using engine::Point;
using testsupport::PlainTable;

// The director and the view are shared by the whole test program, so what another test left in
// them could reach the picture. Resetting before and after keeps the result independent of the
// test order.
class QYTableViewPictureTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::resetAll(); }
    void TearDown() override { engine::testing::resetAll(); }
};

TEST_F(QYTableViewPictureTest, TableOfPlainCellsWithItsSecondRowHeld) {
    // The frame has the size of the design area, so one design unit is one pixel and the probes
    // need no scaling.
    const testsupport::FrameSize frame{300, 400};
    engine::Director& director = engine::Director::shared();
    engine::View::shared().setFrameSize(frame.width, frame.height);
    engine::View::shared().setDesignSize(300, 400, engine::NoBorder);
    director.setView(&engine::View::shared());
    engine::Scene* scene = engine::Scene::create();
    PlainTable source(200);
    QYTableView* table = QYTableView::create(&source, engine::Size(300, 400), engine::ScrollView::Vertical);
    table->setDelegate(&source);
    scene->addChild(table);
    director.run(scene);
    director.tick(1.0f / 60);
    // Cell 0 lies at the bottom of the content, so the highest index in use is the row at the top.
    const unsigned top = table->usedIndexes().back();
    auto touch = engine::RefPtr<engine::Touch>::adopt(new engine::Touch(1, Point(150, 250)));  // 300 down to 220
    // The touch is not ended before the picture is drawn; this is what keeps the second row
    // highlighted.
    ASSERT_TRUE(table->touchBegan(touch.get()));

    std::filesystem::create_directories(testsupport::screenPicturesDir());
    const std::string path = testsupport::screenPicturesDir() + "table-view-second-row-held-" + frame.name() + ".png";
    ASSERT_TRUE(engine::renderFrameTo(path));
    engine::Image picture;
    ASSERT_TRUE(engine::readImageFile(path, picture));
    ASSERT_EQ(picture.width, frame.width);
    ASSERT_EQ(picture.height, frame.height);
    // Design y up, image y down. Rows from the top: 100 units (top), 80, 120, 100.
    struct Probe {
        int x, designY;
        int r, g, b;
        const char* what;
    } probes[] = {
        {150, 350, 200, 220, 255, "the top cell's fill"},
        {0, 350, 40, 40, 40, "the top cell's left border"},
        {150, 399, 40, 40, 40, "the top cell's top border"},
        {150, 301, 40, 40, 40, "the border between the first two rows"},
        {150, 298, 40, 40, 40, "the border between the first two rows"},
        {150, 260, 255, 230, 0, "the highlighted cell"},
        {150, 150, 200, 220, 255, "the third cell's fill"},
        {150, 221, 40, 40, 40, "the highlighted cell's bottom border"},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        // Turns the design height into an image row: 399 becomes row 0 and 350 becomes row 49.
        const unsigned char* p = picture.pixel(probe.x, frame.height - 1 - probe.designY);
        EXPECT_NEAR(p[0], probe.r, 6) << "at " << probe.x << "," << probe.designY;
        EXPECT_NEAR(p[1], probe.g, 6);
        EXPECT_NEAR(p[2], probe.b, 6);
    }
    // A cell's position is its place in the content; adding the offset gives its place in the
    // view. The second row's lower edge is at 400 - 100 - 80 = 220.
    EXPECT_EQ(table->cellAtIndex(top - 1)->position().y + table->offset().y, 220);
    EXPECT_PICTURE_MATCHES(path);

    // source is a local of this body and is gone before TearDown runs, so the touch and the
    // running scene are dealt with here, while the table's data source and delegate still exist.
    table->touchCancelled(touch.get());
    director.resetForTests();
    engine::View::shared().resetForTests();
}

}  // namespace
