// The base library's small algorithms: the pinyin table and its lookup, the CRC-32 against
// zlib's, and the even-odd polygon test on the borders of its edges.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "util/CRC_Hash.h"
#include "util/QYPolygon.h"
#include "util/word2spell.h"

namespace {

class PinyinTable : public ::testing::Test {
protected:
    void SetUp() override { word2spell::clear(); }
    void TearDown() override { word2spell::clear(); }

    static std::string spell(int code) {
        std::string out = "unset";
        word2spell::Output(out, static_cast<int16_t>(code));
        return out;
    }
};

TEST_F(PinyinTable, RowsAscendFromAToZuo) {
    word2spell::GenTable();
    const std::vector<word2spell::WORDINFO>& table = word2spell::m_Table;
    ASSERT_EQ(table.size(), 396u);
    EXPECT_EQ(table.front().code, -20319);
    EXPECT_EQ(table.back().code, -10254);
    for (size_t i = 1; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].spell);
        EXPECT_LT(table[i - 1].code, table[i].code);
        EXPECT_NE(table[i - 1].spell, table[i].spell);
    }
    for (const word2spell::WORDINFO& row : table) {
        SCOPED_TRACE(row.code);
        EXPECT_FALSE(row.spell.empty());
        EXPECT_EQ(row.spell.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    }
    word2spell::GenTable();
    EXPECT_EQ(word2spell::m_Table.size(), 396u) << "built anew, not appended";
}

TEST_F(PinyinTable, OutputGivesTheSyllableOfTheLastRowNotAbove) {
    word2spell::GenTable();
    struct Row {
        const char* name;
        int code;
        const char* spell;
    } rows[] = {
        {"first row 0xB0A1", -20319, "a"},
        {"between the first two rows", -20318, "a"},
        {"0xB0A3", -20317, "ai"},
        {"0xB0B0", -20304, "an"},
        {"0xB0B9", -20295, "ang"},
        {"0xB0BC", -20292, "ao"},
        {"0xB0C5", -20283, "ba"},
        {"just before ba", -20284, "ao"},
        {"0xD7E2", -10270, "zu"},
        {"0xD7EA", -10262, "zuan"},
        {"0xD7EC", -10260, "zui"},
        {"0xD7F0", -10256, "zun"},
        {"last row 0xD7F2", -10254, "zuo"},
        {"above the last row", -10000, "zuo"},
        {"the top of the range", 32767, "zuo"},
        {"below the first row", -20320, "a"},
        {"the bottom of the range", -32768, "a"},
        {"0xD9B4, beyond level 1", -9804, "qiu"},
        {"0xE4B0, beyond level 1", -6992, "hu"},
        {"beside 0xD9B4", -9803, "zuo"},
        // Inside the table: characters in the middle of a syllable's run.
        {"0xC2BF, donkey", -15681, "lv"},
        {"0xD6D0, middle", -10544, "zhong"},
        {"0xB9FA, country", -17926, "guo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(spell(row.code), row.spell);
    }
}

TEST_F(PinyinTable, SpellingsBuildTheTableOnceAndCopyTheirInput) {
    EXPECT_TRUE(word2spell::m_Table.empty());
    std::string out = "x";
    word2spell::GetAllSpell(out, "中国");
    EXPECT_EQ(out, "x中国");
    EXPECT_TRUE(word2spell::m_bInit);
    EXPECT_EQ(word2spell::m_Table.size(), 396u);
    EXPECT_EQ(spell(-20304), "an");

    word2spell::m_Table.pop_back();  // a built table is not built again
    std::string head;
    word2spell::GetHeadSpell(head, "ab");
    EXPECT_EQ(head, "ab");
    EXPECT_EQ(word2spell::m_Table.size(), 395u);
    word2spell::clear();
    EXPECT_FALSE(word2spell::m_bInit);
    EXPECT_TRUE(word2spell::m_Table.empty());
}

TEST(Crc32, MatchesZlibOnceTheTableIsFilled) {
    CRC_Hash crc;
    crc.Init_CRC32_Table();
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"one zero byte", std::string(1, '\0')},
        {"one 0xFF byte", std::string(1, '\xff')},
        {"check string", "123456789"},
        {"UTF-8 text", "一石二鸟"},
        {"every byte value", allBytes},
        {"a long run", std::string(100000, 'a')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto* data = reinterpret_cast<const unsigned char*>(row.bytes.data());
        uLong expected = crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(row.bytes.size()));
        EXPECT_EQ(crc.Get_CRC(data, row.bytes.size()), static_cast<uint32_t>(expected));
    }
    const auto* check = reinterpret_cast<const unsigned char*>("123456789");
    EXPECT_EQ(crc.Get_CRC(check, 9), 0xCBF43926u);
    EXPECT_EQ(crc.Get_CRC(check, 0), 0u);
}

TEST(Crc32, IsNoCrcBeforeTheTableIsFilled) {
    CRC_Hash crc;
    const auto* check = reinterpret_cast<const unsigned char*>("123456789");
    EXPECT_NE(crc.Get_CRC(check, 9), 0xCBF43926u);
    EXPECT_EQ(crc.Get_CRC(check, 0), 0u);
}

TEST(Crc32, ReflectReversesTheLowBits) {
    CRC_Hash crc;
    struct Row {
        uint32_t value;
        int bits;
        uint32_t reflected;
    } rows[] = {
        {0x01, 8, 0x80}, {0x80, 8, 0x01}, {0xF0, 8, 0x0F}, {0x1F0, 8, 0x0F},
        {0x04C11DB7, 32, 0xEDB88320}, {0x1, 32, 0x80000000}, {0x6, 3, 0x3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(crc.Reflect(row.value, row.bits), row.reflected);
    }
}

TEST(Polygon, EvenOddWithLowerAndLeftBordersInside) {
    QYPolygon square({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // A concave "U": a notch from the top between x 1 and 2, down to y 1.
    QYPolygon u({{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    struct Row {
        const char* name;
        const QYPolygon& polygon;
        engine::Point point;
        bool inside;
    } rows[] = {
        {"square centre", square, {0.5f, 0.5f}, true},
        {"left edge", square, {0, 0.5f}, true},
        {"bottom edge", square, {0.5f, 0}, true},
        {"bottom-left corner", square, {0, 0}, true},
        {"right edge", square, {1, 0.5f}, false},
        {"top edge", square, {0.5f, 1}, false},
        {"top-right corner", square, {1, 1}, false},
        {"right of the square", square, {2, 0.5f}, false},
        {"left of the square", square, {-1, 0.5f}, false},
        {"below the square", square, {0.5f, -0.5f}, false},
        {"U, left arm", u, {0.5f, 1.5f}, true},
        {"U, in the notch", u, {1.5f, 1.5f}, false},
        {"U, right arm", u, {2.5f, 1.5f}, true},
        {"U, base under the notch", u, {1.5f, 0.5f}, true},
        {"U, notch floor", u, {1.5f, 1}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.polygon.containPoint(row.point), row.inside);
    }
}

TEST(Polygon, FewerThanTwoPointsHoldNothingAndCopiesKeepThePoints) {
    EXPECT_FALSE(QYPolygon({}).containPoint({0, 0}));
    EXPECT_FALSE(QYPolygon({{0, 0}}).containPoint({0, 0}));
    EXPECT_FALSE(QYPolygon({{0, 0}}).containPoint({-1, 0}));

    QYPolygon triangle({{0, 0}, {4, 0}, {0, 4}});
    QYPolygon copy(triangle);
    QYPolygon assigned({{10, 10}, {11, 10}, {11, 11}});
    assigned = triangle;
    for (const QYPolygon* p : {&triangle, &copy, &assigned}) {
        EXPECT_TRUE(p->containPoint({1, 1}));
        EXPECT_FALSE(p->containPoint({3, 3}));
    }
}

}  // namespace
