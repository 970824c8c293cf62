/*
 * Drives the process-wide audio player through its music track and its sound effects and checks
 * what it records about both. The fixture resets the player around each test, since `shared()`
 * hands every test the same object. A test issues play, pause, resume and stop calls, then reads
 * back snapshots from `track()`, `effects()` and `calls()`. Time does not pass on its own here:
 * the track position moves when a test calls `advance()` with a number of seconds.
 */
#include "engine/AudioPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace {

using engine::AudioCall;
using engine::AudioPlayer;
using engine::PlayState;

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setPackageRoot(root.path());
        // The player keeps its call log, effect list and id counter between tests, so without this
        // reset the expected ids, such as 1 for a first effect, would depend on test order.
        audio().resetForTests();
    }
    void TearDown() override {
        audio().resetForTests();
        engine::FileUtils::shared().resetForTests();
    }
    static AudioPlayer& audio() { return AudioPlayer::shared(); }

    testsupport::TempDir root;
};

TEST_F(AudioPlayerTest, TrackFollowsPlayPauseResumeStop) {
    // The rows form one sequence: each step starts from the state the previous row left, so
    // reordering or removing a row changes what later rows see. The steps are plain function
    // pointers, so the lambdas cannot capture and reach the player through the static `audio()`.
    struct Row {
        const char* name;
        void (*step)();
        PlayState state;
        double position;
        std::string path;
    } rows[] = {
        {"never played", [] {}, PlayState::Stopped, 0.0, ""},
        {"play", [] { audio().playMusic("audio/bg0.mp3", true); }, PlayState::Playing, 0.0, "audio/bg0.mp3"},
        {"plays for a second", [] { for (int i = 0; i < 4; ++i) audio().advance(0.25); }, PlayState::Playing, 1.0,
         "audio/bg0.mp3"},
        {"pause", [] { audio().pauseMusic(); }, PlayState::Paused, 1.0, "audio/bg0.mp3"},
        {"paused track does not move", [] { audio().advance(5.0); }, PlayState::Paused, 1.0, "audio/bg0.mp3"},
        {"resume continues where it paused", [] { audio().resumeMusic(); audio().advance(0.5); },
         PlayState::Playing, 1.5, "audio/bg0.mp3"},
        {"stop keeping the data", [] { audio().stopMusic(false); }, PlayState::Stopped, 0.0, "audio/bg0.mp3"},
        {"resume after stop does nothing", [] { audio().resumeMusic(); audio().advance(1.0); }, PlayState::Stopped,
         0.0, "audio/bg0.mp3"},
        {"play again starts at the beginning", [] { audio().playMusic("audio/bg0.mp3", true); audio().advance(0.1); },
         PlayState::Playing, 0.1, "audio/bg0.mp3"},
        {"stop releasing the data", [] { audio().stopMusic(true); }, PlayState::Stopped, 0.0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.step();
        engine::AudioTrack t = audio().track();
        EXPECT_EQ(t.state, row.state);
        EXPECT_DOUBLE_EQ(t.position, row.position);
        EXPECT_EQ(t.path, row.path);
        EXPECT_EQ(audio().isMusicPlaying(), row.state == PlayState::Playing);
    }
    // The log holds requests, not effects: the resume after a stop is listed although it changed
    // nothing, while `advance()` leaves no entry. The flag is the loop argument for playMusic and
    // the release argument for stopMusic.
    std::vector<AudioCall> expected = {
        {"playMusic", "audio/bg0.mp3", true}, {"pauseMusic", "", false}, {"resumeMusic", "", false},
        {"stopMusic", "", false},             {"resumeMusic", "", false}, {"playMusic", "audio/bg0.mp3", true},
        {"stopMusic", "", true},
    };
    EXPECT_EQ(audio().calls(), expected);
}

TEST_F(AudioPlayerTest, EffectsGetIdsAndRecordMissingFiles) {
    root.write("res/mainclick.mp3", "ID3");
    engine::FileUtils::shared().addSearchPath("res");
    engine::LogCapture capture;
    // The file lies under res, so `fileExists` depends on the search path added above. The effect
    // still records the name as it was passed, not the resolved path.
    unsigned int click = audio().playEffect("mainclick.mp3", false);
    unsigned int coin = audio().playEffect("audio/coin.mp3", true);
    EXPECT_EQ(click, 1u);
    EXPECT_EQ(coin, 2u);

    std::vector<engine::AudioEffect> effects = audio().effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].path, "mainclick.mp3");
    EXPECT_TRUE(effects[0].fileExists);
    EXPECT_FALSE(effects[0].loop);
    EXPECT_EQ(effects[1].path, "audio/coin.mp3");
    EXPECT_FALSE(effects[1].fileExists);
    EXPECT_TRUE(effects[1].loop);
    EXPECT_EQ(effects[1].state, PlayState::Playing);
    EXPECT_TRUE(capture.entries().empty()) << "a missing sound is not reported";
}

TEST_F(AudioPlayerTest, EffectIdsNeverReachTheSilentId) {
    // Starts the counter near the top of the unsigned range to reach the wrap quickly. After
    // 0xFFFFFFFE the next id is 1, so both 0xFFFFFFFF and 0 are skipped.
    audio().setNextEffectId(0xFFFFFFFEu);
    EXPECT_EQ(audio().playEffect("a.mp3", false), 0xFFFFFFFEu);
    EXPECT_EQ(audio().playEffect("b.mp3", false), 1u);
    EXPECT_EQ(audio().playEffect("c.mp3", false), 2u);
}

TEST_F(AudioPlayerTest, PauseResumeAndStopApplyToEveryEffect) {
    audio().playEffect("a.mp3", false);
    audio().playEffect("b.mp3", true);
    // Takes a fresh snapshot at each call, in the order the effects were played. Stopped effects
    // stay in the list, which is why three states are still expected at the end.
    auto states = [] {
        std::vector<PlayState> out;
        for (const engine::AudioEffect& e : audio().effects()) out.push_back(e.state);
        return out;
    };
    audio().pauseEffects();
    EXPECT_EQ(states(), (std::vector<PlayState>{PlayState::Paused, PlayState::Paused}));
    audio().playEffect("c.mp3", false);  // a new effect plays even while the others are paused
    audio().resumeEffects();
    EXPECT_EQ(states(), (std::vector<PlayState>{PlayState::Playing, PlayState::Playing, PlayState::Playing}));
    audio().stopEffects();
    audio().resumeEffects();  // stopped effects stay stopped
    EXPECT_EQ(states(), (std::vector<PlayState>{PlayState::Stopped, PlayState::Stopped, PlayState::Stopped}));
}

TEST_F(AudioPlayerTest, EndStopsEverythingAndClearForgetsIt) {
    audio().playMusic("audio/bg0.mp3", true);
    audio().playEffect("a.mp3", true);
    audio().end();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().track().path, "");
    // Ending empties the track path but keeps the effect entry, now stopped. `at(0)` throws if the
    // list were empty, so the test would fail instead of reading out of bounds.
    EXPECT_EQ(audio().effects().at(0).state, PlayState::Stopped);
    EXPECT_EQ(audio().calls().back(), (AudioCall{"end", "", false}));

    // A null name is accepted and still adds an effect, recorded with an empty path.
    audio().playEffect(static_cast<const char*>(nullptr), false);
    EXPECT_EQ(audio().effects().back().path, "");

    audio().clear();
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_TRUE(audio().effects().empty());
    // Clearing also restarts the ids: two effects were played before, so a counter that ran on
    // would give 3 here.
    EXPECT_EQ(audio().playEffect("again.mp3", false), 1u);
}

}  // namespace
