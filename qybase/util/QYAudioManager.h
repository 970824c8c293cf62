#pragma once
// The game's two sound switches, background music and sound effects, kept in the settings cache
// as "1" or "0". It plays the one background track, "audio/bg0.mp3" looped, and every sound
// effect of the game, the effects only while they are switched on. The application object
// applies the product's default music switch at launch and forwards the moves to the background
// and back; the settings panel toggles the switches; video ads silence the music for a while.
// Main thread only.

#include <string>

#include "util/Singleton.h"

class QYConfigCachaManager;

class QYAudioManager : public Singleton<QYAudioManager> {
public:
    static constexpr const char* kMusicKey = "main.music.open.flag";
    static constexpr const char* kVoiceKey = "main.voice.open.flag";
    static constexpr const char* kBackgroundTrack = "audio/bg0.mp3";
    static constexpr unsigned int kNoEffect = 4294967295u;  // playEffect while effects are off

    // Reads the stored switches (the music switch defaults to the default music switch, the
    // effects switch to on), then applies the music switch without storing it. Always true.
    bool loadConf();
    // The music switch used when none is stored; then loadConf(), so a stored switch still wins.
    void set_default_open_music(bool open);

    // On resumes the started track, or starts the track from its beginning; off pauses it.
    // With save, the switch is stored and the cache saved at once.
    void open_music(bool on, bool save);
    // On resumes the paused effects, off pauses the playing ones; always stored at once.
    void open_voice(bool on);
    bool is_music_open() const { return m_music_open; }
    bool is_voice_open() const { return m_voice_open; }

    // The engine's effect id, or kNoEffect (and nothing plays) while effects are off.
    unsigned int playEffect(const std::string& path, bool loop = false);

    void appEnter();  // back in the foreground: the music switch is applied again and stored
    void appExist();  // to the background: the track stops, keeping its data, and is not started

    // True silences the track around a video ad; false brings it back when music is on,
    // starting it afresh when it was stopped meanwhile. The switches do not change.
    void pause_music(bool pause);

    void playSelMusic(const std::string& path);  // a one-off background track
    void stopSelMusic();                         // stops the background track and releases it
    void onVoiceTimer() {}

    bool isTrackStarted() const { return m_track_started; }

protected:
    QYAudioManager();  // over the process's settings cache
    // Over the given cache. Creation reads the switches but starts no music: the launch's
    // set_default_open_music applies them once the product's default is known.
    explicit QYAudioManager(QYConfigCachaManager& cache);
    ~QYAudioManager();  // ends the engine's audio

private:
    void readSwitches();
    void startTrack();

    QYConfigCachaManager& m_cache;
    bool m_music_open = true;
    bool m_voice_open = true;
    bool m_track_started = false;
    bool m_default_music_open = true;
};
