// The jumping word row: its words laid out with the trailing space overlapped, centred across the
// visible width; the wave's staggered jumps, a word that begins with a space jumping with the
// next one; waves that start while the last one runs leave every word on its home; bad input.

#include "base/JumpDescLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/WidgetStage.h"
#include "engine/BitmapFontLabel.h"

namespace basetest {
namespace {

using JumpDescLayerTest = WidgetStage;

// Each word takes the width of the word alone (block.fnt has kerning, so no sum of advances).
TEST_F(JumpDescLayerTest, WordsOverlapTheirTrailingSpaceAndAreCentred) {
    struct Row {
        const char* name;
        std::vector<const char*> words;
    } rows[] = {
        {"three words", {"wo", "rd", "w"}},
        {"one word", {"word"}},
        {"a word with a leading space", {"wo", " d"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log_.clear();
        JumpDescLayer* layer = JumpDescLayer::create(const_cast<const char**>(row.words.data()),
                                                     static_cast<int>(row.words.size()), 3, "block.fnt");
        ASSERT_NE(layer, nullptr);
        std::vector<float> widths;  // each word without its space
        float total = 0;
        for (const char* word : row.words) {
            widths.push_back(engine::BitmapFontLabel::create(word, "block.fnt")->contentSize().width);
            total += widths.back();
        }
        ASSERT_GT(total, 0);
        float x = (1536 - total) / 2;
        char line[80];
        std::snprintf(line, sizeof line, "JumpDesc length:%d, width:%f", static_cast<int>(row.words.size()), x);
        EXPECT_EQ(log_.count(line), 1) << line;
        ASSERT_EQ(layer->labelCount(), static_cast<int>(row.words.size()));
        for (int i = 0; i < layer->labelCount(); ++i) {
            engine::BitmapFontLabel* label = layer->label(i);
            EXPECT_EQ(label->string(), std::string(row.words[i]) + " ");
            EXPECT_EQ(label->parent(), layer);
            EXPECT_EQ(label->anchorPoint(), engine::Point(0, 0.5f));
            EXPECT_FLOAT_EQ(label->position().x, x) << i;
            EXPECT_FLOAT_EQ(label->position().y, 0) << i;
            x += widths[static_cast<size_t>(i)];
        }
    }
}

// Heights over the first frames of one wave: who is in the air when.
TEST_F(JumpDescLayerTest, WordsJumpInTurnAndALeadingSpaceSharesTheNextWordsTurn) {
    const char* words[] = {"wo", " rd", "d", "w"};
    JumpDescLayer* layer = JumpDescLayer::create(words, 4, 10, "block.fnt");
    ASSERT_NE(layer, nullptr);
    scene()->addChild(layer);
    struct Sample {
        int frame;                 // frames since the layer entered
        std::vector<bool> inAir;   // per word
    } samples[] = {
        {3, {true, false, false, false}},    // 0.05 s: the first word's turn only
        {9, {true, true, true, false}},      // 0.15 s: " rd" and "d" share the second turn
        {15, {true, true, true, true}},      // 0.25 s: "w" took the third
        {60, {false, false, false, false}},  // 1 s: the wave is over
    };
    int done = 0;
    for (const Sample& sample : samples) {
        step(sample.frame - done);
        done = sample.frame;
        SCOPED_TRACE("frame " + std::to_string(sample.frame));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(layer->label(i)->position().y > 0.5f, sample.inAir[static_cast<size_t>(i)]) << "word " << i;
        }
        EXPECT_FLOAT_EQ(layer->label(1)->position().y, layer->label(2)->position().y);
    }
}

// Eight words make a wave of 1.4 s, longer than the 1 s between waves.
TEST_F(JumpDescLayerTest, OverlappingWavesKeepEveryWordOnItsHome) {
    const char* words[] = {"w", "o", "r", "d", "wo", "rd", "dw", "or"};
    JumpDescLayer* layer = JumpDescLayer::create(words, 8, 1, "block.fnt");
    ASSERT_NE(layer, nullptr);
    scene()->addChild(layer);
    for (int frame = 0; frame < 60 * 6; ++frame) {
        step(1);
        for (int i = 0; i < 8; ++i) {
            ASSERT_FLOAT_EQ(layer->label(i)->position().x, layer->homeOf(i).x) << "word " << i << " frame " << frame;
            ASSERT_GE(layer->label(i)->position().y, -0.01f) << "word " << i << " frame " << frame;
        }
    }
    layer->unscheduleAll();  // no further wave: the last one runs out
    step(120);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("word " + std::to_string(i));
        EXPECT_FLOAT_EQ(layer->label(i)->position().x, layer->homeOf(i).x);
        EXPECT_NEAR(layer->label(i)->position().y, 0, 1e-3);
    }
}

TEST_F(JumpDescLayerTest, RepeatsTheWaveEveryIntervalOnly) {
    const char* words[] = {"wo"};
    struct Row {
        const char* name;
        int interval;
        bool airborneAfterFourSeconds;  // at 4.05 s: a wave started at 4 s
        const char* line;
    } rows[] = {
        {"every two seconds", 2, true, nullptr},
        {"every three seconds", 3, false, nullptr},
        {"no interval", 0, false, "JumpDescLayer: interval 0, the wave does not repeat"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log_.clear();
        JumpDescLayer* layer = JumpDescLayer::create(words, 1, row.interval, "block.fnt");
        ASSERT_NE(layer, nullptr);
        scene()->addChild(layer);
        step(4 * 60 + 3);
        EXPECT_EQ(layer->label(0)->position().y > 0.5f, row.airborneAfterFourSeconds);
        if (row.line) {
            EXPECT_TRUE(log_.contains(row.line));
        }
        layer->removeFromParent(true);
    }
}

TEST_F(JumpDescLayerTest, MissingWordsOrFontMakeNoLayerAndASecondInitialisationIsRefused) {
    const char* words[] = {"wo"};
    EXPECT_EQ(JumpDescLayer::create(words, 1, 3, "absent.fnt"), nullptr);
    EXPECT_EQ(JumpDescLayer::create(nullptr, 1, 3, "block.fnt"), nullptr);
    EXPECT_EQ(JumpDescLayer::create(words, -1, 3, "block.fnt"), nullptr);
    EXPECT_EQ(JumpDescLayer::create(words, 1, 3, nullptr), nullptr);
    EXPECT_TRUE(log_.contains("JumpDescLayer: no words or no font"));

    JumpDescLayer* layer = JumpDescLayer::create(words, 1, 3, "block.fnt");
    ASSERT_NE(layer, nullptr);
    const char* others[] = {"rd", "w"};
    EXPECT_FALSE(layer->initWithWords(others, 2, 3, "block.fnt")) << "a second initialisation";
    EXPECT_EQ(layer->labelCount(), 1);
    EXPECT_EQ(layer->children().size(), 1u);
}

}  // namespace
}  // namespace basetest
