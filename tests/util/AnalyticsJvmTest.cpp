// The analytics facade: each form's log line and the call the host logged, the attribute map as
// two arrays in key order, and a missing method dropping the event.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "engine/jni/JniSupport.h"
#include "util/OSUtilsUmeng.h"

namespace facade_test {
namespace {

using jvm::HostKit;

// The JNI descriptor of one String parameter. Signatures are put together from it: "(" + S + S +
// "I)V" takes two strings and an int and returns void, and "[" + S is an array of strings.
const std::string S = "Ljava/lang/String;";
// Method name and signature joined without a blank, the same form as the key that
// EachFormReachesItsHostMethod builds for each row.
const std::string kArray = kDevice + "onEventArray(" + S + "[" + S + "[" + S + ")V";

using AnalyticsTest = FacadeTest;

// One row of the table that two tests share. The signature is part of the expected log key in one
// test and selects the overload to mark as missing in the other, so it must match the Java method
// exactly.
struct Form {
    const char* name;
    std::function<void()> send;
    std::string method, signature;  // the host method it reaches
    std::string call;               // what the host logged, after the key
    // Compared as a whole, so both the order of the lines and their exact blanks count, such as
    // the trailing one after "label=play ".
    std::vector<std::string> lines;  // the facade's log lines when the method exists
    std::vector<std::string> missingLines;  // and when it is missing
};

// The map forms are the ones whose log differs when the method is missing: they end in "cant find
// function". Other forms log the same lines in both cases, or none at all, so there only the
// host's call count shows that the event was dropped. The feedback row passes a key but expects
// "[]", since the host method takes no argument.
std::vector<Form> forms() {
    // Listed out of order on purpose: std::map sorts by key, so the host must see a, b, c with 1,
    // 2, 3. The lambdas capture these maps by value because they run after this function has
    // returned.
    const std::map<std::string, std::string> stats = {{"b", "2"}, {"a", "1"}, {"c", "3"}};
    const std::map<std::string, std::string> chinese = {{"关卡", "第1关"}};
    return {
        {"id", [] { OSUtilsUmeng::event("menu"); }, "onEvent", "(" + S + ")V", "[\"menu\"]",
         {"begin event eventId=menu"}, {"begin event eventId=menu"}},
        {"id and label", [] { OSUtilsUmeng::event("menu", "play"); }, "onEvent", "(" + S + S + ")V",
         "[\"menu\",\"play\"]", {"begin event eventId=menu label=play "}, {"begin event eventId=menu label=play "}},
        {"id and accumulation", [] { OSUtilsUmeng::event("buy", 600); }, "onEvent", "(" + S + "I)V", "[\"buy\",600]",
         {"begin event eventId=buy  accumulation=600"}, {"begin event eventId=buy  accumulation=600"}},
        {"id, label and accumulation", [] { OSUtilsUmeng::event("buy", "pack", -3); }, "onEventDuration",
         "(" + S + S + "I)V", "[\"buy\",\"pack\",-3]", {"begin event eventId=buy label=pack accumulation=-3"},
         {"begin event eventId=buy label=pack accumulation=-3"}},
        {"attribute map in key order", [stats] { OSUtilsUmeng::event("stat", stats); }, "onEventArray",
         "(" + S + "[" + S + "[" + S + ")V", "[\"stat\",[\"a\",\"b\",\"c\"],[\"1\",\"2\",\"3\"]]",
         {"begin event array eventId=stat size=3", "succ find event array", "succ find event array FindClass",
          "event array = stat 3 succ"},
         {"begin event array eventId=stat size=3", "event array = stat 3 cant find function"}},
        {"empty attribute map", [] { OSUtilsUmeng::event("stat", std::map<std::string, std::string>()); },
         "onEventArray", "(" + S + "[" + S + "[" + S + ")V", "[\"stat\",[],[]]",
         {"begin event array eventId=stat size=0", "succ find event array", "succ find event array FindClass",
          "event array = stat 0 succ"},
         {"begin event array eventId=stat size=0", "event array = stat 0 cant find function"}},
        {"Chinese attribute map", [chinese] { OSUtilsUmeng::event("关", chinese); }, "onEventArray",
         "(" + S + "[" + S + "[" + S + ")V", "[\"\\u5173\",[\"\\u5173\\u5361\"],[\"\\u7b2c1\\u5173\"]]",
         {"begin event array eventId=关 size=1", "succ find event array", "succ find event array FindClass",
          "event array = 关 1 succ"},
         {"begin event array eventId=关 size=1", "event array = 关 1 cant find function"}},
        {"begin", [] { OSUtilsUmeng::beginEvent("level"); }, "onEventBegin", "(" + S + ")V", "[\"level\"]",
         {"begin beginEvent eventId=level"}, {"begin beginEvent eventId=level"}},
        {"begin with label", [] { OSUtilsUmeng::beginEvent("level", "3"); }, "onEventBegin", "(" + S + S + ")V",
         "[\"level\",\"3\"]", {"begin beginEvent eventId=level label=3"}, {"begin beginEvent eventId=level label=3"}},
        {"end", [] { OSUtilsUmeng::endEvent("level"); }, "onEventEnd", "(" + S + ")V", "[\"level\"]",
         {"begin endEvent eventId=level"}, {"begin endEvent eventId=level"}},
        {"end with label", [] { OSUtilsUmeng::endEvent("level", "3"); }, "onEventEnd", "(" + S + S + ")V",
         "[\"level\",\"3\"]", {"begin endEvent eventId=level label=3"}, {"begin endEvent eventId=level label=3"}},
        {"duration", [] { OSUtilsUmeng::eventtime("load", 250); }, "onEventDuration", "(" + S + "I)V",
         "[\"load\",250]", {"begin eventtime eventId=load microseconds=250"},
         {"begin eventtime eventId=load microseconds=250"}},
        {"duration with label", [] { OSUtilsUmeng::eventtime("load", "db", 250); }, "onEventDuration",
         "(" + S + S + "I)V", "[\"load\",\"db\",250]", {"begin eventtime eventId=load label=db microseconds=250"},
         {"begin eventtime eventId=load label=db microseconds=250"}},
        {"feedback", [] { OSUtilsUmeng::startFeedbackWithAppKey("key-not-passed"); }, "startFeedback", "()V", "[]",
         {}, {}},
        {"online configuration", [] { OSUtilsUmeng::updateOnlineConfig(); }, "updateOnlineConfig", "()V", "[]", {},
         {}},
    };
}

// Sends each form once and compares the complete call list, so a second or stray host call fails
// as well as a wrong one.
TEST_F(AnalyticsTest, EachFormReachesItsHostMethod) {
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        // The fixture's SetUp runs once per test, not once per row, so the calls and log lines of
        // the previous row have to be cleared here.
        HostKit::reset();
        log_.clear();
        form.send();
        // For the "id" row the key is kDevice followed by onEvent(Ljava/lang/String;)V, and the
        // full entry adds ["menu"] -> void.
        const std::string key = kDevice + form.method + form.signature;
        EXPECT_EQ(HostKit::calls(""), std::vector<std::string>{key + " " + form.call + " -> void"});
        EXPECT_EQ(facadeLines(), form.lines);
    }
}

// Marks just the overload that a row needs as missing, then checks that no call reaches the host,
// not even through another overload of the same name.
TEST_F(AnalyticsTest, MissingMethodDropsTheEvent) {
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        HostKit::reset();
        // Drops the rule of the previous row. Left in place, the rules would pile up and a later
        // row could find more than its own method missing.
        engine::jni_seam::clearMissing();
        log_.clear();
        // Must come before send(), which is when the facade looks the method up.
        engine::jni_seam::markMissing("QYAndroidDevice", form.method, form.signature);
        form.send();
        EXPECT_EQ(HostKit::count(""), 0);
        EXPECT_EQ(facadeLines(), form.missingLines);
    }
}

// Both forms end in onEventDuration with two strings and an int, so the host cannot tell an
// accumulation of 2 from a duration of 2.
TEST_F(AnalyticsTest, AccumulationWithLabelIsTheSameCallAsDurationWithLabel) {
    OSUtilsUmeng::event("share", "circle", 2);
    OSUtilsUmeng::eventtime("share", "circle", 2);
    std::vector<std::string> calls = HostKit::calls("");
    // An ASSERT, because the comparison below indexes both entries and must not run on a shorter
    // list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], calls[1]);
}

// Passes 40 pairs, inserted from the last key to the first, through the two-array form and checks
// that position i in both arrays still belongs to the same pair.
TEST_F(AnalyticsTest, LargeAttributeMapKeepsPairsTogetherInKeyOrder) {
    std::map<std::string, std::string> attributes;
    // Adding 100 gives each key three digits, so text order equals number order: k100 to k139.
    // With k2 and k10, k10 would sort first. The values have no such padding, so sorting them on
    // their own would put v10 before v2 and break the match.
    for (int i = 39; i >= 0; --i) attributes["k" + std::to_string(100 + i)] = "v" + std::to_string(i);
    // Many events in a row: every element reference must be released, or -Xcheck:jni warns.
    for (int round = 0; round < 3; ++round) OSUtilsUmeng::event("big", attributes);
    // Builds the expected array contents in number order, with a comma before each element but the
    // first: "k100","k101" and so on beside "v0","v1".
    std::string keys, values;
    for (int i = 0; i < 40; ++i) {
        keys += std::string(i ? "," : "") + "\"k" + std::to_string(100 + i) + "\"";
        values += std::string(i ? "," : "") + "\"v" + std::to_string(i) + "\"";
    }
    std::vector<std::string> calls = HostKit::calls(kArray);
    // One call per round. Only the first is compared in full; the other rounds are there to repeat
    // the reference handling.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], kArray + " [\"big\",[" + keys + "],[" + values + "]] -> void");
}

// Pins the forms that make no host call. The fixture's checks after the test still apply, so none
// of them may leave an exception pending or cause a JNI warning.
TEST_F(AnalyticsTest, FormsWithoutHostMethodDoNothing) {
    std::map<std::string, std::string> params = {{"k", "v"}};
    OSUtilsUmeng::startWithAppkey("key");
    OSUtilsUmeng::startWithAppkey("key", 0, "channel");
    OSUtilsUmeng::setAppVersion("1.0");
    OSUtilsUmeng::setCrashReportEnabled(true);
    OSUtilsUmeng::setLogEnabled(true);
    OSUtilsUmeng::logPageView("menu", 3);
    OSUtilsUmeng::beginLogPageView("menu");
    OSUtilsUmeng::endLogPageView("menu");
    OSUtilsUmeng::beginEventPrimarykey("id", "key", params);
    OSUtilsUmeng::endEventPrimarykey("id", "key");
    // The map form of eventtime stays silent, unlike the map form of event, which reaches
    // onEventArray.
    OSUtilsUmeng::eventtime("id", params, 5);
    OSUtilsUmeng::showFeedback(nullptr);
    OSUtilsUmeng::feedbackWithDictionary(params);
    OSUtilsUmeng::checkUpdate();
    OSUtilsUmeng::checkUpdate("a", "b", "c");
    OSUtilsUmeng::setLatitude(1.0, 2.0);
    EXPECT_EQ(OSUtilsUmeng::getAgentVersion(), "");
    EXPECT_EQ(OSUtilsUmeng::getConfigParams("key"), "");
    // Takes the caller's own map, so the next check makes sure that its one pair is neither
    // removed nor changed and that nothing is added.
    OSUtilsUmeng::getConfigParams(params);
    EXPECT_EQ(params, (std::map<std::string, std::string>{{"k", "v"}}));
    // A single count after all the calls covers every form above; if it fails, it does not tell
    // which one reached the host.
    EXPECT_EQ(HostKit::count(""), 0);
}

}  // namespace
}  // namespace facade_test
