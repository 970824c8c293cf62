// The screen fixture's own rules: which nodes a tap by text or tag finds (visible, on screen,
// touchable, exactly one), and how a screen's picture is compared with its reference.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodeFinder.h"
#include "base/VisibleArea.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace basetest {
namespace {

using testsupport::ScreenFixture;

// A menu item of 300 x 120 with a caption, counting its activations.
class CountingTarget : public engine::RefCounted {
public:
    void hit(engine::RefCounted*) { ++hits; }
    int hits = 0;
};

engine::MenuItem* captionedItem(CountingTarget* target, const std::string& caption, const engine::Point& at) {
    engine::MenuItem* item = engine::MenuItem::create(target, engine::handler(&CountingTarget::hit));
    item->setContentSize(engine::Size(300, 120));
    item->setPosition(at);
    auto* label = engine::TextLabel::create(caption, "Heiti SC", 50);
    label->setPosition(150, 60);
    item->addChild(label);
    return item;
}

// One of each kind of node a tap must find or pass over.
engine::Scene* finderScene(CountingTarget* target) {
    engine::Scene* scene = engine::Scene::create();
    const engine::Point c = VisibleArea::center();
    engine::Menu* menu = engine::Menu::create();
    menu->addChild(captionedItem(target, "开始", c));
    menu->addChild(captionedItem(target, "重复", c + engine::Point(0, 300)));
    menu->addChild(captionedItem(target, "重复", c + engine::Point(0, 600)));
    engine::MenuItem* hidden = captionedItem(target, "隐藏", c + engine::Point(0, -300));
    hidden->setVisible(false);
    menu->addChild(hidden);
    engine::MenuItem* disabled = captionedItem(target, "停用", c + engine::Point(0, -600));
    disabled->setEnabled(false);
    menu->addChild(disabled);
    menu->addChild(captionedItem(target, "外面", engine::Point(VisibleArea::left().x - 400, c.y)));
    engine::MenuItem* tagged = captionedItem(target, "", c + engine::Point(-400, 0));
    tagged->setTag(21);
    menu->addChild(tagged);
    scene->addChild(menu);

    // A label on nothing that takes touches, and one on a layer that does.
    auto* note = engine::TextLabel::create("说明", "Heiti SC", 50);
    note->setPosition(c + engine::Point(400, 0));
    scene->addChild(note);
    engine::Layer* panel = engine::Layer::create();
    panel->setTouchEnabled(true);
    auto* inPanel = engine::TextLabel::create("面板", "Heiti SC", 50);
    inPanel->setPosition(c + engine::Point(400, 300));
    panel->addChild(inPanel);
    scene->addChild(panel);
    return scene;
}

TEST(ScreenFixtureTest, TapFindsOnlyTheVisibleTouchableNodesOnScreen) {
    struct Row {
        const char* query;
        size_t matches;
    } rows[] = {
        {"开始", 1},  // a menu item's caption
        {"重复", 2},  // two captions alike: a tap would be ambiguous
        {"隐藏", 0},  // under a hidden item
        {"停用", 0},  // on a disabled item
        {"外面", 0},  // off the visible area
        {"说明", 0},  // on nothing that takes touches
        {"面板", 1},  // on a layer that takes touches
        {"#21", 1},   // by tag
        {"#22", 0},
        {"开", 0},    // the whole text, not a part of it
    };
    ScreenFixture screen(testsupport::screenFrameSizes().front());
    CountingTarget target;
    screen.enter(finderScene(&target));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(NodeFinder::findOnScreen(row.query).size(), row.matches);
    }
}

TEST(ScreenFixtureTest, TapReachesTheNodeThroughTheDispatcherAndNamesTheTextWhenItCannot) {
    for (const testsupport::FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        CountingTarget target;
        screen.enter(finderScene(&target));

        EXPECT_TRUE(screen.tap("开始"));
        EXPECT_TRUE(screen.tap("#21"));
        EXPECT_EQ(target.hits, 2);

        bool tapped = true;
        EXPECT_NONFATAL_FAILURE(tapped = screen.tap("重复"),
                                "2 visible, touchable nodes with the text \"重复\"; the tap is ambiguous");
        EXPECT_FALSE(tapped);
        EXPECT_NONFATAL_FAILURE(tapped = screen.tap("停用"), "no visible, touchable node with the text \"停用\"");
        EXPECT_FALSE(tapped);
        EXPECT_NONFATAL_FAILURE(screen.tap("#22"), "no visible, touchable node with the tag 22");
        EXPECT_EQ(target.hits, 2) << "a failed tap touches nothing";
    }
}

engine::Image filled(int width, int height, unsigned char value) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, value);
    return image;
}

TEST(PictureCheckTest, ReductionAveragesEachBlockIncludingTheShortOnesAtTheEdges) {
    engine::Image picture = filled(5, 3, 0);
    // The first 4 x 3 block: one pixel of 200 among twelve; the right column alone: all 90.
    picture.rgba[0] = 200;
    for (int y = 0; y < 3; ++y) picture.rgba[(static_cast<size_t>(y) * 5 + 4) * 4] = 90;
    const engine::Image reduced = testsupport::reducePicture(picture, 4);
    ASSERT_EQ(reduced.width, 2);
    ASSERT_EQ(reduced.height, 1);
    EXPECT_EQ(reduced.pixel(0, 0)[0], 17);  // 200 / 12, rounded
    EXPECT_EQ(reduced.pixel(1, 0)[0], 90);
    EXPECT_EQ(reduced.pixel(1, 0)[1], 0);
}

TEST(PictureCheckTest, PicturesMatchWithinTheToleranceAndTheDifferenceShowsWhereNot) {
    struct Row {
        const char* name;
        int width, height;
        int change;  // added to one channel of pixel (1, 1)
        const char* failure;  // "" when the pictures match
    } rows[] = {
        {"identical", 3, 3, 0, ""},
        {"within the tolerance", 3, 3, testsupport::kPixelTolerance, ""},
        {"one step beyond", 3, 3, testsupport::kPixelTolerance + 1, "1 of 9 pixels differ by more than 12 (at most 13)"},
        {"another size", 4, 3, 0, "the picture is 4x3, the reference 3x3"},
    };
    const engine::Image reference = filled(3, 3, 100);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Image actual = filled(row.width, row.height, 100);
        actual.rgba[(static_cast<size_t>(1) * row.width + 1) * 4 + 2] += static_cast<unsigned char>(row.change);
        engine::Image difference;
        EXPECT_EQ(testsupport::comparePictures(actual, reference, testsupport::kPixelTolerance, &difference),
                  row.failure);
        if (std::string(row.failure).find("pixels differ") != std::string::npos) {
            ASSERT_EQ(difference.width, 3);
            EXPECT_EQ(std::vector<unsigned char>(difference.pixel(1, 1), difference.pixel(1, 1) + 4),
                      (std::vector<unsigned char>{255, 0, 0, 255}));
            EXPECT_NE(difference.pixel(0, 0)[1], 0) << "matching pixels stay grey";
        }
    }
}

}  // namespace
}  // namespace basetest
