/*
 * Converts text between UTF-8 and UTF-16 and splits it into characters, with tables of valid and
 * broken input. The two directions treat errors differently: invalid UTF-8 is rejected as a whole
 * with null and a log line, while a lone surrogate in UTF-16 becomes a replacement character and
 * the conversion goes on. The cases on embedded NULs show which calls take a length and which stop
 * at the terminator.
 */
#include "engine/Utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

namespace utf = engine::utf;

// Wraps toUtf16 so that a test can compare strings, and reports through ok whether a buffer came
// back. The returned buffer belongs to the caller, so it goes straight into a unique_ptr that
// frees it as an array.
std::u16string toUtf16String(const char* text, bool* ok) {
    // Starts at -1 so that the check for 0 after a failure proves that the call wrote the length.
    int len = -1;
    std::unique_ptr<char16_t[]> units(utf::toUtf16(text, &len));
    *ok = units != nullptr;
    if (!units) {
        EXPECT_EQ(len, 0);
        return u"";
    }
    EXPECT_EQ(units[len], 0) << "the buffer is NUL-terminated";
    return std::u16string(units.get(), static_cast<size_t>(len));
}

TEST(Utf, ValidUtf8ConvertsToUtf16AndBack) {
    // The emoji is U+1F600. Less 0x10000 that leaves 0xF600; its upper ten bits, 0x3D, give 0xD83D
    // and its lower ten, 0x200, give 0xDE00.
    struct Row {
        const char* name;
        const char* utf8;
        std::u16string utf16;
    } rows[] = {
        {"empty", "", u""},
        {"ascii", "abc 123", u"abc 123"},
        {"two-byte", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"idiom", "\xE6\x88\x90\xE8\xAF\xAD", u"\u6210\u8BED"},  // 成语
        {"emoji becomes a surrogate pair", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
        {"highest code point", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
        {"last BMP character", "\xEF\xBF\xBF", std::u16string{0xFFFF}},
        {"mixed", "a\xE6\x88\x90\xF0\x9F\x98\x80z", std::u16string{u'a', 0x6210, 0xD83D, 0xDE00, u'z'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool ok = false;
        EXPECT_EQ(toUtf16String(row.utf8, &ok), row.utf16);
        EXPECT_TRUE(ok);
        EXPECT_EQ(utf::toUtf8(row.utf16.data(), static_cast<int>(row.utf16.size())), row.utf8);
    }
}

TEST(Utf, InvalidUtf8GivesNullAndALogLine) {
    // An overlong form spends more bytes than the value needs: C0 AF decodes to 0x2F, which fits
    // in one byte. F4 90 80 80 would be 0x110000, one past the last code point. The literal "\xE6"
    // "ab" is written in two pieces because a and b are hex digits and would otherwise join the
    // escape.
    struct Row {
        const char* name;
        const char* utf8;
    } rows[] = {
        {"lone continuation byte", "a\x80"},
        {"truncated two-byte", "\xC3"},
        {"truncated three-byte", "\xE6\x88"},
        {"truncated four-byte", "x\xF0\x9F\x98"},
        {"lead followed by ascii", "\xE6" "ab"},
        {"overlong slash C0 AF", "\xC0\xAF"},
        {"overlong NUL C0 80", "\xC0\x80"},
        {"overlong three-byte", "\xE0\x80\xAF"},
        {"overlong four-byte", "\xF0\x80\x80\xAF"},
        {"encoded high surrogate", "\xED\xA0\x80"},
        {"encoded low surrogate", "\xED\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"F5 lead", "\xF5\x80\x80\x80"},
        {"FF byte", "ok\xFF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture capture;
        bool ok = true;
        toUtf16String(row.utf8, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(capture.contains("utf: invalid UTF-8"));
        // One bad byte empties the whole result: "ok\xFF" does not give back its two good letters.
        EXPECT_TRUE(utf::splitCodePoints(row.utf8).empty());
    }
    // The 7 must be overwritten with 0, so a caller that reads only the length sees no text after
    // a null input.
    int len = 7;
    EXPECT_EQ(utf::toUtf16(nullptr, &len), nullptr);
    EXPECT_EQ(len, 0);
}

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A surrogate without its partner costs one unit and no more. In the row with the high half
    // before x, the x survives and the complete pair after it still decodes.
    struct Row {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } rows[] = {
        {"lone high at end", std::u16string{u'a', 0xD83D}, "a" + fffd},
        {"lone low", std::u16string{0xDE00, u'b'}, fffd + "b"},
        {"reversed pair", std::u16string{0xDE00, 0xD83D}, fffd + fffd},
        {"high then ascii", std::u16string{0xD83D, u'x', 0xD83D, 0xDE00}, fffd + "x\xF0\x9F\x98\x80"},
        {"embedded NUL unit is kept", std::u16string{u'a', 0, u'b'}, std::string("a\0b", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The length is passed in, so a zero unit is ordinary data here and comes out as a zero
        // byte.
        EXPECT_EQ(utf::toUtf8(row.utf16.data(), static_cast<int>(row.utf16.size())), row.utf8);
    }
    // A pair split by the length is two halves, not one character.
    const char16_t pair[] = {0xD83D, 0xDE00};
    EXPECT_EQ(utf::toUtf8(pair, 1), fffd);
    // Null text and a negative length both give an empty string.
    EXPECT_EQ(utf::toUtf8(nullptr, 3), "");
    EXPECT_EQ(utf::toUtf8(pair, -1), "");
}

TEST(Utf, Utf16StopsAtAnEmbeddedNul) {
    int len = 0;
    // The input is a plain C string, so reading ends at the first NUL: two units come back and
    // "cd" is not seen.
    std::unique_ptr<char16_t[]> units(utf::toUtf16("ab\0cd", &len));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(std::u16string(units.get(), static_cast<size_t>(len)), u"ab");
}

TEST(Utf, SplitCodePointsKeepsWholeCharacters) {
    struct Row {
        const char* name;
        // A std::string carries its length, so unlike toUtf16 the split goes past a NUL and
        // returns it as a part of its own.
        std::string utf8;
        std::vector<std::string> parts;
    } rows[] = {
        {"empty", "", {}},
        {"ascii", "ab", {"a", "b"}},
        {"four-character idiom", "\xE4\xB8\x80\xE5\xBF\x83\xE4\xB8\x80\xE6\x84\x8F",
         {"\xE4\xB8\x80", "\xE5\xBF\x83", "\xE4\xB8\x80", "\xE6\x84\x8F"}},  // 一心一意
        {"emoji stays whole", "\xE6\x88\x90\xF0\x9F\x98\x80", {"\xE6\x88\x90", "\xF0\x9F\x98\x80"}},
        {"embedded NUL", std::string("a\0\xC3\xA9", 4), {"a", std::string(1, '\0'), "\xC3\xA9"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf::splitCodePoints(row.utf8), row.parts);
    }
}

}  // namespace
