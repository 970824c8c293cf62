// The general utilities: version numbers, number and date texts, URL file names, JSON reading,
// geometry, node sizing, the screenshot file, the WeChat image copy and the shuffle.

#include "util/Utils.h"
#include "util/CUtils.h"

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "support/StringArray.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Testing.h"
#include "engine/Values.h"
#include "engine/View.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <clocale>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace {

class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetAll();
        // Has to follow resetAll; ScreenshotFile repeats the same pair of calls between its rows.
        engine::FileUtils::shared().setWritablePath(dir.path());
    }
    void TearDown() override {
        engine::testing::resetAll();
        // The shuffle tests install lambdas that refer to their own local variables, so the source
        // must not outlive the test.
        Utils::setRandomIndexSourceForTests(nullptr);
    }

    testsupport::TempDir dir;
    // As a member it is already capturing when SetUp runs, and it starts afresh for each test.
    engine::LogCapture log{/*quiet=*/true};
};

TEST_F(UtilsTest, VersionNumbers) {
    struct Row {
        const char* text;
        int number;  // getVersionNumByString
        int small;   // getSmallVersionNum
    };
    const Row rows[] = {
        {"1.2", 1002, 2},
        {"10", 0, 0},
        {"1.", 1000, 0},
        {"abc.5", 5, 5},
        {"2.10.3", 2003, 10},   // only the digits before the second '.' count on the left
        {"1.3.0", 1000, 3},     // three-part versions order as the server receives them
        {"", 0, 0},
        {"99999999999.1", INT_MAX, 1},  // long digit runs saturate instead of wrapping
        {"1.99999999999", INT_MAX, INT_MAX},
        // Each side is the integer of its leading digits: no blank, no sign.
        {"-1.2", 2, 2},
        {" 1.2", 2, 2},
        {"+1.2", 2, 2},
        {"1.-2", 1000, -2},
        {"1. 2", 1000, 2},
        {"1.2beta", 1002, 2},
        {"v3.4", 4, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Utils::getVersionNumByString(row.text), row.number);
        EXPECT_EQ(Utils::getSmallVersionNum(row.text), row.small);
    }
}

// The literal suffixes choose the argument type: int, unsigned, long long, unsigned long long and
// double each have to print correctly.
TEST_F(UtilsTest, NumberTexts) {
    EXPECT_EQ(Utils::format(-5), "-5");
    EXPECT_EQ(Utils::format(7u), "7");
    EXPECT_EQ(Utils::format(-5LL), "-5");
    // LLONG_MIN has no positive counterpart, so code that negates the value before printing its
    // digits would overflow here.
    EXPECT_EQ(Utils::format(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(Utils::format(18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(Utils::format(2.5), "2.500000");
    // Six decimals, rounded and not cut off: 0.1234567 becomes 0.123457.
    EXPECT_EQ(Utils::format(-0.1234567), "-0.123457");
}

// The VM may leave the process in a locale with a decimal comma: "%f" and "%.2f" keep their point.
TEST_F(UtilsTest, DecimalTextKeepsItsPointUnderADecimalCommaLocale) {
    // Only the numeric category is taken from the German locale. The result is null when the
    // system does not have it, which leads to the second attempt below.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    if (german == nullptr) {
        // The build tree's own copy of the locale, when localedef could make it.
        const char* saved = std::getenv("LOCPATH");
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        std::string savedPath = saved ? saved : "";
        // glibc looks for locale data in the directory named by LOCPATH, so the variable must be
        // set while newlocale runs, and only then.
        setenv("LOCPATH", TOVARINE_BINARY_DIR "/locale", 1);
        {
#if defined(__SANITIZE_ADDRESS__)
            __lsan::ScopedDisabler ignore;  // glibc keeps its copy of LOCPATH for good
#endif
            german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
        }
        // A variable that was set to an empty text and one that was not set are different states,
        // hence the test of the pointer and not of the copy.
        if (saved)
            setenv("LOCPATH", savedPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    // Skips before uselocale, while the thread's locale is still unchanged and nothing has to be
    // restored.
    if (german == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    // Affects the calling thread only, unlike setlocale.
    locale_t previous = uselocale(german);
    char printed[32];
    // A control: if plain snprintf printed a point here, the checks after it would pass without
    // proving anything.
    std::snprintf(printed, sizeof printed, "%f", 2.5);
    EXPECT_STREQ(printed, "2,500000");  // the locale is in effect
    EXPECT_EQ(Utils::format(2.5), "2.500000");
    // Units are steps of 1024: 1536 / 1024 = 1.5 gives "1.50K", and 1048576 = 1024 x 1024 gives
    // "1.00M".
    EXPECT_EQ(CUtils::formatFilesize(1536, ""), "1.50K");
    EXPECT_EQ(CUtils::formatFilesize(1048576, ""), "1.00M");
    // The thread must leave the locale before it is freed, since freeing one that is in use is
    // undefined.
    uselocale(previous);
    freelocale(german);
}

TEST_F(UtilsTest, StatNormalValue) {
    struct Row {
        int a, b, value;
    };
    // The value is the whole quotient a / b cut down to its leading digit: 12345 / 1 gives 10000,
    // and 999 / 10 = 99 gives 90. One-digit quotients stay as they are, the negative one comes
    // back unchanged, and a divisor of 0 gives 0.
    const Row rows[] = {{12345, 1, 10000}, {999, 10, 90}, {9, 1, 9}, {-12345, 1, -12345}, {10, 1, 10}, {5, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + "/" + std::to_string(row.b));
        EXPECT_EQ(Utils::getStatNormalValue(row.a, row.b), row.value);
    }
}

TEST_F(UtilsTest, PlatformAnswers) {
    // 3 is the answer straight after the reset in SetUp; the next lines show that it follows the
    // engine's target platform.
    EXPECT_EQ(Utils::getDeviceType(), 3);
    engine::Application::setTargetPlatform(4);
    EXPECT_EQ(Utils::getDeviceType(), 4);
    EXPECT_EQ(Utils::macaddress(), "");
}

// Calendar times in a given zone; the dates come from the engine's clock.
class DateTest : public UtilsTest {
protected:
    void SetUp() override {
        // The override replaces the fixture's own SetUp, so the engine reset happens only through
        // this call.
        UtilsTest::SetUp();
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? tz : "";
        // Kept apart from the text, because an empty TZ means UTC while an unset one means the
        // system's default zone.
        hadTz_ = tz != nullptr;
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        // Makes the C library read the restored variable; otherwise later tests in the process
        // could still run in this test's zone.
        tzset();
        UtilsTest::TearDown();
    }
    // localtime_r is not required to look at TZ again, so each change of the variable is followed
    // by tzset.
    static void useZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    // std::tm counts years from 1900 and months from 0, so January 2024 is stored as 124 and 0.
    // timegm reads the fields as UTC whatever TZ says, so the table can be built before any zone
    // is chosen.
    static int64_t utc(int y, int mon, int d, int h, int min) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mon - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = min;
        return static_cast<int64_t>(timegm(&t));
    }

    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(DateTest, TodayAndTheDayBefore) {
    // US Eastern with its daylight-saving rules, written out so no zone files are needed.
    const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";
    struct Row {
        const char* name;
        const char* zone;
        int64_t now;
        const char* today;      // getDateBeforeNow(0)
        const char* minusDay;   // getDateBeforeNow(-86400): now - 86400 s, as it always was
        const char* dayBefore;  // getDateOfDayBefore: the calendar day before
    };
    // CST-8 lies eight hours ahead of UTC, so 16:30 on 31 December is 00:30 on 1 January there. In
    // the spring row 04:30 UTC is 00:30 EDT on the 11th; 86400 s earlier the offset is still five
    // hours, which gives 23:30 on the 9th. In the autumn row the same step goes from 23:30 EST
    // back to 00:30 EDT on the same 3 November. Only the calendar calculation gives the day before
    // in both.
    const Row rows[] = {
        {"5 January 2024", "UTC0", utc(2024, 1, 5, 12, 0), "2024-01-05", "2024-01-04", "2024-01-04"},
        {"1 March of a non-leap year", "UTC0", utc(2023, 3, 1, 10, 0), "2023-03-01", "2023-02-28", "2023-02-28"},
        {"1 March of a leap year", "UTC0", utc(2024, 3, 1, 0, 0), "2024-03-01", "2024-02-29", "2024-02-29"},
        {"1 January", "CST-8", utc(2023, 12, 31, 16, 30), "2024-01-01", "2023-12-31", "2023-12-31"},
        // 00:30 EDT on 11 March 2024, just after the 23-hour day: now - 86400 s lands two days back.
        {"after the 23-hour day", kEastern, utc(2024, 3, 11, 4, 30), "2024-03-11", "2024-03-09", "2024-03-10"},
        // 23:30 EST on 3 November 2024, late on the 25-hour day: now - 86400 s is still today.
        {"late on the 25-hour day", kEastern, utc(2024, 11, 4, 4, 30), "2024-11-03", "2024-11-03", "2024-11-02"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        useZone(row.zone);
        // The clock is fixed for each row, so the real date and the time of the run have no
        // influence.
        engine::Clock::set(row.now);
        EXPECT_EQ(Utils::getDateBeforeNow(0), row.today);
        EXPECT_EQ(Utils::getDateBeforeNow(-86400), row.minusDay);
        EXPECT_EQ(Utils::getDateOfDayBefore(), row.dayBefore);
    }
}

TEST_F(DateTest, TimeOfDayInSecondsIsPrinted) {
    engine::Clock::set(utc(2024, 1, 5, 12, 0));
    ::testing::internal::CaptureStdout();
    int64_t now = Utils::gettimeofday();
    // Noon on 5 January 2024 is 19727 days of 86400 s plus 43200 s, which is 1704456000. The
    // function prints the value it returns, followed by a newline. Fetching the text also ends the
    // capture.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1704456000\n");
    EXPECT_EQ(now, 1704456000);
}

TEST_F(UtilsTest, FileNamesFromUrls) {
    struct Row {
        const char* url;
        const char* name;
        const char* withoutSuffix;
    };
    // The name is what follows the last '/', and the short form stops at its first '.', so
    // "icon.big.png" becomes "icon" and not "icon.big". A URL ending in '/' gives an empty name.
    const Row rows[] = {
        {"dir/sub/icon.big.png", "icon.big.png", "icon"},
        {"icon.png", "icon.png", "icon.png"},  // without '/' unchanged, extension and all
        {"http://h/a/", "", ""},
        {"http://h/a/noext", "noext", "noext"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(Utils::getUrlDownFileName(row.url), row.name);
        EXPECT_EQ(Utils::getUrlDownFileNameWithOutSuffix(row.url), row.withoutSuffix);
    }
    EXPECT_TRUE(Utils::file_exists(dir.write("here.txt", "x")));
    EXPECT_FALSE(Utils::file_exists(dir / "missing.txt"));
    // The file does exist in the writable directory, but a bare name is not looked up there.
    EXPECT_FALSE(Utils::file_exists("here.txt"));  // no search paths
}

TEST_F(UtilsTest, JsonStringCopy) {
    struct Row {
        const char* name;
        Json::Value value;
        bool skipEmpty;
        bool result;
        const char* out;
    };
    // Only a JSON string is copied. jsoncpp's own asString would turn the number, the boolean and
    // null into text, so the type has to be tested first. An empty string counts as a failure only
    // when skipEmpty is set.
    const Row rows[] = {
        {"a string", Json::Value("abc"), false, true, "abc"},
        {"a number is not converted", Json::Value(5), false, false, "untouched"},
        {"a boolean", Json::Value(true), false, false, "untouched"},
        {"null", Json::Value(), false, false, "untouched"},
        {"an object", Json::Value(Json::objectValue), false, false, "untouched"},
        {"empty, skipped", Json::Value(""), true, false, "untouched"},
        {"empty, copied", Json::Value(""), false, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A marker text, so a refused value that still cleared or changed the output would be
        // noticed.
        std::string out = "untouched";
        EXPECT_EQ(Utils::setJsonString(out, row.value, row.skipEmpty), row.result);
        EXPECT_EQ(out, row.out);
    }
}

TEST_F(UtilsTest, JsonFromText) {
    struct Row {
        const char* name;
        std::string text;
        bool result;
    };
    // "null" is valid JSON but counts as a failure, whereas other bare values such as 5 or a
    // quoted text are accepted, and so are comments. Nesting is limited somewhere between the 50
    // levels that pass and the 200 that must fail with a plain false.
    const Row rows[] = {
        {"null", "null", false},
        {"empty array", "[]", true},
        {"empty text", "", false},
        {"object with comments", "// head\n{\"a\": 1 /* one */}", true},
        {"number", "5", true},
        {"text", "\"s\"", true},
        {"garbage", "{\"a\":", false},
        {"not JSON", "nope", false},
        {"nested 50 deep", std::string(50, '[') + std::string(50, ']'), true},
        {"nested 200 deep", std::string(200, '[') + std::string(200, ']'), false},  // no overflow, no throw
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // On failure the caller's earlier value must survive, which a default-constructed value
        // could not show.
        Json::Value value("before");
        EXPECT_EQ(Utils::JsonValueFromString(value, row.text), row.result);
        if (!row.result) {
            EXPECT_EQ(value, Json::Value("before"));
        }
    }
    Json::Value parsed;
    ASSERT_TRUE(Utils::JsonValueFromString(parsed, "{\"a\": [1, 2]}"));
    EXPECT_EQ(parsed["a"][1].asInt(), 2);

    Json::Value fromFile;
    // The trailing comment shows that files are read as leniently as texts.
    EXPECT_TRUE(Utils::JsonValueFromFile(fromFile, dir.write("conf.json", "{\"k\": \"v\"} // end")));
    EXPECT_EQ(fromFile["k"].asString(), "v");
    EXPECT_FALSE(Utils::JsonValueFromFile(fromFile, dir / "missing.json"));
    EXPECT_FALSE(Utils::JsonValueFromFile(fromFile, dir.write("null.json", "null")));
}

engine::Point P(float x, float y) { return engine::Point(x, y); }

TEST_F(UtilsTest, RectGeometry) {
    struct Row {
        const char* name;
        engine::Rect rect;
        double factor;
        engine::Point anchor;
        engine::Rect scaled;  // getRectScale
        engine::Point centre; // getRectCenter(rect, anchor)
    };
    // The origin of these rectangles is the position of the anchor point, not a corner, so the
    // centre is origin + (0.5 - anchor) x size. For anchor (1, 1) that is 10 - 2 = 8 and 10 - 1 =
    // 9. Scaling keeps the centre and moves the origin: in the first row the centre is (12, 11)
    // and the new size 8 x 4, so the origin becomes (12 - 4, 11 - 2) = (8, 9).
    const Row rows[] = {
        {"factor 2 about the corner anchor", {10, 10, 4, 2}, 2, P(0, 0), {8, 9, 8, 4}, P(12, 11)},
        {"factor 1, centre anchor", {10, 10, 4, 2}, 1, P(0.5f, 0.5f), {10, 10, 4, 2}, P(10, 10)},
        {"factor 1, top-right anchor", {10, 10, 4, 2}, 1, P(1, 1), {10, 10, 4, 2}, P(8, 9)},
        {"factor 0.5, centre anchor", {0, 0, 8, 4}, 0.5, P(0.5f, 0.5f), {0, 0, 4, 2}, P(0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utils::getRectScale(row.rect, row.factor, row.anchor), row.scaled);
        EXPECT_EQ(Utils::getRectScale(row.rect.origin, row.rect.size, row.factor, row.anchor), row.scaled);
        EXPECT_EQ(Utils::getRectCenter(row.rect, row.anchor), row.centre);
        // The scaled node keeps its centre.
        EXPECT_EQ(Utils::getRectCenter(row.scaled, row.anchor), row.centre);
    }
    // Without an anchor argument the result is the one for the corner anchor (0, 0).
    EXPECT_EQ(Utils::getRectCenter(engine::Rect(10, 10, 4, 2)), P(12, 11));
    // Goes the other way, from anchor position to corner: 10 - 0.5 x 4 = 8 and 10 - 0.5 x 2 = 9.
    EXPECT_EQ(Utils::getRectByObject(P(10, 10), engine::Size(4, 2), P(0.5f, 0.5f)), engine::Rect(8, 9, 4, 2));
    // Anchors outside 0 to 1 are clamped: (-1, 3) acts as (0, 1), so the corner is (10 - 0, 10 -
    // 2) = (10, 8).
    EXPECT_EQ(Utils::getRectByObject(P(10, 10), engine::Size(4, 2), P(-1, 3)), engine::Rect(10, 8, 4, 2));
    EXPECT_EQ(Utils::reducePoint(P(5, 5), engine::Size(2, 3)), P(3, 2));
    EXPECT_EQ(Utils::sumPoint(P(5, 5), engine::Size(2, 3)), P(7, 8));
    EXPECT_EQ(Utils::sumPoint(P(5, 5), 0.5, -1.0), P(5.5f, 4));
    EXPECT_EQ(Utils::getSSizeScale(engine::Size(4, 2), 1.5), engine::Size(6, 3));
    EXPECT_EQ(Utils::getRealSize(engine::Size(4, 2), 2, 0.5), engine::Size(8, 1));
}

// With the centre anchor the node covers x from 8 to 12 and y from 9 to 11, with the corner anchor
// x from 10 to 14 and y from 10 to 12. All four borders belong to it, so the points just past them
// use offsets of 0.01.
TEST_F(UtilsTest, PointInRectCountsTheBorder) {
    struct Row {
        const char* name;
        engine::Point point;
        engine::Point anchor;
        bool inside;
    };
    // A node at (10, 10) of size 4 x 2.
    const Row rows[] = {
        {"centre anchor: left border", P(8, 10), P(0.5f, 0.5f), true},
        {"centre anchor: top-right corner", P(12, 11), P(0.5f, 0.5f), true},
        {"centre anchor: just outside", P(12.01f, 10), P(0.5f, 0.5f), false},
        {"corner anchor: far corner", P(14, 12), P(0, 0), true},
        {"corner anchor: below", P(11, 9.99f), P(0, 0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utils::IsRectContainPoint(engine::Rect(10, 10, 4, 2), row.point, row.anchor), row.inside);
    }
}

TEST_F(UtilsTest, NodeSizing) {
    // adopt takes over the reference that new created, so the node is freed when the pointer goes
    // out of scope.
    engine::RefPtr<engine::Node> node = engine::RefPtr<engine::Node>::adopt(new engine::Node);
    node->setContentSize(engine::Size(50, 20));
    // The size is reached by scaling, 100 / 50 = 2 and 10 / 20 = 0.5, and the rectangle's origin
    // becomes the position unchanged.
    Utils::setNodeRect(node.get(), engine::Rect(10, 12, 100, 10));
    EXPECT_FLOAT_EQ(node->scaleX(), 2);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
    EXPECT_EQ(node->position(), P(10, 12));

    struct Row {
        const char* name;
        engine::Size content;
        int mode;
        bool result;
        float scaleX, scaleY;
    };
    // The target is 100 x 100, so a 200 x 100 layer has the ratios 0.5 and 1. Mode 0 uses each on
    // its own axis, mode 1 the smaller for both and mode 2 the larger. An unknown mode changes
    // nothing yet returns true; a content side of 0 or 0.05 returns false, before a division could
    // blow the scale up.
    const Row rows[] = {
        {"stretch", {200, 100}, 0, true, 0.5f, 1},
        {"fit", {200, 100}, 1, true, 0.5f, 0.5f},
        {"fill", {200, 100}, 2, true, 1, 1},
        {"unknown mode", {200, 100}, 7, true, 3, 3},
        {"content height 0", {200, 0}, 1, false, 3, 3},
        {"content width below 0.1", {0.05f, 100}, 0, false, 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Layer* layer = engine::Layer::create();
        layer->setContentSize(row.content);
        // No mode produces 3 from these sizes, so a scale of 3 afterwards means the layer was left
        // alone.
        layer->setScale(3);
        EXPECT_EQ(Utils::formatLayerSize(layer, engine::Size(100, 100), row.mode), row.result);
        EXPECT_FLOAT_EQ(layer->scaleX(), row.scaleX);
        EXPECT_FLOAT_EQ(layer->scaleY(), row.scaleY);
    }
    EXPECT_FALSE(Utils::formatLayerSize(nullptr, engine::Size(100, 100), 1));
}

TEST_F(UtilsTest, NullNodeRectIsTheFatalAssertion) {
    std::vector<std::pair<std::string, int>> fatal;
    // This handler only records and returns, so the utility itself has to stop before it uses the
    // null node.
    engine::setFatalHandler([&](const char* file, int line) { fatal.emplace_back(file, line); });
    Utils::setNodeRect(nullptr, engine::Rect(0, 0, 1, 1));
    // Removed before the first ASSERT, which may leave the function while the lambda still refers
    // to the local vector.
    engine::setFatalHandler(nullptr);
    ASSERT_EQ(fatal.size(), 1u);
    // Name and number are compared literally, here and in the log line, so a change to what the
    // assertion reports must be repeated in both checks.
    EXPECT_EQ(fatal[0], std::make_pair(std::string("qybase/util/Utils"), 308));
    EXPECT_TRUE(log.contains("ASSERT in 'qybase/util/Utils' at 308.", "fennick"));
}

TEST_F(UtilsTest, ChildVisibilityByTag) {
    engine::RefPtr<engine::Node> parent = engine::RefPtr<engine::Node>::adopt(new engine::Node);
    engine::Node* child = new engine::Node;
    parent->addChild(child, 0, 7);
    // The parent now holds the only reference, and the plain pointer stays usable for as long as
    // the parent lives.
    child->release();
    EXPECT_TRUE(Utils::setNodeVisible(false, 7, parent.get()));
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(Utils::setNodeVisible(true, 7, parent.get()));
    EXPECT_TRUE(child->isVisible());
    // An unknown tag returns false and must not touch the child that carries another one.
    EXPECT_FALSE(Utils::setNodeVisible(false, 8, parent.get()));
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(Utils::setNodeVisible(false, 7, nullptr));
}

TEST_F(UtilsTest, PointAndRectLogLines) {
    Utils::logPoint(P(1.5f, 2), "tap");
    Utils::logRect(engine::Rect(1, 2, 3, 4), "box");
    // Coordinates are printed with six decimals, and the label comes first, followed by a comma.
    EXPECT_TRUE(log.contains("tap,point(1.500000,2.000000)"));
    EXPECT_TRUE(log.contains("box,rect((1.000000,2.000000),(3.000000,4.000000))"));
}

// Works only on arrays that hold nothing but engine::String, as arrayOf builds them, since the
// cast is not checked.
std::vector<std::string> labels(const engine::Array* array) {
    std::vector<std::string> out;
    for (engine::RefCounted* item : *array) out.push_back(static_cast<engine::String*>(item)->str());
    return out;
}

using testsupport::arrayOf;

// The shuffle walks i from 0 upwards and swaps item i with the item at the drawn index. Feeding it
// known draws makes the outcome exact.
TEST_F(UtilsTest, ShuffleExchangesEachItemWithADrawnIndex) {
    struct Row {
        const char* name;
        std::vector<std::string> items;
        std::vector<unsigned> draws;  // the source's answers, in order
        std::vector<std::string> after;
    };
    const Row rows[] = {
        // i=0 <-> 2: c b a; i=1 <-> 0: b c a; i=2 <-> 1: b a c
        {"three items", {"a", "b", "c"}, {2, 0, 1}, {"b", "a", "c"}},
        {"every draw its own index", {"a", "b", "c"}, {0, 1, 2}, {"a", "b", "c"}},
        {"one item", {"a"}, {0}, {"a"}},
        {"no items", {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned> asked;
        size_t next = 0;
        Utils::setRandomIndexSourceForTests([&](unsigned n) {
            asked.push_back(n);
            // at throws if the shuffle asks more often than the row has draws, so an extra request
            // cannot go unnoticed.
            return row.draws.at(next++);
        });
        engine::Array* array = arrayOf(row.items);
        Utils::RandomExchangeArray(array);
        EXPECT_EQ(labels(array), row.after);
        // Each request must name the full size, so three items give 3, 3, 3 and an empty array
        // gives no request. A shuffle that narrows the range at each step would fail here.
        EXPECT_EQ(asked, std::vector<unsigned>(row.items.size(), static_cast<unsigned>(row.items.size())));
    }
    Utils::RandomExchangeArray(nullptr);  // left alone
}

TEST_F(UtilsTest, SeededShuffleIsARepeatablePermutation) {
    const std::vector<std::string> items = {"a", "b", "c", "d", "e", "f", "g", "h"};
    // The installed source refers to the generator inside this call, so it may not be used once
    // the call has returned. Each further call installs its own, and the last part of the test
    // switches back to the default source first.
    auto shuffled = [&](unsigned seed) {
        std::mt19937 random(seed);
        Utils::setRandomIndexSourceForTests([&](unsigned n) {
            // Both ends of the distribution are included, hence n - 1 as the upper one.
            return std::uniform_int_distribution<unsigned>(0, n - 1)(random);
        });
        engine::Array* array = arrayOf(items);
        Utils::RandomExchangeArray(array);
        return labels(array);
    };
    std::vector<std::string> first = shuffled(42);
    EXPECT_EQ(shuffled(42), first);
    // Depends on seed 42 not giving the original order. The order itself is not spelled out,
    // because the standard leaves the distribution's algorithm to each library.
    EXPECT_NE(first, items);
    std::vector<std::string> sorted = first;
    // Equal after sorting means that no item was lost or doubled.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, items);

    Utils::setRandomIndexSourceForTests(nullptr);  // the system's own source
    engine::Array* array = arrayOf(items);
    Utils::RandomExchangeArray(array);
    sorted = labels(array);
    std::sort(sorted.begin(), sorted.end());
    // The default source gives an order that cannot be predicted, so only the set of items is
    // compared.
    EXPECT_EQ(sorted, items);
}

// Adds a window and a running scene to the base fixture. A test that does not call showScene has
// no window at all.
class ScreenshotFile : public UtilsTest {
protected:
    // A 720x1280 window showing a scene of one colour.
    engine::Scene* showScene(const engine::Color4& colour) {
        // Frame and design size are equal, so one design unit is one pixel and the picture must
        // come out as 720 x 1280.
        engine::View::shared().setFrameSize(720, 1280);
        engine::View::shared().setDesignSize(720, 1280, engine::NoBorder);
        engine::Director& director = engine::Director::shared();
        director.setView(&engine::View::shared());
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(colour), 0, 0);
        director.run(scene);
        // Lets one frame pass, so the scene is up before the caller takes its picture.
        director.tick(1.0f / 60);
        return scene;
    }
    std::string shot() const { return dir / "screenshot.jpg"; }
};

TEST_F(ScreenshotFile, IsAJpegOfWhatWasDrawn) {
    struct Row {
        const char* name;
        bool ownNode;  // a node of its own instead of the running scene
        unsigned char r, g, b;
    };
    const Row rows[] = {{"the running scene", false, 255, 0, 0}, {"a given node", true, 0, 0, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        showScene(engine::Color4(255, 0, 0, 255));
        engine::Node* own = engine::ColorLayer::create(engine::Color4(0, 0, 255, 255));
        Utils::saveScreenShort(row.ownNode ? own : nullptr);

        std::string bytes = testsupport::readAll(shot());
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF"));  // a JPEG
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::readImageFile(shot(), image, &error)) << error;
        EXPECT_EQ(image.width, 720);
        EXPECT_EQ(image.height, 1280);
        const unsigned char* centre = image.pixel(360, 640);
        EXPECT_NEAR(centre[0], row.r, 16);  // within JPEG's error
        EXPECT_NEAR(centre[1], row.g, 16);
        EXPECT_NEAR(centre[2], row.b, 16);
        engine::testing::resetAll();
        engine::FileUtils::shared().setWritablePath(dir.path());
    }
}

TEST_F(ScreenshotFile, NoWindowGivesNoFile) {
    Utils::saveScreenShort(nullptr);
    EXPECT_FALSE(testsupport::fileExists(shot()));
    EXPECT_TRUE(log.contains("saveScreenShort no screenshot of 0 x 0"));
}

TEST_F(UtilsTest, WeChatImageIsCopiedOnceAndNeverReplaced) {
    engine::FileUtils::shared().setPackageRoot(dir.mkdir("package"));
    dir.write("package/share1.png", "first picture bytes");
    dir.write("package/share2.png", "second picture bytes");
    const std::string copy = dir / "weixincopy.png";

    Utils::sendWeixinMusicData(QY_WXSceneCircle, "t1", "t2", "share1.png", "t4", "t5");
    EXPECT_EQ(testsupport::readAll(copy), "first picture bytes");
    EXPECT_TRUE(log.contains("sendWeixinMusicData filepath=" + copy + " imagename=share1.png"));

    Utils::sendWeixinMusicData(QY_WXSceneFriend, "t1", "t2", "share2.png", "t4", "t5");
    EXPECT_EQ(testsupport::readAll(copy), "first picture bytes");  // kept as it is
}

}  // namespace
