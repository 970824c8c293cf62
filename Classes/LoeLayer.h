#pragma once
// The daily login reward panel: it drops in from the top of the game screen with six day boxes,
// the days the current streak has reached lit, each with the coins that day of a streak is worth.
// Its draw button stores the day as drawn, removes the panel and hands the reward (the streak's
// days, at most six, times the configured coins per day) to the game screen, which credits it.
//
// Not a dialog: the game screen's other controls stay usable, and its button sits in a plain
// engine menu that, registered after the board's, is asked first where the two meet. The game
// screen adds it with LoeLayer::create(this) at z 8888 when LoeReward::needOpen says so.
// Main thread only.
#include "engine/Layer.h"

// What the panel pays into: the game screen.
class LoeRewardListener {
public:
    virtual ~LoeRewardListener() = default;
    virtual void drawLoeMoney(int coins) = 0;
};

class LoeLayer : public engine::Layer {
public:
    static LoeLayer* create(LoeRewardListener* gameScene);  // autoreleased; null on failure

    bool init(LoeRewardListener* gameScene);
    void setDayInfo(const engine::Point& point, int day, int coins, bool reached);
    void onDraw(engine::RefCounted* sender);  // the draw button

    int reward() const { return m_reward; }

    enum Tags { kContainerTag = 1232 };

    LoeLayer() = default;

private:
    LoeRewardListener* m_game_scene = nullptr;  // not owned
    int m_reward = 0;
};
