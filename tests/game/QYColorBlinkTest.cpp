// The colour blink: which colour a label shows through each period, the copy and the reverse,
// the visibility put back at the stop, and a target that is not a sprite.

#include <gtest/gtest.h>

#include "QYColorBlink.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"

namespace gametest {
namespace {

// Handed to create as colour A, with kWhite as colour B.
const engine::Color3 kRed(191, 5, 6);
const engine::Color3 kWhite(255, 255, 255);

// The value given to update is a fraction of the whole run. With three periods, t 0.20 is 0.6 of
// the first period, past its half, so colour A shows; 0.35 is 1.05 periods, early in the second,
// so colour B is back.
TEST(QYColorBlinkTest, EachPeriodShowsColourBThenColourA) {
    struct Row {
        unsigned times;
        float t;
        bool red;
    } rows[] = {
        {3, 0.05f, false}, {3, 0.20f, true}, {3, 0.35f, false}, {3, 0.55f, true},
        {3, 0.70f, false}, {3, 0.95f, true}, {1, 0.40f, false}, {1, 0.60f, true},
        {0, 0.25f, false}, {0, 0.95f, false},  // no periods: colour B throughout
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.times << " periods at " << row.t);
        engine::TextLabel* label = engine::TextLabel::create("守", "Heiti SC", 80);
        QYColorBlink* blink = QYColorBlink::create(1.0f, row.times, kRed, kWhite);
        ASSERT_NE(blink, nullptr);
        // The test drives the action by hand, so it holds a reference of its own until the release
        // below.
        blink->retain();
        blink->start(label);
        blink->update(row.t);
        EXPECT_EQ(label->color(), row.red ? kRed : kWhite);
        blink->stop();
        blink->release();
    }
}

// The reverse keeps the number of periods and exchanges A with B, and a negative duration gives
// null instead of an action.
TEST(QYColorBlinkTest, CopyKeepsAndReverseSwapsTheColours) {
    QYColorBlink* blink = QYColorBlink::create(2.0f, 3, kRed, kWhite);
    auto* copy = dynamic_cast<QYColorBlink*>(blink->copy());
    auto* reverse = dynamic_cast<QYColorBlink*>(blink->reverse());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(reverse, nullptr);
    EXPECT_FLOAT_EQ(copy->duration(), 2.0f);
    EXPECT_EQ(copy->times(), 3u);
    EXPECT_EQ(copy->colorA(), kRed);
    EXPECT_EQ(reverse->colorA(), kWhite);
    EXPECT_EQ(reverse->colorB(), kRed);
    EXPECT_EQ(reverse->times(), 3u);
    EXPECT_EQ(QYColorBlink::create(-1.0f, 3, kRed, kWhite), nullptr);
}

TEST(QYColorBlinkTest, StopPutsBackTheVisibilityAndLeavesTheColour) {
    engine::TextLabel* label = engine::TextLabel::create("守", "Heiti SC", 80);
    QYColorBlink* blink = QYColorBlink::create(1.0f, 3, kRed, kWhite);
    blink->retain();
    blink->start(label);
    blink->update(0.9f);
    // Hidden after the start, so the stop has to bring back the visibility found at the start. At
    // 0.9 the blink is 2.7 periods in, and that red stays.
    label->setVisible(false);
    blink->stop();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->color(), kRed);
    blink->release();
}

TEST(QYColorBlinkTest, TargetThatIsNotASpriteIsReported) {
    engine::LogCapture log;
    engine::Node* node = engine::Node::create();
    QYColorBlink* blink = QYColorBlink::create(1.0f, 3, kRed, kWhite);
    blink->retain();
    // Taken before the start, so the one new assertion is counted over start and update together.
    const int before = engine::assertionCount();
    blink->start(node);
    blink->update(0.6f);
    EXPECT_EQ(engine::assertionCount(), before + 1);
    EXPECT_TRUE(log.contains("QYColorBlink: the target is not a sprite"));
    blink->stop();
    blink->release();
}

}  // namespace
}  // namespace gametest
