/*
 * Plays a list of frames on a sprite by mapping the action's progress t to a frame index and
 * touching the sprite when that index changes. Starting forgets the last index and, if the
 * animation asks for it, keeps the sprite's current frame, which stopping puts back. An action and
 * its copies share one animation, so they play the same frames.
 */
#include "engine/FrameAnimation.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

FrameAnimation* FrameAnimation::create() {
    FrameAnimation* a = new FrameAnimation;
    a->autorelease();
    return a;
}

FrameAnimation* FrameAnimation::create(const std::vector<SpriteFrame*>& frames, float delay) {
    FrameAnimation* a = create();
    for (SpriteFrame* f : frames) a->addFrame(f);
    a->setFrameDelay(delay);
    return a;
}

void FrameAnimation::addFrame(SpriteFrame* frame) {
    // Null frames are dropped, so frameCount() and the duration count real frames.
    if (frame) frames_.emplace_back(frame);
}

void FrameAnimation::addFrameFile(const std::string& name) {
    SpriteFrame* frame = SpriteFrame::create(name);
    if (!frame) {
        log("FrameAnimation: frame picture %s is missing, skipped", name.c_str());
        return;
    }
    addFrame(frame);
}

SpriteFrame* FrameAnimation::frame(int i) const {
    if (i < 0 || i >= frameCount()) return nullptr;
    return frames_[static_cast<size_t>(i)].get();
}

AnimateFrames* AnimateFrames::create(FrameAnimation* animation) {
    AnimateFrames* a = new AnimateFrames;
    return finishCreate(a, a->initWithAnimation(animation));
}

bool AnimateFrames::initWithAnimation(FrameAnimation* animation) {
    if (!animation) return false;
    animation_ = animation;
    // The duration is taken now; frames added later are shown by update() but do not lengthen this
    // action.
    return initWithDuration(animation->duration());
}

Action* AnimateFrames::copy() const {
    AnimateFrames* fresh = new AnimateFrames;
    fresh->initWithAnimation(animation_.get());
    return finishCopy(fresh);
}

void AnimateFrames::start(Node* target) {
    IntervalAction::start(target);
    // -1 equals no index, so a restarted action shows its first frame again.
    shown_ = -1;
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    assertLog(sprite != nullptr, "AnimateFrames runs on a sprite only");
    original_ = (sprite && animation_->restoresOriginal()) ? sprite->displayFrame() : nullptr;
}

void AnimateFrames::update(float t) {
    Sprite* sprite = dynamic_cast<Sprite*>(target());
    int n = animation_->frameCount();
    if (!sprite || n == 0) return;
    // Frame i from t >= i/n; the tolerance keeps exact boundaries (t = 0.5 of 2 frames) on the later frame.
    int index = static_cast<int>(std::floor(static_cast<double>(t) * n + 1e-6));
    // At t = 1 with 4 frames the index would be 4; it is held at 3, the last frame.
    if (index >= n) index = n - 1;
    if (index < 0) index = 0;
    if (index == shown_) return;
    shown_ = index;
    sprite->showFrame(animation_->frame(index));
}

void AnimateFrames::stop() {
    Sprite* sprite = dynamic_cast<Sprite*>(target());
    if (sprite && original_) sprite->showFrame(original_.get());
    original_ = nullptr;
    IntervalAction::stop();
}

}  // namespace engine
