#include "util/CUtils.h"
#include "util/StringUtil.h"

#include "support/TempDir.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// A delimiter closes the item before it, and text after the last delimiter counts only if there is
// some. So "x|" gives one item, "|" gives one empty item and "" gives none.
TEST(CUtilsSplit, ItemsFollowTheDelimiterRules) {
    struct Row {
        const char* name;
        std::string text;
        const char* delim;
        Items items;
    } rows[] = {
        {"between", "x|y", "|", {"x", "y"}},
        {"leading gives an empty item", "|x", "|", {"", "x"}},
        {"doubled gives an empty item", "x||y", "|", {"x", "", "y"}},
        {"trailing gives nothing", "x|", "|", {"x"}},
        {"delimiter alone", "|", "|", {""}},
        {"empty text", "", "|", {}},
        {"no delimiter in the text", "xyz", "|", {"xyz"}},
        {"two-character delimiter", "a||b||||c", "||", {"a", "b", "", "c"}},
        {"beyond the BMP stays whole", "😀|𠀀字|", "|", {"😀", "𠀀字"}},
        {"multi-byte delimiter", "一，二，三", "，", {"一", "二", "三"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The old entry must be gone afterwards, in the empty-text row too: the call replaces the
        // list and does not append to it.
        Items list{"old"};
        EXPECT_EQ(CUtils::split_string(row.text, row.delim, list), static_cast<int>(row.items.size()));
        EXPECT_EQ(list, row.items);
    }
}

// An unusable delimiter returns 0 and keeps the list, whereas empty text returns 0 and leaves the
// list empty. Callers cannot tell the two apart by the count.
TEST(CUtilsSplit, NullOrEmptyDelimiterLeavesTheListUntouched) {
    engine::LogCapture log;
    Items list{"kept"};
    EXPECT_EQ(CUtils::split_string("a|b", nullptr, list), 0);
    EXPECT_EQ(CUtils::split_string("a|b", "", list), 0);  // must terminate
    EXPECT_EQ(list, Items{"kept"});
    std::vector<int> numbers{9};
    EXPECT_EQ(CUtils::split_string("1|2", "", numbers), 0);
    EXPECT_EQ(numbers, std::vector<int>{9});
    EXPECT_EQ(CUtils::replaceString("abc", "", "x"), "abc");
}

// The int overload skips leading blanks, takes a sign and reads digits up to the first other
// character: "12ab" gives 12, " 7" gives 7 and "abc" gives 0. A value outside the range stops at
// its end, so 99999999999 becomes 2147483647.
TEST(CUtilsSplit, IntItemsReadLikeAtoiClampedToTheIntRange) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<int> numbers;
    } rows[] = {
        {"empty item is 0", "1||2", {1, 0, 2}},
        {"leading number and sign", "-5|abc|12ab| 7|+3", {-5, 0, 12, 7, 3}},
        {"out of range clamps", "99999999999|-99999999999|2147483647|-2147483648",
         {INT_MAX, INT_MIN, INT_MAX, INT_MIN}},
        {"stored invalid-id list", "12|40|7", {12, 40, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int> list{42};
        EXPECT_EQ(CUtils::split_string(row.text, "|", list), static_cast<int>(row.numbers.size()));
        EXPECT_EQ(list, row.numbers);
    }
    // Null text counts as 0, the same as text without a number.
    EXPECT_EQ(CUtils::toInt(nullptr), 0);
    EXPECT_EQ(CUtils::toInt("  \t-12x"), -12);
}

TEST(CUtilsNumbers, SumsStopAtTheEndsOfTheIntRange) {
    struct Row {
        int a, b, sum;
    };
    const Row rows[] = {{1, 2, 3},           {-5, 3, -2},          {INT_MAX - 1, 1, INT_MAX}, {INT_MAX, 1, INT_MAX},
                        {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, -1, INT_MIN}, {INT_MIN, INT_MIN, INT_MIN},
                        {INT_MAX, INT_MIN, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " + " + std::to_string(row.b));
        EXPECT_EQ(CUtils::addSaturated(row.a, row.b), row.sum);
    }
}

// A minus sign only separates here, it does not negate: "a1b2-3 9" gives 3 and not -3. Unlike the
// delimiter overloads, empty text is the only case shown that clears the list to nothing.
TEST(CUtilsSplit, DigitsByInteger) {
    std::vector<int> list{5, 5};
    EXPECT_EQ(CUtils::split_string_byinteger("a1b2-3 9", list), 4);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(CUtils::split_string_byinteger("", list), 0);
    EXPECT_TRUE(list.empty());
}

// The results are those of splitting at "from" and joining with "to", so the split rules show
// through. "xDyD" splits into x and y and joins as "xEy", without an E for the trailing D. "Dx"
// splits into an empty item and x, which gives "Ex".
TEST(CUtilsReplace, JoinsTheSplitItems) {
    struct Row {
        const char* name;
        std::string text, from, to, expected;
    } rows[] = {
        {"trailing from disappears", "xDyD", "D", "E", "xEy"},
        {"leading from becomes to", "Dx", "D", "E", "Ex"},
        {"quotes removed", "a'b'c'", "'", "", "abc"},
        {"empty text", "", "'", "", ""},
        {"Chinese", "成语'故事'", "'", "", "成语故事"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CUtils::replaceString(row.text, row.from, row.to), row.expected);
    }
    // The doubled backslash puts two characters, a backslash and an n, into the input. The pair
    // between the words becomes a real newline, the trailing one vanishes as a trailing "from"
    // does above.
    EXPECT_EQ(CUtils::replaceSlashN("one\\ntwo\\n"), "one\ntwo");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would not give an int.
    EXPECT_EQ(StringUtil::int2string(-2147483647 - 1), "-2147483648");
}

TEST(CUtilsTrim, BlanksGoFromBothEnds) {
    struct Row {
        const char* name;
        std::string text;
        std::string trimmed;  // trim_str, trim_string
        std::string left;     // trim_left
        std::string right;    // trim_right
    } rows[] = {
        {"blanks only", "   \t", "", "", "   \t"},  // trim_right keeps an all-blank text
        {"empty", "", "", "", ""},
        {"inner space kept", " two words ", "two words", "two words ", " two words"},
        {"every blank kind", "\r\n\tx y\t\n\r", "x y", "x y\t\n\r", "\r\n\tx y"},
        {"nothing to trim", "x", "x", "x", "x"},
        {"Chinese", " 成语 ", "成语", "成语 ", " 成语"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        CUtils::trim_str(text);
        EXPECT_EQ(text, row.trimmed);
        EXPECT_EQ(CUtils::trim_string(row.text), row.trimmed);
        // trim_left and trim_right work in place on a writable, NUL-terminated buffer, hence the
        // copy with its own terminator. Both return the pointer they were given, even when blanks
        // at the front are dropped, so the remaining text must have moved to the start of the
        // buffer.
        std::vector<char> left(row.text.begin(), row.text.end());
        left.push_back('\0');
        EXPECT_EQ(CUtils::trim_left(left.data()), left.data());
        EXPECT_EQ(std::string(left.data()), row.left);
        std::vector<char> right(row.text.begin(), row.text.end());
        right.push_back('\0');
        EXPECT_EQ(CUtils::trim_right(right.data()), right.data());
        EXPECT_EQ(std::string(right.data()), row.right);
    }
    // Null comes back as null and is not read.
    EXPECT_EQ(CUtils::trim_left(nullptr), nullptr);
    EXPECT_EQ(CUtils::trim_right(nullptr), nullptr);
}

// In UTF-8 the dropped block runs from E2 80 80 to E2 80 90, and U+200B is E2 80 8B. Bytes that
// form no complete character must pass through unchanged: the lone FF and FE stay while the
// sequence between them goes, and a cut-off E2 80 at the end is kept.
TEST(CUtilsClean, DropsOnlyU2000ToU2010) {
    struct Row {
        const char* name;
        std::string text, expected;
        int logged;
    } rows[] = {
        {"zero-width space after two characters", "成语\u200B", "成语", 1},
        {"clean text unchanged", "画龙点睛, ok!", "画龙点睛, ok!", 0},
        {"block ends: U+2000 and U+2010 go", "a\u2000b\u2010c", "abc", 2},
        {"U+2011 and U+1FFF stay", "a\u2011b\u1FFFc", "a\u2011b\u1FFFc", 0},
        {"beyond the BMP stays whole", "😀\u200B𠀀", "😀𠀀", 1},
        {"joiners and marks", "\u200C\u200D\u200E\u200F字", "字", 4},
        {"invalid bytes are copied", "\xff\xe2\x80\x8b\xfe", "\xff\xfe", 1},
        {"truncated sequence at the end", "字\xe2\x80", "字\xe2\x80", 0},
        {"empty", "", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture log;
        EXPECT_EQ(CUtils::deleteGoogleRubbishChar(row.text.c_str()), row.expected);
        // One line is logged for each dropped character, so the row with U+2000 and U+2010 expects
        // two and clean text expects none.
        EXPECT_EQ(log.count("deleteGoogleRubbishChar str="), row.logged);
    }
    EXPECT_EQ(CUtils::deleteGoogleRubbishChar(nullptr), "");
}

TEST(CUtilsClean, LogNamesTheCharacterAndItsUtf16Position) {
    engine::LogCapture log;
    CUtils::deleteGoogleRubbishChar("😀成\u200B");
    // The emoji takes two UTF-16 units, so the zero-width space is unit 3 of 4.
    EXPECT_TRUE(log.contains("deleteGoogleRubbishChar str=😀成\u200B 垃圾字 \u200B i=3 len=4"));
}

// Sizes below 1024, zero and negative ones included, give the caller's fallback text. The unit is
// chosen from the byte count before rounding, so 1048575 / 1024 = 1023.999 still prints as
// "1024.00K", and one byte more switches to "1.00M". INT_MAX is just under 2048 M and rounds up to
// it.
TEST(CUtilsFormat, FileSizeText) {
    struct Row {
        int size;
        const char* expected;
    } rows[] = {
        {1023, "small"}, {1024, "1.00K"}, {1536, "1.50K"}, {1048575, "1024.00K"},
        {1048576, "1.00M"}, {0, "small"}, {-5, "small"}, {INT_MAX, "2048.00M"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(CUtils::formatFilesize(row.size, "small"), row.expected);
    }
}

TEST(CUtilsClock, DatePartsAndExactTimeFollowTheSystemClock) {
    time_t before = time(nullptr);
    double exact = CUtils::get_exact_time();
    time_t after = time(nullptr);
    EXPECT_GE(exact, static_cast<double>(before));
    // time() gives whole seconds while the exact time has a fraction: with "after" at 100, an
    // exact time of 100.7 is still right, so the upper bound is one second later.
    EXPECT_LT(exact, static_cast<double>(after) + 1.0);

    struct tm now;
    time_t t = time(nullptr);
    localtime_r(&t, &now);
    int day = CUtils::get_date_day();
    int month = CUtils::get_date_month();
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    // The local time was read before the two calls, which in the last minute of a day may already
    // see the next date. Only the ranges above are checked then.
    if (now.tm_hour != 23 || now.tm_min != 59) {  // not across midnight
        EXPECT_EQ(day, now.tm_mday);
        EXPECT_EQ(month, now.tm_mon + 1);
    }
}

class CUtilsFiles : public ::testing::Test {
protected:
    testsupport::TempDir dir;

    // A directory yields its entries in no fixed order, so lists are compared sorted.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(CUtilsFiles, ListingWithAndWithoutRecursion) {
    dir.write("a.txt", "a");
    dir.write("sub/b.txt", "b");
    dir.mkdir("empty");
    ASSERT_EQ(symlink((dir.path() + "sub").c_str(), (dir.path() + "sub/up").c_str()), 0);  // a loop
    // The ".." is resolved from sub, so this link leads to the top directory. Following it or the
    // one above would list files a second time or never end.
    ASSERT_EQ(symlink("..", (dir.path() + "sub/parent").c_str()), 0);                     // a relative one

    struct Row {
        const char* name;
        std::string path;
        bool recursive;
        bool result;
        std::vector<std::string> files;  // relative to dir, sorted
    } rows[] = {
        {"flat", dir.path(), false, true, {"a.txt"}},
        {"recursive, loops not followed", dir.path(), true, true, {"a.txt", "sub/b.txt"}},
        {"empty directory", dir.path() + "empty/", true, true, {}},
        {"missing directory", dir.path() + "missing/", true, false, {"kept"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> list;
        // The row that fails starts with one entry and must still hold exactly that one. It
        // carries the directory prefix because the expected names get it below.
        if (!row.result) list.push_back(dir.path() + "kept");
        EXPECT_EQ(CUtils::read_dir_files(list, row.path, row.recursive), row.result);
        std::vector<std::string> expected;
        for (const std::string& f : row.files) expected.push_back(dir.path() + f);
        EXPECT_EQ(sorted(list), expected);
    }
}

// Only one step of a link is followed. to-link leads to to-dir, which is itself a link, so the
// answer is false and the reported path is to-dir, not d. A path that leads to nothing leaves the
// output string alone.
TEST_F(CUtilsFiles, IsDirectoryJudgesLinksByTheirTarget) {
    dir.write("file", "x");
    dir.mkdir("d");
    ASSERT_EQ(symlink((dir.path() + "d").c_str(), (dir.path() + "to-dir").c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "file").c_str(), (dir.path() + "to-file").c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "to-dir").c_str(), (dir.path() + "to-link").c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "gone").c_str(), (dir.path() + "dangling").c_str()), 0);

    struct Row {
        const char* name;
        std::string path;
        bool result;
        std::string realPath;  // "" = left as it was
    } rows[] = {
        {"directory", dir.path() + "d", true, dir.path() + "d"},
        {"file", dir.path() + "file", false, dir.path() + "file"},
        {"link to a directory", dir.path() + "to-dir", true, dir.path() + "d"},
        {"link to a file", dir.path() + "to-file", false, dir.path() + "file"},
        {"link to a link", dir.path() + "to-link", false, dir.path() + "to-dir"},
        {"dangling link", dir.path() + "dangling", false, ""},
        {"missing", dir.path() + "missing", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string real;
        EXPECT_EQ(CUtils::is_directory(row.path.c_str(), real), row.result);
        EXPECT_EQ(real, row.realPath);
    }
    std::string real = "kept";
    EXPECT_FALSE(CUtils::is_directory(nullptr, real));
    EXPECT_EQ(real, "kept");
}

TEST_F(CUtilsFiles, CreateDirAndDeleteFile) {
    mode_t old = umask(022);
    std::string path = dir.path() + "made";
    EXPECT_TRUE(CUtils::create_dir(path));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0751u);
    EXPECT_FALSE(CUtils::create_dir(path)) << "exists already";
    EXPECT_FALSE(CUtils::create_dir(dir.path() + "missing/child"));
    umask(old);

    std::string file = dir.write("f", "x");
    EXPECT_EQ(CUtils::deleteFile(file), 0);
    EXPECT_FALSE(testsupport::fileExists(file));
    EXPECT_EQ(CUtils::deleteFile(file), -1);
}

}  // namespace
