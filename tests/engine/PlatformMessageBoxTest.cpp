/*
 * Checks that each message box shown is recorded with its text, title and frame number, and is
 * logged. The record and the frame source are static state, so the fixture clears them around each
 * test.
 */
#include "engine/PlatformMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

class PlatformMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlatformMessageBox::resetForTests(); }
    void TearDown() override {
        // The test's source captures a local by reference, so it must not outlive the test body's
        // use of it.
        engine::PlatformMessageBox::setFrameSource(nullptr);
        engine::PlatformMessageBox::resetForTests();
    }
};

TEST_F(PlatformMessageBoxTest, ShowRecordsTextTitleAndFrameAndLogs) {
    engine::LogCapture capture;
    std::int64_t frame = 7;
    engine::PlatformMessageBox::show("no_video_ad", "diplayTitle");
    // Set only after the first box, which therefore records frame 0. The source is asked again at
    // each show, hence 7 and then 9.
    engine::PlatformMessageBox::setFrameSource([&frame] { return frame; });
    engine::PlatformMessageBox::show(std::string("\xE9\x87\x91\xE5\xB8\x81 +20"), std::string("gift"));
    frame = 9;
    // Null text is recorded as an empty string.
    engine::PlatformMessageBox::show(nullptr, nullptr);

    std::vector<engine::ShownMessageBox> shown = engine::PlatformMessageBox::shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "no_video_ad");
    EXPECT_EQ(shown[0].title, "diplayTitle");
    EXPECT_EQ(shown[0].frame, 0);
    EXPECT_EQ(shown[1].text, "\xE9\x87\x91\xE5\xB8\x81 +20");
    EXPECT_EQ(shown[1].frame, 7);
    EXPECT_EQ(shown[2].text, "");
    EXPECT_EQ(shown[2].frame, 9);
    EXPECT_TRUE(capture.contains("message box: title=[diplayTitle] text=[no_video_ad]"));

    engine::PlatformMessageBox::clear();
    EXPECT_TRUE(engine::PlatformMessageBox::shown().empty());
}

}  // namespace
