// The run script's taps and waits: "tap TEXT" and "tap #TAG" find the one visible, touchable
// node and tap its centre through the library's touch entry points, "tap @N TEXT" the N-th of
// several in the order of the scene graph; "wait SECONDS" lets game time pass between the steps
// of the script's sequence; a tap that finds no node, or several without an index, ends the run
// with a line naming the text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "support/TempDir.h"

namespace desktoptest {
namespace {

class TapScriptTest : public ::testing::Test {
protected:
    DesktopResult runScript(const std::string& script, const std::vector<std::string>& args = {"--frames", "5", "--exit"}) {
        DesktopRun run;
        run.library = TAP_SCENE_LIBRARY;
        run.args = args;
        run.args.push_back("--script");
        run.args.push_back(data_.write("run.txt", script));
        return runDesktop(data_.path(), run);
    }

    testsupport::TempDir data_;
};

TEST_F(TapScriptTest, TapsByTextAndTagAfterTheGameTimeTheScriptWaits) {
    DesktopResult r = runScript(
        "wait 0.5\n"
        "tap 开始\n"
        "wait 0.25\n"
        "tap #7   # the button without a caption\n"
        "picture tapped.png\n"
        "at 3 tap 开始\n");
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    for (const char* bad : {"WARNING in native method", "FATAL ERROR", "exception from the game"})
        EXPECT_EQ(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
    // The timed tap comes at frame 3 (after 3 frames of 1/60 s); the sequence runs beyond the
    // 5 frames asked for, until its last step.
    EXPECT_TRUE(DesktopResult::inOrder(r.err, {"tap scene: 开始 tapped at 0.050 s", "tap scene: 开始 tapped at 0.500 s",
                                               "tap scene: tag 7 tapped at 0.750 s"}))
        << r.err;
    EXPECT_EQ(DesktopResult::linesWith(r.err, "tap scene: ").size(), 3u) << r.err;
    EXPECT_EQ(DesktopResult::linesWith(r.out, "desktop: tap 开始 at 360").size(), 2u)
        << "taps land on the button's centre, in pixels\n" << r.out;
    EXPECT_NE(r.out.find("picture " + data_.path() + "tapped.png written"), std::string::npos) << r.out;
}

// The y pixel of the tap the host reports as "desktop: tap WHAT at X Y"; -1 without one.
float tapY(const std::string& out, const std::string& what) {
    const std::string head = "desktop: tap " + what + " at ";
    const size_t at = out.find(head);
    if (at == std::string::npos) return -1;
    float x = 0, y = -1;
    if (std::sscanf(out.c_str() + at + head.size(), "%f %f", &x, &y) != 2) return -1;
    return y;
}

TEST_F(TapScriptTest, AnIndexPicksOneOfSeveralNodesInTheOrderOfTheSceneGraph) {
    DesktopResult r = runScript("tap @2 重复\nwait 0.1\ntap @1 重复\n");
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(DesktopResult::linesWith(r.err, "tap scene: 重复 tapped").size(), 2u) << r.err;
    // The first button of the two is the higher one on the screen.
    const float second = tapY(r.out, "@2 重复");
    const float first = tapY(r.out, "@1 重复");
    ASSERT_GT(second, 0) << r.out;
    ASSERT_GT(first, 0) << r.out;
    EXPECT_LT(first, second) << r.out;
}

TEST_F(TapScriptTest, ATapThatFindsNoNodeOrSeveralEndsTheRunNamingTheText) {
    struct Row {
        const char* script;
        const char* line;
    } rows[] = {
        {"tap 没有\n", "desktop: script: tap 没有: no visible, touchable node with the text \"没有\""},
        {"tap 重复\n", "desktop: script: tap 重复: 2 visible, touchable nodes with the text \"重复\"; the tap is ambiguous"},
        {"tap #8\n", "desktop: script: tap #8: no visible, touchable node with the tag 8"},
        {"wait soon\n", "run.txt:1: the time to wait must be a decimal number of seconds from 0: soon"},
        {"wait -1\n", "run.txt:1: the time to wait must be a decimal number of seconds from 0: -1"},
        {"wait 1e3\n", "the time to wait must be a decimal number of seconds from 0: 1e3"},
        {"wait 86401\n", "the time to wait must be at most 86400 s: 86401"},
        {"tap\n", "tap TEXT or tap #TAG"},
        {"tap @3 重复\n", "desktop: script: tap @3 重复: 2 visible, touchable nodes with the text \"重复\"; there is no node 3"},
        {"tap @1 没有\n", "desktop: script: tap @1 没有: no visible, touchable node with the text \"没有\""},
        {"tap @0 重复\n", "run.txt:1: the index of a tap counts from 1: @0"},
        {"tap @2\n", "run.txt:1: tap @INDEX TEXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        DesktopResult r = runScript(row.script);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitStatus, 2) << r.out << r.err;
        EXPECT_NE(r.err.find(row.line), std::string::npos) << r.err;
        EXPECT_EQ(DesktopResult::linesWith(r.err, "tap scene: ").size(), 0u) << "nothing was tapped\n" << r.err;
    }
}

}  // namespace
}  // namespace desktoptest
