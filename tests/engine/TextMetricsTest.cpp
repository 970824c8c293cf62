/*
 * Measures text through two implementations of the same measure() call. The fixed metrics follow
 * simple arithmetic, so their results are checked against exact table values. The Pango metrics
 * use a real font, so exact numbers appear where the advance is known and tolerances or bounds
 * elsewhere. A wrap width of 0 means no wrapping in both.
 */
#include "engine/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One measurement: the inputs are text, size and wrap, the expected results width and lines. The
// expected height is not stored, as it follows from lines and size.
struct FixedRow {
    const char* name;
    const char* text;
    float size;
    float wrap;
    float width;
    int lines;
};

TEST(FixedTextMetrics, AdvancesAndWrapsByTheTable) {
    // At size 20 a Latin letter or space advances 10. "aaaa bbbb" at wrap 60 breaks after the
    // space, and that space is not counted, so both lines are 40 wide. "abc " at wrap 30 stays on
    // one line of 30, because the space may hang past the edge.
    const FixedRow rows[] = {
        {"empty", "", 40, 0, 0, 0},
        {"latin advances half the size", "abcd", 40, 0, 80, 1},
        {"CJK advances the size", "画蛇添足", 40, 0, 160, 1},
        {"mixed", "画蛇 A", 40, 0, 120, 1},
        {"newline breaks, widest line wins", "ab\n画蛇添足\nc", 40, 0, 160, 3},
        {"trailing newline adds an empty line", "ab\n", 40, 0, 40, 2},
        {"fits exactly", "画蛇添足", 40, 160, 160, 1},
        {"CJK breaks between characters", "画蛇添足", 40, 100, 80, 2},
        {"breaks after the space", "aaaa bbbb", 20, 60, 40, 2},
        {"a run without spaces breaks at the overflowing character", "aaaaaaa", 20, 30, 30, 3},
        {"a character wider than the line stands alone", "画画", 40, 10, 40, 2},
        {"hanging space does not wrap", "abc ", 20, 30, 30, 1},
    };
    for (const FixedRow& row : rows) {
        SCOPED_TRACE(row.name);
        engine::TextExtent e = engine::fixedTextMetrics().measure(row.text, "Heiti SC", row.size, row.wrap);
        EXPECT_FLOAT_EQ(e.width, row.width);
        EXPECT_EQ(e.lines, row.lines);
        // Each line is 1.25 times the size: three lines at 40 give 150, and empty text with its 0
        // lines gives 0.
        EXPECT_FLOAT_EQ(e.height, row.lines * 1.25f * row.size);
    }
}

TEST(PangoTextMetrics, PinnedFontMeasuresTheKnownSample) {
    ASSERT_TRUE(engine::text::available());
    // Ideographs advance one em; the line is the font's ascent plus descent (1.19 em).
    engine::TextExtent cjk = engine::pangoTextMetrics().measure("画蛇添足", "Heiti SC", 48, 0);
    // Four ideographs of 48 make 192, and 1.19 * 48 is 57.12, measured as 57.
    EXPECT_EQ(cjk.width, 192);
    EXPECT_EQ(cjk.height, 57);
    engine::TextExtent e = engine::pangoTextMetrics().measure("画蛇添足 A", "Heiti SC", 48, 0);
    // The space and the Latin letter add about 41 to the 192 of the ideographs. Their advances
    // come from the font, hence the tolerance.
    EXPECT_NEAR(e.width, 233, 2);
    EXPECT_EQ(e.height, 57);
    EXPECT_EQ(e.lines, 1);
}

TEST(PangoTextMetrics, EveryFontNameMeasuresAlike) {
    const char* names[] = {"Heiti SC", "Microsoft YaHei", "Helvetica", "Arial", "no such font at all", ""};
    // The sample mixes Latin and CJK, so a name that changed the font for either script would show
    // up in the width.
    engine::TextExtent ref = engine::pangoTextMetrics().measure("Hello 画蛇添足", "Heiti SC", 30, 0);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        engine::TextExtent e = engine::pangoTextMetrics().measure("Hello 画蛇添足", name, 30, 0);
        EXPECT_EQ(e.width, ref.width);
        EXPECT_EQ(e.height, ref.height);
        EXPECT_EQ(engine::text::resolvedFamily(name), engine::text::resolvedFamily("Heiti SC"));
    }
    EXPECT_NE(engine::text::resolvedFamily("Helvetica").find("Micro Hei"), std::string::npos)
        << engine::text::resolvedFamily("Helvetica");
}

TEST(PangoTextMetrics, WrapsWithinTheWidthAndStacksLines) {
    engine::TextExtent one = engine::pangoTextMetrics().measure("画", "Heiti SC", 40, 0);
    engine::TextExtent two = engine::pangoTextMetrics().measure("画\n蛇", "Heiti SC", 40, 0);
    EXPECT_EQ(two.lines, 2);
    // Allows one unit of difference between the stacked height and twice the single line.
    EXPECT_NEAR(two.height, 2 * one.height, 1.0);

    engine::TextExtent wrapped = engine::pangoTextMetrics().measure("画蛇添足画蛇添足", "Heiti SC", 40, 100);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_EQ(wrapped.lines, 4);  // two characters of 40 per 100-wide line
    engine::TextExtent words = engine::pangoTextMetrics().measure("hello world again", "Helvetica", 30, 120);
    EXPECT_GE(words.lines, 2);
    EXPECT_LE(words.width, 120);
    // Empty text has no height even when a wrap width is given.
    EXPECT_EQ(engine::pangoTextMetrics().measure("", "Heiti SC", 40, 100).height, 0);
}

}  // namespace
