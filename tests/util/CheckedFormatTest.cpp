// Localized format texts filled only when their conversions fit the arguments.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "util/CheckedFormat.h"

namespace {

// Conversions must match the arguments in order and kind and may not outnumber them; fewer are
// fine, and "%%" uses up none. With 30 and a text, "%d%% %s" fills to "30% 金币". On a mismatch
// nothing is filled in: the format itself comes back and a line is logged.
TEST(CheckedFormat, FillsOnlyConversionsThatFitTheArguments) {
    struct Row {
        const char* name;
        const char* format;
        const char* expected;
        bool logged;
    } rows[] = {
        {"number then text", "恭喜你获得%d%s！", "恭喜你获得30金币！", false},
        {"percent sign", "%d%% %s", "30% 金币", false},
        {"fewer conversions than arguments", "获得%d个", "获得30个", false},
        {"no conversion", "提示", "提示", false},
        {"text where the number goes", "%s%d", "%s%d", true},
        {"one conversion too many", "%d%s%s", "%d%s%s", true},
        {"a width", "%5d%s", "%5d%s", true},
        {"another conversion", "%x%s", "%x%s", true},
        {"a lone percent at the end", "%d%s%", "%d%s%", true},
        {"empty text", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture log;
        EXPECT_EQ(checkedFormat(row.format, {30, "金币"}), row.expected);
        EXPECT_EQ(log.contains("checkedFormat:"), row.logged);
    }
}

// A null text fills its place with nothing, so "%d/%s" ends after the slash.
TEST(CheckedFormat, NegativeNumbersAndNullTexts) {
    EXPECT_EQ(checkedFormat("%d/%s", {-5, static_cast<const char*>(nullptr)}), "-5/");
    EXPECT_EQ(checkedFormat("%s", {std::string("a%db")}), "a%db") << "argument texts are not formats";
}

}  // namespace
