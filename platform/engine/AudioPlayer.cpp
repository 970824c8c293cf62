/*
 * Playback is simulated as bookkeeping. Each play, pause, resume, stop or end call is appended to
 * one log and then moves the track or the effects between stopped, playing and paused. One mutex
 * guards the log, the track, the effects and the next id, and the list and track readers return
 * copies, so what a caller holds does not change under it. Time passes for the track only through
 * advance.
 */
#include "engine/AudioPlayer.h"

#include "engine/FileUtils.h"

namespace engine {

std::ostream& operator<<(std::ostream& out, const AudioCall& call) {
    out << call.op;
    // The path is left out when empty: a pause prints as "pauseMusic (false)", a looped play of
    // a.mp3 as "playMusic a.mp3 (true)".
    if (!call.path.empty()) out << " " << call.path;
    return out << (call.flag ? " (true)" : " (false)");
}

AudioPlayer& AudioPlayer::shared() {
    static AudioPlayer* instance = new AudioPlayer;  // never destroyed
    return *instance;
}

void AudioPlayer::playMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"playMusic", path, loop});
    track_.path = path;
    track_.loop = loop;
    track_.state = PlayState::Playing;
    // Playing the path that is already playing restarts it too.
    track_.position = 0.0;
}

void AudioPlayer::pauseMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"pauseMusic", "", false});
    // A stopped track stays stopped, so a later resumeMusic cannot start it.
    if (track_.state == PlayState::Playing) track_.state = PlayState::Paused;
}

void AudioPlayer::resumeMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"resumeMusic", "", false});
    if (track_.state == PlayState::Paused) track_.state = PlayState::Playing;
}

void AudioPlayer::stopMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"stopMusic", "", releaseData});
    track_.state = PlayState::Stopped;
    track_.position = 0.0;
    // Without releaseData the path and loop flag stay readable on the stopped track.
    if (releaseData) track_ = AudioTrack();
}

bool AudioPlayer::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return track_.state == PlayState::Playing;
}

unsigned int AudioPlayer::playEffect(const std::string& path, bool loop) {
    // Resolved before taking the lock: the file utilities have their own.
    std::string full = FileUtils::shared().fullPath(path);
    bool exists = FileUtils::shared().exists(full);
    std::lock_guard<std::mutex> lock(mutex_);
    // The log and the effect keep the path as the caller gave it, not the resolved one. A missing
    // file still gets an id and counts as playing.
    calls_.push_back({"playEffect", path, loop});
    unsigned int id = nextEffectId_++;
    // Skips the reserved top value: after id 0xFFFFFFFE is handed out the next one is 1.
    if (nextEffectId_ == 0xFFFFFFFFu) nextEffectId_ = 1;
    effects_.push_back({id, path, loop, PlayState::Playing, exists});
    return id;
}

// Building a std::string from a null pointer is undefined, so null is turned into "" first.
void AudioPlayer::playMusic(const char* path, bool loop) { playMusic(std::string(path ? path : ""), loop); }

unsigned int AudioPlayer::playEffect(const char* path, bool loop) {
    return playEffect(std::string(path ? path : ""), loop);
}

void AudioPlayer::pauseEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"pauseEffects", "", false});
    for (AudioEffect& e : effects_)
        if (e.state == PlayState::Playing) e.state = PlayState::Paused;
}

void AudioPlayer::resumeEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"resumeEffects", "", false});
    for (AudioEffect& e : effects_)
        if (e.state == PlayState::Paused) e.state = PlayState::Playing;
}

void AudioPlayer::stopEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"stopEffects", "", false});
    for (AudioEffect& e : effects_) e.state = PlayState::Stopped;
}

void AudioPlayer::end() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"end", "", false});
    track_ = AudioTrack();
    // The effects stay in the list, marked stopped, and ids carry on from where they were; clear
    // is what empties the list.
    for (AudioEffect& e : effects_) e.state = PlayState::Stopped;
}

void AudioPlayer::advance(double dt) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (track_.state == PlayState::Playing && dt > 0) track_.position += dt;
}

std::vector<AudioCall> AudioPlayer::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

AudioTrack AudioPlayer::track() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return track_;
}

std::vector<AudioEffect> AudioPlayer::effects() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return effects_;
}

void AudioPlayer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    track_ = AudioTrack();
    effects_.clear();
    nextEffectId_ = 1;
}

void AudioPlayer::setNextEffectId(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Both reserved values are replaced by 1, which keeps the rule that nextEffectId_ is always an
    // id playEffect may return.
    nextEffectId_ = (id == 0 || id == 0xFFFFFFFFu) ? 1 : id;
}

}  // namespace engine
