/*
 * Pins the sizes, textures and error handling of three kinds of label: wrapped text, bitmap-font
 * text and text cut from a strip of equal cells. Fixed metrics make most text sizes plain
 * arithmetic, and a few tests use Pango to check real glyphs. Content scale, text metrics and
 * loaded fonts are set through static calls, so a test sets what it needs before it creates a
 * label. The last part derives a message box's layout from label sizes.
 */
#include "engine/BitmapFontLabel.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "engine/TextLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/VisualFixture.h"

namespace {

using engine::Size;
using engine::TextHAlign;
using engine::TextVAlign;

class LabelTest : public testsupport::VisualTest {};

struct LabelRow {
    const char* name;
    const char* text;
    float size;
    // Zero in a direction leaves it unbounded: a width alone makes the text wrap, and width with
    // height makes a fixed box.
    Size dimensions;
    Size content;
};

TEST_F(LabelTest, ContentSizesUnderFixedMetricsFollowTheTable) {
    // A static call that reaches labels laid out afterwards, so it comes before the first create.
    engine::TextLabel::setMetrics(&engine::fixedTextMetrics());
    const LabelRow rows[] = {
        {"empty", "", 40, {0, 0}, {0, 0}},
        {"empty with a width only", "", 40, {300, 0}, {0, 0}},
        {"empty in a box keeps the box", "", 40, {300, 120}, {300, 120}},
        {"one line", "画蛇添足", 40, {0, 0}, {160, 50}},
        {"latin", "Play", 60, {0, 0}, {120, 75}},
        {"lines break only at newlines", "画蛇添足画蛇添足\nab", 40, {0, 0}, {320, 100}},
        {"wrapped to the width", "画蛇添足画蛇添足", 40, {100, 0}, {100, 200}},
        {"wrapped after spaces", "hello world", 20, {60, 0}, {60, 50}},
        {"fits the width on one line", "画蛇", 40, {100, 0}, {100, 50}},
        {"fixed box", "画蛇添足画蛇添足画蛇添足", 40, {100, 60}, {100, 60}},
    };
    for (const LabelRow& row : rows) {
        SCOPED_TRACE(row.name);
        engine::TextLabel* label =
            engine::TextLabel::create(row.text, "Heiti SC", row.size, row.dimensions, TextHAlign::Center);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->contentSize(), row.content);
        ASSERT_NE(label->texture(), nullptr);
        // The texture must agree with the label even where wrapping or a fixed box changed the
        // size.
        EXPECT_EQ(label->texture()->contentSize(), row.content);
    }
}

TEST_F(LabelTest, TextTooLargeToPaintKeepsItsSizeAndPaintsNothing) {
    engine::TextLabel::setMetrics(&engine::fixedTextMetrics());
    engine::LogCapture capture;
    engine::TextLabel* huge = engine::TextLabel::create("画蛇添足", "Heiti SC", 100000);
    ASSERT_NE(huge, nullptr);
    // Four ideographs give 4 * 100000 wide and 1.25 * 100000 high. The layout size survives, so
    // callers can still position by it, while no pixels are allocated.
    EXPECT_EQ(huge->contentSize(), Size(400000, 125000));
    EXPECT_EQ(huge->texture()->pixelWidth(), 0);
    EXPECT_TRUE(huge->texture()->image().empty());
    EXPECT_TRUE(capture.contains("too large to paint"));

    // NaN compares false with every number, so a check for size <= 0 would let it through; the
    // label must still treat it as not positive.
    engine::TextLabel* unsized = engine::TextLabel::create("画蛇添足", "Heiti SC", std::nanf(""));
    ASSERT_NE(unsized, nullptr);
    EXPECT_EQ(unsized->contentSize(), Size(0, 0));
    EXPECT_TRUE(capture.contains("is not positive"));
}

// The steps build on one another: the size after each setter depends on the text, font size and
// width left by those before it.
TEST_F(LabelTest, SettersLayOutAgainAndTheTextureFollows) {
    engine::TextLabel::setMetrics(&engine::fixedTextMetrics());
    engine::TextLabel* label = engine::TextLabel::create("ab", "Heiti SC", 40);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->contentSize(), Size(40, 50));
    label->setString("画蛇添足");
    EXPECT_EQ(label->contentSize(), Size(160, 50));
    label->setFontSize(20);
    EXPECT_EQ(label->contentSize(), Size(80, 25));
    label->setDimensions(Size(40, 0));
    // At size 20 a width of 40 holds two ideographs, so four make two lines of 25.
    EXPECT_EQ(label->contentSize(), Size(40, 50));
    label->setString("");
    EXPECT_EQ(label->contentSize(), Size(0, 0));
    EXPECT_EQ(label->texture()->contentSize(), Size(0, 0));
    EXPECT_EQ(label->string(), "");
    EXPECT_EQ(label->fontName(), "Heiti SC");
    EXPECT_EQ(label->anchorPoint(), engine::Point(0.5f, 0.5f));
}

TEST_F(LabelTest, PangoLabelsMeasureThePinnedFontAndRenderTheirTexture) {
    // Set before the label is made, since the texture is rendered at this scale: 192 points become
    // 96 pixels, and 57 become 28.5, which ends up as 29.
    engine::Texture::setContentScale(0.5f);
    engine::TextLabel* label = engine::TextLabel::create("画蛇添足", "Microsoft YaHei", 48);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->contentSize(), Size(192, 57));
    engine::Texture* t = label->texture();
    EXPECT_EQ(t->contentSize(), Size(192, 57));
    EXPECT_EQ(t->pixelWidth(), 96);  // the text is rendered at the content scale
    EXPECT_EQ(t->pixelHeight(), 29);
    const engine::Image& image = t->image();
    ASSERT_EQ(image.width, 96);
    int inked = 0;
    // Starts at 3 and steps by 4 to visit the alpha bytes alone, counting pixels that are more
    // than about half covered.
    for (size_t i = 3; i < image.rgba.size(); i += 4) inked += image.rgba[i] > 128;
    EXPECT_GT(inked, 200);  // four ideographs leave ink
    // The upper bound, 1392 of 2784 pixels, catches a texture filled as a solid block, which the
    // lower bound would accept.
    EXPECT_LT(inked, 96 * 29 / 2);

    engine::TextLabel* wrapped = engine::TextLabel::create("画蛇添足画蛇添足", "Heiti SC", 40, Size(100, 0),
                                                           TextHAlign::Left);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->contentSize().width, 100);
    // The line height is measured rather than written down, so the check follows the font: eight
    // ideographs, two to a line, must make four such lines.
    engine::TextExtent line = engine::pangoTextMetrics().measure("画", "Heiti SC", 40, 0);
    EXPECT_NEAR(wrapped->contentSize().height, 4 * line.height, 2);
}

TEST_F(LabelTest, UnknownFontNameIsLoggedOnceAndDrawsInThePinnedFont) {
    engine::LogCapture capture;
    engine::TextLabel* known = engine::TextLabel::create("Hello", "Helvetica", 30);
    // Checked before the unknown name is used, because the capture keeps collecting until the test
    // ends.
    EXPECT_FALSE(capture.contains("is not available"));
    engine::TextLabel* odd = engine::TextLabel::create("Hello", "Comic Sans Nowhere", 30);
    engine::TextLabel* again = engine::TextLabel::create("Hello", "Comic Sans Nowhere", 30);
    ASSERT_TRUE(known && odd && again);
    EXPECT_EQ(capture.count("font \"Comic Sans Nowhere\" is not available"), 1);
    // Equal sizes show that both names end up in the same font, although the label goes on
    // reporting the name it was asked for.
    EXPECT_EQ(odd->contentSize(), known->contentSize());
    EXPECT_EQ(odd->fontName(), "Comic Sans Nowhere");
}

// Worked by hand, "word" is 16 - 3 + 12 + 10 + 12 = 47, and a trailing space adds its 8. "w?o"
// gives 16 - 3 + 12 = 25, so a character the font lacks does not break the kerning between its
// neighbours.
TEST_F(LabelTest, BitmapFontWidthsAreThePenAfterTheLastCharacter) {
    struct Row {
        const char* name;
        float scale;
        const char* text;
        Size content;
    };
    // Advances: w 16, o 12, r 10, d 12, space 8; kerning w->o -3; lineHeight 28.
    const Row rows[] = {
        {"word", 1, "word", {47, 28}},
        {"word and a space", 1, "word ", {55, 28}},
        {"a space", 1, " ", {8, 28}},
        {"two lines, widest wins", 1, "wo\nword", {47, 56}},
        {"at 0.5 the points double", 0.5f, "word", {94, 56}},
        {"empty", 1, "", {0, 0}},
        {"characters the font lacks take no room", 1, "w?o", {25, 28}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Texture::setContentScale(row.scale);
        // Done after the scale changes and before the label is made, so no font kept from the row
        // before is used at the wrong scale.
        engine::BitmapFont::resetForTests();
        engine::BitmapFontLabel* label = engine::BitmapFontLabel::create(row.text, "block.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->contentSize(), row.content);
    }
    // The last row already ran at scale 1, so the font it loaded still fits and needs no reset.
    engine::Texture::setContentScale(1);
    engine::BitmapFontLabel* word = engine::BitmapFontLabel::create("word ", "block.fnt");
    engine::BitmapFontLabel* space = engine::BitmapFontLabel::create(" ", "block.fnt");
    engine::BitmapFontLabel* bare = engine::BitmapFontLabel::create("word", "block.fnt");
    // The width of a text can be found by measuring it with a space and taking the space off: 55 -
    // 8 = 47. This holds only while trailing spaces count.
    EXPECT_EQ(word->contentSize().width - space->contentSize().width, bare->contentSize().width);
    word->setString("12");
    EXPECT_EQ(word->contentSize(), Size(20, 28));
    EXPECT_EQ(word->string(), "12");
}

TEST_F(LabelTest, BrokenFontsAndPicturesGiveNull) {
    struct Row {
        const char* name;
        const char* file;
        // A piece of the message that tells the stage which failed: reading the file, loading its
        // page picture or parsing it.
        const char* logged;
    };
    const Row rows[] = {
        {"missing font file", "absent.fnt", "cannot read font file"},
        {"page picture missing", "no_page.fnt", "page absent_page.png"},
        {"not a font", "text_named.png", "cannot use font file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture capture;
        EXPECT_EQ(engine::BitmapFontLabel::create("12", row.file), nullptr);
        EXPECT_TRUE(capture.contains(row.logged));
    }
    engine::LogCapture capture;
    EXPECT_EQ(engine::CharMapLabel::create("12", "absent.png", 20, 30, '0'), nullptr);
    // The picture exists this time; the zero item width is what gets it refused, as no cell can be
    // cut from it.
    EXPECT_EQ(engine::CharMapLabel::create("12", "digits_200x30.png", 0, 30, '0'), nullptr);
    EXPECT_TRUE(capture.contains("CharMapLabel"));
}

// block.fnt with one line replaced, written beside a copy of its page picture.
std::string writeFontVariant(const testsupport::TempDir& dir, const std::string& name, const std::string& from,
                             const std::string& to) {
    std::string text = testsupport::readAll(testsupport::fixturePicturesDir() + "block.fnt");
    size_t at = text.find(from);
    // A non-fatal check, since ASSERT cannot be used in a function that returns a value. The test
    // below then keeps replace from throwing on a position that was not found.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // The page picture has to lie beside the font, or the font would be refused for the missing
    // page and the changed number would never be put to the test.
    dir.write("font_page.png", testsupport::readAll(testsupport::fixturePicturesDir() + "font_page.png"));
    return dir.write(name, text);
}

// A font whose numbers no picture could hold is refused, naming the file and the field.
TEST_F(LabelTest, BitmapFontsWithNumbersOutOfRangeAreRefused) {
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        // What the log line must contain. For the number beyond a long just the key is expected,
        // so the printed form of the value is left open.
        const char* field;
    };
    // The limits are hit from several sides: Unicode ends at 1114111, far below 4294967295, and
    // -2147483648 is the lowest 32-bit integer, whose negation does not fit.
    const Row rows[] = {
        {"huge line height", "lineHeight=28", "lineHeight=1100000000", "lineHeight=1100000000"},
        {"negative line height", "lineHeight=28", "lineHeight=-28", "lineHeight=-28"},
        {"line height beyond a long", "lineHeight=28", "lineHeight=99999999999999999999", "lineHeight="},
        {"line height not a number", "lineHeight=28", "lineHeight=abc", "lineHeight=abc"},
        {"huge advance", "xadvance=16", "xadvance=2000000000", "xadvance=2000000000"},
        {"negative glyph width", "width=14", "width=-14", "width=-14"},
        {"character id beyond Unicode", "char id=119", "char id=4294967295", "id=4294967295"},
        {"huge kerning", "amount=-3", "amount=-2147483648", "amount=-2147483648"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::BitmapFont::resetForTests();
        testsupport::TempDir dir;
        std::string path = writeFontVariant(dir, "bad.fnt", row.from, row.to);
        engine::LogCapture capture;
        EXPECT_EQ(engine::BitmapFontLabel::create("wo\nrd", path), nullptr);
        bool named = false;
        // Path and field must stand in the same line; two messages naming one each would not tell
        // a reader which file holds the bad number.
        for (const std::string& line : capture.texts())
            named = named || (line.find(path) != std::string::npos && line.find(row.field) != std::string::npos);
        EXPECT_TRUE(named) << "no log line names " << path << " and " << row.field;
    }
}

// The layout sums in floating point: a sane line height over many lines does not wrap.
TEST_F(LabelTest, BitmapFontLayoutOfManyTallLinesDoesNotOverflow) {
    testsupport::TempDir dir;
    std::string path = writeFontVariant(dir, "tall.fnt", "lineHeight=28", "lineHeight=65536");
    auto font = engine::BitmapFont::load(path);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->layout("wo\nrd").height, 131072.0f);
    // 40000 newlines make 40001 lines, and 40001 * 65536 = 2621505536 is past the largest signed
    // 32-bit integer, 2147483647. A sum kept in int would come out negative.
    engine::BitmapTextLayout layout = font->layout(std::string(40000, '\n') + "w");
    EXPECT_EQ(layout.lines, 40001);
    EXPECT_FLOAT_EQ(layout.height, 40001.0f * 65536.0f);
    // Newlines move the pen but leave no glyph, so the w stands alone, 40000 line heights down.
    ASSERT_EQ(layout.glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y, 40000.0f * 65536.0f);
}

TEST_F(LabelTest, CharMapSizesAreCharactersTimesTheItem) {
    struct Row {
        const char* name;
        float scale;
        float itemW, itemH;
        const char* text;
        Size content;
    };
    // Item sizes are in points, so the scale does not change the expected result: at 0.5, two
    // items of 40 x 60 are still 80 x 60. The size comes from the item given, not from the
    // picture.
    const Row rows[] = {
        {"three digits", 1, 20, 30, "123", {60, 30}},
        {"items in points at 0.5", 0.5f, 40, 60, "12", {80, 60}},
        {"stage numbers", 0.5f, 94, 146, "28", {188, 146}},
        {"empty", 1, 20, 30, "", {0, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Texture::setContentScale(row.scale);
        engine::CharMapLabel* label = engine::CharMapLabel::create(row.text, "digits_200x30.png", row.itemW, row.itemH, '0');
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->contentSize(), row.content);
        label->setString("1234");
        EXPECT_EQ(label->contentSize(), Size(4 * row.itemW, row.itemH));
    }
}

}  // namespace

namespace {

// The message box's layout arithmetic on label sizes under the fixed metrics: the title wraps
// at half the visible width, the body at the frame width less 80; buttons share the frame.
struct BoxLayout {
    // The body's y counts upwards from the screen's zero, as bottom does, while top stays an
    // offset from the upper edge. The integer fields are cut towards zero, not rounded.
    float bodyY;
    int top, bottom, height;
    std::vector<int> buttonX;
    int buttonWidth;
};

BoxLayout layOutBox(const std::string& title, const std::string& body, int buttons) {
    const float W = 1536, frameWidth = 1120, topY = 2048;
    engine::TextLabel* t = engine::TextLabel::create(title, "Heiti SC", 70, Size(W / 2, 0), TextHAlign::Center);
    engine::TextLabel* b = engine::TextLabel::create(body, "Helvetica", 60, Size(frameWidth - 80, 0),
                                                     TextHAlign::Center, TextVAlign::Center);
    float T = t->contentSize().height, B = b->contentSize().height;
    // The title's place, 550 below the upper edge: 2048 - 550 = 1498.
    float py = topY - 550;
    BoxLayout out;
    // The body hangs 150 below the title's place, or 110 when there is no title to leave room for.
    out.bodyY = py + (title.empty() ? -110 : -150);
    out.bottom = static_cast<int>(out.bodyY - B - 120 + T / 2);
    out.top = static_cast<int>(-550 + T / 2);
    out.height = static_cast<int>(py - out.bottom + T);
    // Guards the divisions by the button count. The button fields are filled in here alone, so
    // they mean nothing for a box without buttons.
    if (buttons > 0) {
        int margin = static_cast<int>((W - frameWidth) / 2);
        int inner = static_cast<int>(W - 2 * margin);
        // Gaps take 15 per cent of the inner width and buttons share the rest. For two buttons,
        // 1120 * 0.15 = 168 leaves 952, or 476 each, with a gap of 84.
        double gaps = inner * 0.15;
        out.buttonWidth = static_cast<int>((inner - gaps) / buttons);
        double gap = gaps / buttons;
        // Centre of the first button, with half a gap before it: 238 + 208 + 42 = 488, and the
        // next is 476 + 84 further, at 1048. For three, 317 / 2 is an integer division giving 158,
        // so x starts at 394. Regrouping the terms or changing their types can shift this by a
        // pixel.
        int x = static_cast<int>(out.buttonWidth / 2 + margin + gap / 2);
        for (int i = 0; i < buttons; ++i) {
            out.buttonX.push_back(x);
            x = static_cast<int>(x + out.buttonWidth + gap);
        }
    }
    return out;
}

TEST_F(LabelTest, MessageBoxLayoutNumbersFromLabelSizes) {
    engine::TextLabel::setMetrics(&engine::fixedTextMetrics());
    // An empty title has no height: the body sits 110 below the title's place.
    BoxLayout empty = layOutBox("", "画蛇添足", 2);
    EXPECT_FLOAT_EQ(empty.bodyY, 2048 - 550 - 110);
    EXPECT_EQ(empty.top, -550);
    EXPECT_EQ(empty.bottom, 1388 - 75 - 120);  // one body line of 60 x 1.25
    EXPECT_EQ(empty.buttonWidth, 476);
    EXPECT_EQ(empty.buttonX, (std::vector<int>{488, 1048}));

    // A one-line title (87.5 high) and a body of 30 ideographs wrapped to two lines (150 high).
    std::string body;
    // At size 60 a line of 1040 holds 17 ideographs (1020 wide), so 30 of them need two lines.
    for (int i = 0; i < 30; ++i) body += "字";
    BoxLayout full = layOutBox("提示", body, 3);
    EXPECT_FLOAT_EQ(full.bodyY, 2048 - 550 - 150);
    EXPECT_EQ(full.top, static_cast<int>(-550 + 87.5f / 2));
    // 1348 - 150 - 120 + 43.75 = 1121.75 becomes 1121. The height then starts from that cut value:
    // 1498 - 1121 + 87.5 = 464.5, stored as 464.
    EXPECT_EQ(full.bottom, static_cast<int>(1348 - 150 - 120 + 87.5f / 2));
    EXPECT_EQ(full.height, static_cast<int>(1498 - full.bottom + 87.5f));
    EXPECT_EQ(full.buttonWidth, 317);
    EXPECT_EQ(full.buttonX, (std::vector<int>{394, 767, 1140}));
}

}  // namespace
