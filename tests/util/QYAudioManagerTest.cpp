// The sound switches against the engine's audio recorder: what starts at launch for each stored
// switch and product default, the trips to the background, switching off and on, video ads and
// effects.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "util/QYAudioManager.h"
#include "util/QYConfigCachaManager.h"

namespace {

using engine::AudioCall;
using engine::PlayState;
using Calls = std::vector<AudioCall>;

// The recorder notes a call by its name, its path (empty when there is none) and a flag. The
// background track is started with the flag true, a track of playSelMusic() with false; for
// stopMusic, false means that the track keeps its data.
const AudioCall kPlayTrack{"playMusic", QYAudioManager::kBackgroundTrack, true};
const AudioCall kPause{"pauseMusic", "", false};
const AudioCall kResume{"resumeMusic", "", false};

// A settings cache of its own over the test's store, as a fresh start reads it.
class FreshCache : public QYConfigCachaManager {
public:
    // Each object stands for the cache of one run of the app, so a test can write through one,
    // reload the store and look at what another finds.
    FreshCache() {}
};

// An audio manager of its own over that cache, made as the first Instance() makes it.
class FreshAudio : public QYAudioManager {
public:
    // The tests declare the cache before the manager. Locals are destroyed in reverse order, so
    // the manager never outlives the cache it was given.
    explicit FreshAudio(QYConfigCachaManager& cache) : QYAudioManager(cache) {}
};

// The file utilities, the stored settings and the audio player are shared by the whole process, so
// each test starts and ends by clearing all three. The cache and the manager are made fresh inside
// the tests instead.
class QYAudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        // Set before the store is reset, so the test's own directory is in place before any work
        // on the store.
        engine::FileUtils::shared().setWritablePath(dir.path());
        engine::StoredSettings::shared().resetForTests();
        player().clear();
    }
    void TearDown() override {
        player().clear();
        engine::StoredSettings::shared().resetForTests();
        engine::FileUtils::shared().resetForTests();
    }
    static engine::AudioPlayer& player() { return engine::AudioPlayer::shared(); }
    // The recorder's calls from here on, without forgetting the track (clear() would).
    void markCalls() { mark_ = player().calls().size(); }
    // Returns the calls after the mark and leaves the mark where it is, so a second look gives a
    // longer list, not just the newest calls. std::min keeps the start inside the list when
    // clear() has shortened it: with a mark of 5 and 2 calls left the result is empty. After a
    // clear(), mark again before relying on this.
    Calls callsSinceMark() const {
        Calls all = player().calls();
        return Calls(all.begin() + static_cast<long>(std::min(mark_, all.size())), all.end());
    }

    // A store as the player left it: the cache's keys saved, then a restart.
    void storeSwitches(const std::vector<std::pair<std::string, std::string>>& values) {
        FreshCache writer;
        // The pairs hold the key first, but putString() takes the value first and the key second.
        for (const auto& kv : values) writer.putString(kv.second, kv.first);
        // Saving has to come before the reload, which plays the part of the restart.
        writer.saveConf();
        engine::StoredSettings::shared().reload();
    }
    // The manager of a launch: created, then given the product's default.
    void launch(QYAudioManager& audio, bool productDefault) { audio.set_default_open_music(productDefault); }

    testsupport::TempDir dir;
    size_t mark_ = 0;
};

// A stored switch wins over the product default, which counts only when nothing is stored. The
// stored text is taken as a number and anything but 0 is on: "2" switches on, while "on" is no
// number and switches off even against a default of true.
TEST_F(QYAudioManagerTest, LaunchPlaysTheTrackOnlyWhenTheSwitchSaysOn) {
    struct Row {
        const char* name;
        const char* stored;  // "main.music.open.flag", null when absent
        bool productDefault;
        bool musicOn;
    } rows[] = {
        {"fresh install, default off", nullptr, false, false},
        {"fresh install, default on", nullptr, true, true},
        {"stored 0 against default on", "0", true, false},
        {"stored 1 against default off", "1", false, true},
        {"stored 2 reads as on", "2", false, true},
        {"stored text that is no number reads as off", "on", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one store, and the two fresh-install rows need the key to be absent, not
        // left over from another row.
        engine::StoredSettings::shared().reset();
        if (row.stored) storeSwitches({{QYAudioManager::kMusicKey, row.stored}});
        // A track left playing by the row before would spoil the expectation of a stopped one.
        player().clear();

        FreshCache cache;
        FreshAudio audio(cache);
        EXPECT_TRUE(player().calls().empty()) << "creation starts nothing";
        launch(audio, row.productDefault);

        EXPECT_EQ(audio.is_music_open(), row.musicOn);
        // No row stores the effects switch, and the product default concerns music only, so
        // effects are on by themselves.
        EXPECT_TRUE(audio.is_voice_open());
        if (row.musicOn) {
            EXPECT_EQ(player().calls(), Calls{kPlayTrack});
            EXPECT_EQ(player().track().state, PlayState::Playing);
        } else {
            // An off launch still sends a pause. As nothing was ever started, the track stays
            // Stopped instead of becoming Paused, and isTrackStarted() stays false, so switching
            // on later has to play the track, not resume it.
            EXPECT_EQ(player().calls(), Calls{kPause}) << "a track never started stays silent";
            EXPECT_EQ(player().track().state, PlayState::Stopped);
            EXPECT_FALSE(audio.isTrackStarted());
        }
        std::string stored = row.stored ? row.stored : "";
        // An absent key reads back as the empty fallback. If the launch stored the default, it
        // would pass for a stored choice from then on and win over any later product default.
        EXPECT_EQ(cache.get(QYAudioManager::kMusicKey, std::string()), stored) << "the launch stores nothing";
        EXPECT_FALSE(cache.haskey(QYAudioManager::kVoiceKey));
    }
}

TEST_F(QYAudioManagerTest, BackgroundThenForegroundStartsTheTrackAgainFromItsBeginning) {
    FreshCache cache;
    FreshAudio audio(cache);
    launch(audio, true);
    // Moves the track off its beginning, so that position 0.0 after the return can only come from
    // a new start.
    player().advance(12.5);
    markCalls();

    // Despite its name, appExist() is the step into the background. It stops the track and forgets
    // that it was started, which is what makes appEnter() play it anew, not resume it.
    audio.appExist();
    EXPECT_EQ(callsSinceMark(), (Calls{{"stopMusic", "", false}})) << "the track keeps its data";
    EXPECT_EQ(player().track().path, QYAudioManager::kBackgroundTrack);
    EXPECT_FALSE(audio.isTrackStarted());

    audio.appEnter();
    // The mark was not moved, so the stop from appExist() is still at the head of the list.
    EXPECT_EQ(callsSinceMark(), (Calls{{"stopMusic", "", false}, kPlayTrack}));
    EXPECT_EQ(player().track().position, 0.0);
    EXPECT_EQ(player().track().state, PlayState::Playing);
    // The launch stored nothing, so this "1" was written by the trip.
    EXPECT_EQ(cache.get(QYAudioManager::kMusicKey, std::string()), "1") << "the return stores the switch";

    // With music off, the return keeps it silent and stores "0".
    audio.open_music(false, false);
    audio.appExist();
    markCalls();
    audio.appEnter();
    // Returning with music off sends only a pause; a play here would sound against the switch.
    EXPECT_EQ(callsSinceMark(), Calls{kPause});
    EXPECT_EQ(cache.get(QYAudioManager::kMusicKey, std::string()), "0");
}

TEST_F(QYAudioManagerTest, OffThenOnAgainResumesWhereTheTrackWas) {
    FreshCache cache;
    FreshAudio audio(cache);
    launch(audio, true);
    player().advance(7.0);
    markCalls();

    // Switching off pauses and does not stop, so the track stays started and keeps its position
    // for the way back.
    audio.open_music(false, true);
    EXPECT_FALSE(audio.is_music_open());
    EXPECT_EQ(player().track().state, PlayState::Paused);
    EXPECT_EQ(cache.get(QYAudioManager::kMusicKey, std::string()), "0");
    player().advance(3.0);  // paused: the position stays

    audio.open_music(true, true);
    // A resume and not a play: playing again would put the position back to 0 instead of 7.
    EXPECT_EQ(callsSinceMark(), (Calls{kPause, kResume}));
    EXPECT_EQ(player().track().state, PlayState::Playing);
    EXPECT_DOUBLE_EQ(player().track().position, 7.0);
    EXPECT_EQ(cache.get(QYAudioManager::kMusicKey, std::string()), "1");

    // Stored for the next start.
    engine::StoredSettings::shared().reload();
    // No saveConf() is called in this test, so open_music() itself has to bring the switch into
    // the store for a new cache to find it.
    FreshCache restarted;
    EXPECT_EQ(restarted.get(QYAudioManager::kMusicKey, std::string()), "1");
}

// pause_music(true) silences the music for a video and pause_music(false) brings it back. Neither
// touches the switch, so the switch alone decides whether anything is heard afterwards.
TEST_F(QYAudioManagerTest, VideoAdSilencesTheMusicAndBringsItBack) {
    struct Row {
        const char* name;
        bool musicOn;
        bool backgroundTrip;  // the app went to the background during the video
        // What pause_music(false) alone calls, as the mark is set after the pause and the trip. A
        // paused track is simply resumed. After a trip it no longer counts as started, so it is
        // stopped with the flag true and played from the beginning. With music off nothing is
        // called at all.
        Calls afterVideo;
    } rows[] = {
        {"music on", true, false, {kResume}},
        {"music on, back from the background meanwhile", true, true, {{"stopMusic", "", true}, kPlayTrack}},
        {"music off", false, false, {}},
        {"music off, back from the background meanwhile", false, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshCache cache;
        FreshAudio audio(cache);
        launch(audio, row.musicOn);
        audio.pause_music(true);
        if (row.musicOn) {
            EXPECT_EQ(player().track().state, PlayState::Paused);
        }
        // Only the way into the background is taken, without appEnter(), so the end of the video
        // is what brings the music back.
        if (row.backgroundTrip) audio.appExist();
        markCalls();

        audio.pause_music(false);
        EXPECT_EQ(callsSinceMark(), row.afterVideo);
        EXPECT_EQ(audio.is_music_open(), row.musicOn) << "the switch never changes";
        EXPECT_EQ(player().track().state, row.musicOn ? PlayState::Playing : PlayState::Stopped);
        // An ad must not turn into a stored choice: neither the launch, the pause nor the trip may
        // write the switch.
        EXPECT_FALSE(cache.haskey(QYAudioManager::kMusicKey));
        player().clear();
    }
}

TEST_F(QYAudioManagerTest, EffectsPlayOnlyWhileSwitchedOn) {
    FreshCache cache;
    FreshAudio audio(cache);
    launch(audio, false);  // music off, effects on
    engine::LogCapture log;
    // Drops the pause that the launch with music off sent, so the lists below hold effect calls
    // only.
    player().clear();

    unsigned int click = audio.playEffect("mainclick.mp3");
    EXPECT_NE(click, QYAudioManager::kNoEffect);
    // Identifiers of playing effects start at 1 and differ from kNoEffect, so a caller can tell
    // from the result whether anything was started.
    EXPECT_GE(click, 1u);
    EXPECT_EQ(player().calls(), (Calls{{"playEffect", "mainclick.mp3", false}}));
    EXPECT_TRUE(log.contains("play voice mainclick.mp3"));
    EXPECT_EQ(player().track().state, PlayState::Stopped) << "the track stays silent";

    audio.open_voice(false);
    EXPECT_EQ(cache.get(QYAudioManager::kVoiceKey, std::string()), "0");
    player().clear();
    // The switch is checked before the player is reached, and passing true as the second argument
    // does not get round it.
    EXPECT_EQ(audio.playEffect("mainclick.mp3", true), QYAudioManager::kNoEffect);
    EXPECT_TRUE(player().calls().empty()) << "nothing plays";

    audio.open_voice(true);
    EXPECT_EQ(player().calls(), (Calls{{"resumeEffects", "", false}}));
    EXPECT_EQ(cache.get(QYAudioManager::kVoiceKey, std::string()), "1");

    // A stored effects switch of "0" holds at the next start.
    audio.open_voice(false);
    engine::StoredSettings::shared().reload();
    FreshCache restarted;
    FreshAudio again(restarted);
    // The new manager takes the effects switch from its cache on creation; no launch() is needed
    // for it.
    EXPECT_FALSE(again.is_voice_open());
}

TEST_F(QYAudioManagerTest, OwnTracksAreNotTheBackgroundTrack) {
    FreshCache cache;
    FreshAudio audio(cache);
    launch(audio, true);
    player().clear();
    // The player holds one track, so this replaces the background track, and the manager stops
    // counting that one as started although the music switch stays on.
    audio.playSelMusic("audio/win.mp3");
    EXPECT_EQ(player().calls(), (Calls{{"playMusic", "audio/win.mp3", false}}));
    EXPECT_FALSE(audio.isTrackStarted());
    // The switch is already on, but the background track is not started, so it is played. A resume
    // would act on audio/win.mp3, which the player holds at this point.
    audio.open_music(true, false);
    EXPECT_EQ(player().track().path, QYAudioManager::kBackgroundTrack) << "switching on starts bg0 afresh";

    player().clear();
    // By now the background track is playing. The call stops whatever the player holds, with the
    // flag true, and so leaves the background track not started.
    audio.stopSelMusic();
    EXPECT_EQ(player().calls(), (Calls{{"stopMusic", "", true}}));
    EXPECT_FALSE(audio.isTrackStarted());
}

}  // namespace
