/*
 * Drives the engine's shared audio player from two stored switches, one for music and one for
 * effects. m_track_started tells whether the background track can be resumed or must be started
 * from its beginning. Construction only reads the switches; loadConf, appEnter or another music
 * call makes the player act on them.
 */
#include "util/QYAudioManager.h"

#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "util/QYConfigCachaManager.h"

namespace {

engine::AudioPlayer& player() { return engine::AudioPlayer::shared(); }

}  // namespace

QYAudioManager::QYAudioManager() : QYAudioManager(*QYConfigCachaManager::Instance()) {}

// The cache is held by reference and must outlive the manager.
QYAudioManager::QYAudioManager(QYConfigCachaManager& cache) : m_cache(cache) { readSwitches(); }

QYAudioManager::~QYAudioManager() { player().end(); }

void QYAudioManager::readSwitches() {
    m_music_open = m_cache.get(kMusicKey, m_default_music_open ? 1 : 0) != 0;
    m_voice_open = m_cache.get(kVoiceKey, 1) != 0;
}

bool QYAudioManager::loadConf() {
    readSwitches();
    // Applied without saving, so a default is not stored as if it were a choice.
    open_music(m_music_open, false);
    return true;
}

void QYAudioManager::set_default_open_music(bool open) {
    m_default_music_open = open;
    loadConf();
}

void QYAudioManager::startTrack() {
    player().playMusic(kBackgroundTrack, true);
    m_track_started = true;
}

void QYAudioManager::open_music(bool on, bool save) {
    m_music_open = on;
    if (on) {
        if (m_track_started)
            player().resumeMusic();
        else
            startTrack();
    } else {
        // m_track_started stays set, so switching on again resumes the track where it paused.
        player().pauseMusic();
    }
    if (save) m_cache.putString(on ? "1" : "0", kMusicKey, true);
}

void QYAudioManager::open_voice(bool on) {
    m_voice_open = on;
    if (on)
        player().resumeEffects();
    else
        player().pauseEffects();
    m_cache.putString(on ? "1" : "0", kVoiceKey, true);
}

unsigned int QYAudioManager::playEffect(const std::string& path, bool loop) {
    if (!m_voice_open) return kNoEffect;
    engine::log("play voice %s", path.c_str());
    return player().playEffect(path, loop);
}

// After appExist has cleared m_track_started, this starts the track anew if music is on.
void QYAudioManager::appEnter() { open_music(m_music_open, true); }

void QYAudioManager::appExist() {
    player().stopMusic(false);
    m_track_started = false;
}

void QYAudioManager::pause_music(bool pause) {
    if (pause) {
        player().pauseMusic();
        return;
    }
    // A pause leaves the switch alone, so lifting it must not start music that is switched off.
    if (!m_music_open) return;
    if (m_track_started) {
        player().resumeMusic();
        return;
    }
    player().stopMusic(true);  // whatever track the engine still holds
    startTrack();
}

void QYAudioManager::playSelMusic(const std::string& path) {
    player().playMusic(path, false);
    // The player no longer holds the background track, so the next open_music(true) or
    // pause_music(false) starts it afresh instead of resuming the selection.
    m_track_started = false;
}

void QYAudioManager::stopSelMusic() {
    player().stopMusic(true);
    m_track_started = false;
}
