#pragma once
// The audio engine. There is no sound device here: the player records every call and keeps the
// state of the one background track and of each effect, for tests to read. The director
// advances the track position once per tick (advance).

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

enum class PlayState { Stopped, Playing, Paused };

// One call made to the player.
struct AudioCall {
    std::string op;     // "playMusic", "pauseMusic", "resumeMusic", "stopMusic", "playEffect",
                        // "pauseEffects", "resumeEffects", "stopEffects", "end"
    std::string path;   // playMusic, playEffect
    bool flag = false;  // loop for the two plays, releaseData for stopMusic
    bool operator==(const AudioCall& o) const { return op == o.op && path == o.path && flag == o.flag; }
};
std::ostream& operator<<(std::ostream& out, const AudioCall& call);

struct AudioTrack {
    std::string path;       // "" once stopped with its data released (or never played)
    bool loop = false;
    PlayState state = PlayState::Stopped;
    double position = 0.0;  // seconds played
};

struct AudioEffect {
    unsigned int id = 0;
    std::string path;
    bool loop = false;
    PlayState state = PlayState::Stopped;
    bool fileExists = false;  // whether the path resolved to a file; a missing file plays silence
};

class AudioPlayer {
public:
    static AudioPlayer& shared();  // never destroyed

    void playMusic(const std::string& path, bool loop);  // from the beginning
    void pauseMusic();
    void resumeMusic();                 // continues at the paused position
    void stopMusic(bool releaseData);   // back to the beginning; with releaseData the track is forgotten
    bool isMusicPlaying() const;

    unsigned int playEffect(const std::string& path, bool loop);  // ids from 1 up, never 0 or 0xFFFFFFFF
    void playMusic(const char* path, bool loop);           // null counts as ""
    unsigned int playEffect(const char* path, bool loop);  // null counts as ""
    void pauseEffects();
    void resumeEffects();
    void stopEffects();
    void end();  // stops and releases everything

    void advance(double dt);  // the playing track moves on by dt seconds

    // Test controls.
    std::vector<AudioCall> calls() const;
    AudioTrack track() const;
    std::vector<AudioEffect> effects() const;
    void clear();  // forgets the calls, the track and the effects; ids start at 1 again
    void setNextEffectId(unsigned int id);  // for the wrap-around
    void resetForTests() { clear(); }

private:
    AudioPlayer() = default;

    mutable std::mutex mutex_;
    std::vector<AudioCall> calls_;
    AudioTrack track_;
    std::vector<AudioEffect> effects_;
    unsigned int nextEffectId_ = 1;
};

}  // namespace engine
