/*
 * Node trees are rendered into images and single pixels are compared with colours worked out from
 * the layout. One shared scene goes through three routes: rendered directly, drawn into a
 * RenderTarget and saved to a file, and run by the Director and shown through a scaled viewport.
 * The direct route is also compared with a stored reference picture. World y grows upwards while
 * image rows grow downwards, so each probe of a world point turns its y round. The other tests use
 * small trees for drawing order, nine-patches, and the alignment and clipping of labels.
 */
#include "engine/BitmapFontLabel.h"
#include "engine/CharMapLabel.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NinePatchSprite.h"
#include "engine/RenderTarget.h"
#include "engine/Renderer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/View.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/TempDir.h"
#include "support/VisualFixture.h"

namespace {

using engine::Color3;
using engine::Color4;
using engine::Image;
using engine::Point;
using engine::Rect;
using engine::Size;

const std::string kGolden = std::string(TOVARINE_SOURCE_DIR) + "/tests/fixtures/render/golden_scene.png";
// Used both to build the scene and in the checks, so the two stay in step.
const Color3 kBackground(40, 40, 60);

class RenderTest : public testsupport::VisualTest {};

// Pixel at world point (x, y) of an image showing the world (0, 0, w, h) one unit per pixel.
const unsigned char* at(const Image& image, float x, float y) {
    // In an image 300 high, y 225 lies in row 300 - 1 - 225 = 74. Fractions are cut off, and the
    // point must be inside the image because nothing here checks it.
    return image.pixel(static_cast<int>(x), image.height - 1 - static_cast<int>(y));
}

::testing::AssertionResult isColor(const Image& image, float x, float y, int r, int g, int b, int tolerance = 6) {
    // The tolerance applies to each colour channel on its own. Alpha is printed in the failure
    // message but not compared.
    const unsigned char* p = at(image, x, y);
    if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") found (" << int(p[0]) << ", " << int(p[1])
                                         << ", " << int(p[2]) << ", " << int(p[3]) << "), wanted (" << r << ", " << g
                                         << ", " << b << ")";
}

// The golden scene, 400 x 300: a dark background; the 200 x 100 red|blue picture at half size
// centred at (80, 230); the label 画蛇添足 in yellow centred at (200, 150); a 120 x 100 scroll
// view at (250, 20) whose container holds red, green and blue bands of 100 each and a white bar
// 300 wide that reaches out of the view on both sides, scrolled to show the green band.
engine::Node* goldenScene() {
    engine::ColorLayer* root = engine::ColorLayer::create(Color4(kBackground.r, kBackground.g, kBackground.b, 255), 400, 300);
    engine::Sprite* sprite = engine::Sprite::create("rect_200x100.png");
    // Dividing by the actual content size fixes the result at 100 units wide, whatever size the
    // picture reports. The one factor serves both axes, so the height follows in proportion.
    sprite->setScale(100 / sprite->contentSize().width);  // 100 x 50 at any content scale
    sprite->setPosition(Point(80, 230));
    root->addChild(sprite);
    engine::TextLabel* label = engine::TextLabel::create("画蛇添足", "Heiti SC", 40);
    label->setColor(Color3(255, 220, 0));
    label->setPosition(Point(200, 150));
    // Tag 7 is how the golden test finds the label again.
    root->addChild(label, 1, 7);
    engine::ScrollView* scroll = engine::ScrollView::create(Size(120, 100));
    scroll->setPosition(Point(250, 20));
    scroll->setContentSize(Size(120, 300));
    const Color4 bands[] = {Color4(255, 0, 0, 255), Color4(0, 200, 0, 255), Color4(0, 0, 255, 255)};
    // The bands lie at container heights 0, 100 and 200, from red at the bottom to blue at the
    // top.
    for (int i = 0; i < 3; ++i) {
        engine::ColorLayer* band = engine::ColorLayer::create(bands[i], 120, 100);
        band->setPosition(Point(0, 100.0f * i));
        scroll->addChild(band);
    }
    engine::Sprite* bar = engine::Sprite::create("one_1x1.png");
    // The factors make the bar 300 x 20 units. Centred at (60, 150) in the container it covers x
    // -90 to 210, well past both sides of the 120-wide view.
    bar->setScale(300 / bar->contentSize().width, 20 / bar->contentSize().height);
    bar->setPosition(Point(60, 150));
    scroll->addChild(bar, 5);
    // Moves the container down by 100, which brings the green band to 0..100 in the view and so to
    // 20..120 in the world. The bar's centre goes from 150 to 50 in the view, which is world y 70,
    // where the probes look for it.
    scroll->setOffset(Point(0, -100));
    root->addChild(scroll, 2);
    return root;
}

TEST_F(RenderTest, GoldenSceneShowsSpriteLabelAndClippedScrollView) {
    engine::Node* scene = goldenScene();
    Image image = engine::renderer::renderNode(scene, Rect(0, 0, 400, 300), 400, 300);
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 300);

    // The sprite: red left half, blue right half, its half-transparent top band over the background.
    EXPECT_TRUE(isColor(image, 60, 225, 255, 0, 0));
    // At half size and centred at (80, 230), the sprite covers x 30 to 130 and y 205 to 255, with
    // the colours meeting at x 80. The probes at x 60 and 100 therefore lie one in each half, and
    // x 20 is just outside.
    EXPECT_TRUE(isColor(image, 100, 225, 0, 0, 255));
    // Red at half coverage over the background (40, 40, 60) gives about (147, 20, 30). The wider
    // tolerance allows for rounding in the blend.
    EXPECT_TRUE(isColor(image, 60, 252, (255 + 40) / 2, 20, 30, 8));
    EXPECT_TRUE(isColor(image, 20, 225, kBackground.r, kBackground.g, kBackground.b));  // left of the sprite
    // The label: yellow ink inside its box and none outside.
    engine::TextLabel* label = static_cast<engine::TextLabel*>(scene->childByTag(7));
    // The box is in the coordinates of the parent. That is the root, which lies at the world
    // origin, so the box can be compared with image points directly.
    Rect box = label->boundingBox();
    int inside = 0, outside = 0;
    for (int y = 0; y < 300; ++y) {
        // The search stops at x 240, short of the scroll view that begins at 250, so the view's
        // contents cannot be taken for ink.
        for (int x = 0; x < 240; ++x) {
            const unsigned char* p = at(image, x, y);
            // The label colour (255, 220, 0) passes with room to spare. Edge pixels that are
            // mostly background fall below the limits and count neither as inside nor as outside.
            bool yellow = p[0] > 200 && p[1] > 170 && p[2] < 80;
            if (!yellow) continue;
            // The half unit tests the centre of the pixel instead of its corner.
            if (box.containsPoint(Point(x + 0.5f, y + 0.5f))) ++inside;
            else ++outside;
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
    // The scroll view: the green band fills the view, the blue band above it is clipped away,
    // the white bar shows only inside the view.
    EXPECT_TRUE(isColor(image, 260, 30, 0, 200, 0));
    // Close to the upper right corner of the view, which ends at x 370 and y 120, to show that the
    // green fills all of it.
    EXPECT_TRUE(isColor(image, 360, 110, 0, 200, 0));
    // Without clipping the blue band would cover world y 120 to 220 and be seen here.
    EXPECT_TRUE(isColor(image, 300, 150, kBackground.r, kBackground.g, kBackground.b));
    EXPECT_TRUE(isColor(image, 300, 70, 255, 255, 255));
    // This probe and the next lie 10 units outside the left and right edges of the view. The bar
    // itself runs from world x 160 to 460, so without clipping both would be white.
    EXPECT_TRUE(isColor(image, 240, 70, kBackground.r, kBackground.g, kBackground.b));
    EXPECT_TRUE(isColor(image, 380, 70, kBackground.r, kBackground.g, kBackground.b));

    // With the variable set, the reference is replaced by the current picture and then read back
    // below, so in that run the comparison agrees by construction. Only the colour probes above
    // judge such a picture.
    if (std::getenv("TOVARINE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(engine::writeImageFile(kGolden, image, engine::ImageFormat::Png));
    }
    Image golden;
    ASSERT_TRUE(engine::readImageFile(kGolden, golden)) << "reference picture " << kGolden;
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    // Text edges may differ a little between font library versions.
    long total = 0;
    // Two limits work together: the mean difference catches a slight change over the whole
    // picture, and this count catches a strong change in a small place that the mean would hide.
    int far = 0;
    // The loop runs over 400 * 300 * 4 = 480000 bytes, alpha included. Both pictures must have the
    // same size for the index to fit, hence the assertions on width and height before it.
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        int d = std::abs(image.rgba[i] - golden.rgba[i]);
        total += d;
        if (d > 64) ++far;
    }
    EXPECT_LT(static_cast<double>(total) / image.rgba.size(), 1.0);
    EXPECT_LT(far, 400);  // under 0.1% of the channels
}

TEST_F(RenderTest, OrderVisibilityOpacityAndTransforms) {
    struct Row {
        const char* name;
        // Runs after the sprite has been added to the root, so a row may change the sprite or
        // rearrange the tree. A plain function pointer is enough because the lambdas capture
        // nothing.
        void (*setup)(engine::Node* root, engine::Sprite* sprite);
        Point probe;
        Color3 expected;
    };
    // The untouched sprite fills the 200 x 100 root with red on the left, so the probe at (60, 50)
    // tells most cases apart. A quarter turn clockwise takes the left side to the top, so that row
    // looks above the centre instead. Rows that expect black expect nothing to be drawn.
    const Row rows[] = {
        {"plain: red at the left", [](engine::Node*, engine::Sprite*) {}, Point(60, 50), Color3(255, 0, 0)},
        {"hidden skips the subtree", [](engine::Node*, engine::Sprite* s) { s->setVisible(false); }, Point(60, 50),
         Color3(0, 0, 0)},
        {"opacity 0 draws nothing", [](engine::Node*, engine::Sprite* s) { s->setOpacity(0); }, Point(60, 50),
         Color3(0, 0, 0)},
        {"half opacity blends", [](engine::Node*, engine::Sprite* s) { s->setOpacity(128); }, Point(60, 50),
         Color3(128, 0, 0)},
        {"a colour is not drawn on a picture", [](engine::Node*, engine::Sprite* s) { s->setColor(Color3(0, 255, 0)); },
         Point(60, 50), Color3(255, 0, 0)},
        {"rotated a quarter turn clockwise: red on top",
         [](engine::Node*, engine::Sprite* s) { s->setRotation(90); }, Point(100, 80), Color3(255, 0, 0)},
        {"scaled by -1 in x: blue at the left", [](engine::Node*, engine::Sprite* s) { s->setScaleX(-1); },
         Point(60, 50), Color3(0, 0, 255)},
        {"a child with z < 0 goes under its parent's fill",
         [](engine::Node* root, engine::Sprite* s) {
             // Removing the sprite drops the reference held by its parent, so one is held here
             // until the cover has taken the sprite over.
             s->retain();
             root->removeChild(s, false);
             engine::ColorLayer* cover = engine::ColorLayer::create(Color4(0, 0, 90, 255), 200, 100);
             // The negative z puts the sprite beneath the cover's own fill, and the opaque dark
             // blue then hides the red.
             cover->addChild(s, -1);
             s->setPosition(Point(100, 50));
             s->release();
             root->addChild(cover);
         },
         Point(60, 50), Color3(0, 0, 90)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Node* root = engine::Node::create();
        root->setContentSize(Size(200, 100));
        engine::Sprite* s = engine::Sprite::create("rect_200x100.png");
        s->setPosition(Point(100, 50));
        root->addChild(s);
        row.setup(root, s);
        Image image = engine::renderer::renderNode(root, Rect(0, 0, 200, 100), 200, 100);
        // At half opacity the pixel (255, 0, 0, 128) comes to 255 * 128 / 255 = 128 below. Where
        // nothing was drawn the alpha is 0, which gives black whatever the colour bytes hold.
        const unsigned char* p = at(image, row.probe.x, row.probe.y);
        // Premultiplied over transparent: compare colour times alpha.
        int r = p[0] * p[3] / 255, g = p[1] * p[3] / 255, b = p[2] * p[3] / 255;
        EXPECT_NEAR(r, row.expected.r, 6);
        EXPECT_NEAR(g, row.expected.g, 6);
        EXPECT_NEAR(b, row.expected.b, 6);
    }
}

// The red|blue picture as a nine-patch 400 x 100 from the origin, its cap (80, 20, 20, 60).
engine::NinePatchSprite* stretchedRedBlue() {
    // The cap leaves fixed margins of 80 on the left, 200 - 80 - 20 = 100 on the right, and 20 at
    // the top and bottom. At a width of 400 the middle column grows from 20 to 220 units and
    // covers x 80 to 300.
    engine::NinePatchSprite* n =
        engine::NinePatchSprite::create("rect_200x100.png", Rect(0, 0, 200, 100), Rect(80, 20, 20, 60));
    // The null goes back to the caller, where the test stops on it with an assertion.
    if (n == nullptr) return nullptr;
    // With the anchor at zero the node's position is its lower left corner, so the patch fills the
    // render area from the origin.
    n->setAnchorPoint(Point::zero);
    n->setPreferredSize(Size(400, 100));
    return n;
}

TEST_F(RenderTest, NinePatchStretchesOnlyItsCentreAndLabelsUseTheirColour) {
    // Red up to x 80, the red cap stretched, the 100-wide blue right part kept.
    engine::NinePatchSprite* n = stretchedRedBlue();
    ASSERT_NE(n, nullptr);
    Image image = engine::renderer::renderNode(n, Rect(0, 0, 400, 100), 400, 100);
    EXPECT_TRUE(isColor(image, 40, 50, 255, 0, 0));
    // In the picture red ends at x 100, which is also where the cap ends. The stretched middle is
    // therefore all red, and blue begins only at x 300: 290 is still red and 310 is blue. Scaling
    // the whole picture evenly would turn blue at x 200.
    EXPECT_TRUE(isColor(image, 290, 50, 255, 0, 0));
    EXPECT_TRUE(isColor(image, 310, 50, 0, 0, 255));

    engine::Node* root = engine::Node::create();
    engine::BitmapFontLabel* digits = engine::BitmapFontLabel::create("w", "block.fnt");
    ASSERT_NE(digits, nullptr);
    digits->setAnchorPoint(Point::zero);
    digits->setColor(Color3(255, 0, 0));
    root->addChild(digits);
    // Cells are 20 x 30 and begin with '0', so '9' is cell 9, which starts at x 180 of the
    // 200-wide picture.
    engine::CharMapLabel* map = engine::CharMapLabel::create("9", "digits_200x30.png", 20, 30, '0');
    ASSERT_NE(map, nullptr);
    map->setAnchorPoint(Point::zero);
    // Places the second label clear of the first, so the probe at x 50 falls 10 units into its
    // cell.
    map->setPosition(Point(40, 0));
    map->setColor(Color3(0, 255, 0));
    root->addChild(map);
    Image labels = engine::renderer::renderNode(root, Rect(0, 0, 80, 40), 80, 40);
    // The 'w' glyph: a block 14 wide from x 1, rows 4..24 of the 28-high line (y down).
    EXPECT_TRUE(isColor(labels, 5, 14, 255, 0, 0));
    // Only the alpha is compared, as the colour of an empty pixel says nothing.
    EXPECT_EQ(at(labels, 5, 26)[3], 0);  // above the glyph's block
    // '9': cell 9 is white over its first 20 pixels, tinted green.
    EXPECT_TRUE(isColor(labels, 50, 15, 0, 255, 0));
}

TEST_F(RenderTest, NinePatchShownAtAFractionalScaleHasNoSeamsBetweenItsSlices) {
    // The slices meet at x 80 and 300 and y 20 and 80 (node units), shown at 0.7025 pixel a
    // unit from a fractional position: between fractional pixels. The picture is opaque but for
    // a half-transparent part (alpha 128): no other coverage may appear along the joins.
    engine::NinePatchSprite* n = stretchedRedBlue();
    ASSERT_NE(n, nullptr);
    // The shift puts the joins between pixels. The join at x 80 lands at 80.3 * 0.7025, about
    // 56.4, and the one at y 20 at 20.45 * 0.71, about 14.5. On whole pixels a seam might not
    // show.
    n->setPosition(Point(0.3f, 0.45f));
    Image image = engine::renderer::renderNode(n, Rect(0, 0, 400, 100), 281, 71);
    std::map<int, int> others;  // alpha -> pixels
    // Two pixels on each side are left out, because the outer edge of the shifted patch covers its
    // pixels only in part and may have other alpha values there.
    for (int y = 2; y < image.height - 2; ++y) {
        for (int x = 2; x < image.width - 2; ++x) {
            const int alpha = image.pixel(x, y)[3];
            if (alpha != 255 && alpha != 128) ++others[alpha];
        }
    }
    EXPECT_TRUE(others.empty()) << others.size() << " other coverages inside the patch, such as "
                                << (others.empty() ? 0 : others.begin()->second) << " pixels of alpha "
                                << (others.empty() ? 0 : others.begin()->first);
}

// Adds a writable directory of its own to the visual set-up. Pictures are saved there under
// relative names and read back by full path, and since it starts empty for each test, its files
// can be counted.
class RenderTargetTest : public testsupport::VisualTest {
protected:
    void SetUp() override {
        VisualTest::SetUp();
        engine::FileUtils::shared().setWritablePath(dir.path());
    }
    testsupport::TempDir dir;
};

TEST_F(RenderTargetTest, SavedPicturesReadBackAtTheContentScale) {
    struct Row {
        const char* name;
        float scale;
        engine::RenderTarget::Format format;
        const char* file;
        int width, height;
    };
    const Row rows[] = {
        {"png at 1", 1, engine::RenderTarget::PNG, "shot.png", 400, 300},
        {"jpeg at 0.5", 0.5f, engine::RenderTarget::JPEG, "screenshot.jpg", 200, 150},
        {"jpeg at 0.25", 0.25f, engine::RenderTarget::JPEG, "small.jpg", 100, 75},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the scene and the target are made, so that both are built at this scale.
        engine::Texture::setContentScale(row.scale);
        engine::Node* scene = goldenScene();
        engine::RenderTarget* rt = engine::RenderTarget::create(400, 300);
        ASSERT_NE(rt, nullptr);
        // The centre of a 400 x 300 target. Its area then covers the scene from the origin, and
        // the probes can use the scene's own coordinates.
        rt->setPosition(Point(200, 150));
        rt->begin();
        rt->draw(scene);
        rt->end();
        ASSERT_TRUE(rt->save(row.file, row.format));
        Image back;
        ASSERT_TRUE(engine::readImageFile(dir / row.file, back));
        EXPECT_EQ(back.width, row.width);
        EXPECT_EQ(back.height, row.height);
        // JPEG is lossy and strays most near sharp edges, so it gets a wide margin; PNG keeps the
        // tight one.
        int tol = row.format == engine::RenderTarget::JPEG ? 40 : 6;
        auto probe = [&](float x, float y, int r, int g, int b) {
            const unsigned char* p = back.pixel(static_cast<int>(x * row.scale),
                                                back.height - 1 - static_cast<int>(y * row.scale));
            EXPECT_NEAR(p[0], r, tol) << x << "," << y;
            EXPECT_NEAR(p[1], g, tol) << x << "," << y;
            EXPECT_NEAR(p[2], b, tol) << x << "," << y;
        };
        probe(60, 225, 255, 0, 0);
        probe(300, 50, 0, 200, 0);
        probe(300, 150, kBackground.r, kBackground.g, kBackground.b);
        const std::vector<std::string> calls = {"create 400x300", "begin", "draw", "end",
                                                std::string("save ") + row.file +
                                                    (row.format == engine::RenderTarget::JPEG ? " jpeg ok" : " png ok")};
        // The whole list is compared, so a missing, repeated or reordered call fails as well as a
        // wrong file name or format.
        EXPECT_EQ(rt->calls(), calls);
    }
}

TEST_F(RenderTargetTest, BadTargetsAndFailedSavesLeaveNothingBehind) {
    engine::LogCapture capture;
    EXPECT_EQ(engine::RenderTarget::create(0, 300), nullptr);
    EXPECT_EQ(engine::RenderTarget::create(400, -1), nullptr);
    EXPECT_TRUE(capture.contains("RenderTarget: cannot make a target"));

    engine::RenderTarget* rt = engine::RenderTarget::create(40, 30);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(Point(20, 15));
    rt->draw(goldenScene());  // outside begin/end: ignored
    EXPECT_TRUE(capture.contains("outside begin/end"));
    // Alpha 0 shows that the ignored draw left the target empty; the scene would have put its
    // opaque background there.
    EXPECT_EQ(rt->image().pixel(5, 5)[3], 0);

    struct Row {
        const char* name;
        bool inject;
        const char* file;
    };
    const Row rows[] = {
        {"injected failure", true, "screenshot.jpg"},
        {"missing directory", false, "no/such/dir/screenshot.jpg"},
        {"no name", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Affects the next save only, so the rows after it fail for their own reasons.
        if (row.inject) rt->failNextSave();
        EXPECT_FALSE(rt->save(row.file, engine::RenderTarget::JPEG));
        EXPECT_FALSE(testsupport::fileExists(dir / "screenshot.jpg"));
        EXPECT_FALSE(testsupport::fileExists(dir / "no"));
    }
    // A failure leaves an earlier picture as it was, and the next save works again.
    ASSERT_TRUE(rt->save("screenshot.jpg", engine::RenderTarget::JPEG));
    // The whole file is kept for comparison, because a failed save must not even shorten or partly
    // rewrite the earlier picture.
    std::string before = testsupport::readAll(dir / "screenshot.jpg");
    rt->failNextSave();
    EXPECT_FALSE(rt->save("screenshot.jpg", engine::RenderTarget::JPEG));
    EXPECT_EQ(testsupport::readAll(dir / "screenshot.jpg"), before);
    EXPECT_TRUE(rt->save("screenshot.jpg", engine::RenderTarget::PNG));
    int files = 0;
    // The successful saves all used one name, so a single entry is expected. A leftover temporary
    // file or a directory made for the failed path would raise the number.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);  // no temporary file left over
}

TEST_F(RenderTest, FrameOfTheRunningSceneThroughTheNoBorderViewport) {
    testsupport::TempDir dir;
    engine::Director& director = engine::Director::shared();
    // The director and the view are shared by the whole process, so both are cleared first and
    // again at the end. Otherwise a scene or viewport could pass from one test to another.
    director.resetForTests();
    engine::View::shared().resetForTests();
    engine::LogCapture capture;
    // Asked for before there is a view or a running scene, so the call has to fail and say why.
    EXPECT_FALSE(engine::renderFrameTo(dir / "frame.png"));
    EXPECT_TRUE(capture.contains("renderFrameTo: no frame"));

    // A 200 x 200 frame over a 400 x 300 design: scale 2/3, the visible 300 x 300 in the middle.
    engine::View::shared().setFrameSize(200, 200);
    // NoBorder takes the larger of 200 / 400 and 200 / 300, so that the frame is filled. At 2/3
    // the frame shows 200 / (2/3) = 300 design units across, which cuts 50 from each side of the
    // 400.
    engine::View::shared().setDesignSize(400, 300, engine::NoBorder);
    director.setView(&engine::View::shared());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(goldenScene());
    director.run(scene);
    director.tick(1.0f / 60);
    ASSERT_TRUE(engine::renderFrameTo(dir / "frame.png"));
    Image frame;
    ASSERT_TRUE(engine::readImageFile(dir / "frame.png", frame));
    EXPECT_EQ(frame.width, 200);
    EXPECT_EQ(frame.height, 200);
    // Follows the same scale and margin: design (60, 225) goes to column (60 - 50) * 2 / 3 = 6 and
    // row 199 - 150 = 49.
    auto probe = [&](float x, float y, int r, int g, int b) {
        // design x 50..350 -> pixels 0..200
        const unsigned char* p =
            frame.pixel(static_cast<int>((x - 50) * 2 / 3), 199 - static_cast<int>(y * 2 / 3));
        EXPECT_NEAR(p[0], r, 8) << x << "," << y;
        EXPECT_NEAR(p[1], g, 8) << x << "," << y;
        EXPECT_NEAR(p[2], b, 8) << x << "," << y;
    };
    probe(60, 225, 255, 0, 0);
    probe(300, 50, 0, 200, 0);
    probe(300, 150, kBackground.r, kBackground.g, kBackground.b);
    // The frame itself exists by now, so the missing directory is what makes this call fail.
    EXPECT_FALSE(engine::renderFrameTo(dir / "missing/frame.png"));
    director.resetForTests();
    engine::View::shared().resetForTests();
}

}  // namespace

namespace {

TEST_F(RenderTest, LabelTextIsAlignedInsideItsBoxAndClipped) {
    struct Row {
        const char* name;
        engine::TextHAlign h;
        engine::TextVAlign v;
        bool inkLeft;  // ink starts in the left third, else ends in the right third
        bool inkTop;   // ink starts in the top third, else ends in the bottom third
    };
    const Row rows[] = {
        {"left top", engine::TextHAlign::Left, engine::TextVAlign::Top, true, true},
        {"right top", engine::TextHAlign::Right, engine::TextVAlign::Top, false, true},
        {"left bottom", engine::TextHAlign::Left, engine::TextVAlign::Bottom, true, false},
        {"right bottom", engine::TextHAlign::Right, engine::TextVAlign::Bottom, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The box of 300 x 150 is much larger than two ideographs of 40, so the alignment decides
        // where the ink lies.
        engine::TextLabel* label = engine::TextLabel::create("画蛇", "Heiti SC", 40, Size(300, 150), row.h, row.v);
        label->setAnchorPoint(Point::zero);
        Image image = engine::renderer::renderNode(label, Rect(0, 0, 300, 150), 300, 150);
        // The limits start the wrong way round, so the first ink pixel replaces all four; a maxX
        // still at -1 means that none was found.
        int minX = 300, maxX = -1, minY = 150, maxY = -1;  // image rows, y down
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 300; ++x) {
                if (image.pixel(x, y)[3] < 128) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        // Stops here because the limits mean nothing without ink.
        ASSERT_GE(maxX, 0) << "no ink";
        EXPECT_LE(maxX - minX, 82);  // two ideographs of 40
        // Centred text would fail either way: 80 wide in 300 it would run from about 110 to 190,
        // neither starting before 100 nor ending after 200. The test on the rows works the same
        // way with thirds of 150.
        if (row.inkLeft) EXPECT_LT(minX, 100); else EXPECT_GT(maxX, 200);
        if (row.inkTop) EXPECT_LT(minY, 50); else EXPECT_GT(maxY, 100);
    }
    // A box too small for its text clips it: nothing is drawn outside the box.
    engine::TextLabel* clipped =
        engine::TextLabel::create("画蛇添足画蛇添足", "Heiti SC", 40, Size(100, 40), engine::TextHAlign::Left);
    clipped->setAnchorPoint(Point::zero);
    clipped->setPosition(Point(50, 50));
    engine::Node* root = engine::Node::create();
    root->addChild(clipped);
    Image image = engine::renderer::renderNode(root, Rect(0, 0, 200, 200), 200, 200);
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The limit is lower than in the alignment test, so that even faint ink beyond the
            // edge of the box is noticed.
            if (image.pixel(x, y)[3] < 32) continue;
            // The box stands at (50, 50) and is 100 x 40, so it covers columns 50 to 149 and world
            // y 50 to 89. Image row y is world row 199 - y.
            bool in = x >= 50 && x < 150 && (199 - y) >= 50 && (199 - y) < 90;
            (in ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

}  // namespace
