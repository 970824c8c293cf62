#pragma once
// A flip-book: frames shown one after another, each for the frame delay, run on a sprite by the
// AnimateFrames action. Frame i shows from t >= i/n and the last frame stays, unless the
// animation restores the sprite's original frame when the action stops.

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/RefCounted.h"
#include "engine/SpriteFrame.h"

namespace engine {

class FrameAnimation : public RefCounted {
public:
    static FrameAnimation* create();                                        // autoreleased
    static FrameAnimation* create(const std::vector<SpriteFrame*>& frames, float delay);

    void addFrame(SpriteFrame* frame);
    void addFrameFile(const std::string& name);  // the whole picture; a missing file is logged and skipped
    void setFrameDelay(float seconds) { delay_ = seconds; }
    float frameDelay() const { return delay_; }
    void setRestoreOriginal(bool restore) { restoreOriginal_ = restore; }
    bool restoresOriginal() const { return restoreOriginal_; }

    int frameCount() const { return static_cast<int>(frames_.size()); }
    SpriteFrame* frame(int i) const;  // null when out of range
    float duration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    bool restoreOriginal_ = false;
};

// Runs a FrameAnimation on a Sprite; on any other node it is an assertion entry and does nothing.
class AnimateFrames : public IntervalAction {
public:
    static AnimateFrames* create(FrameAnimation* animation);  // autoreleased; null without an animation
    bool initWithAnimation(FrameAnimation* animation);

    FrameAnimation* animation() const { return animation_.get(); }
    int shownFrame() const { return shown_; }  // -1 before the first frame

    Action* copy() const override;
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<FrameAnimation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace engine
