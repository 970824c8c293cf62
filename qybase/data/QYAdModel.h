#pragma once
// The ad model shared by the screens, the ad manager and the Android bridge: the place of an ad
// on screen, the ad network, the placement code, the record handed to an ad-close action and the
// payment result on its way to the main thread. The Java host receives all three kinds as plain
// ints.

#include "engine/RefCounted.h"

// The kind of ad by its place on screen.
enum AD_SCREEN_TYPE : int {
    AD_SCREEN_BANNER = 0,  // drawn from the banner list
    AD_SCREEN_RECT = 1,    // pop-up, dialog and between-levels full-screen ads (the full-screen list)
    AD_SCREEN_FULL = 2,    // refused by AddAdInPosition
    AD_SCREEN_WALL = 3,    // offer wall
};

// The ad network, by the server's names.
enum AD_SHOW_TYPE : int {
    AD_SHOW_NONE = 1,  // "" or any unknown name: open no ad
    AD_SHOW_GAD = 2,
    AD_SHOW_IAD = 3,
    AD_SHOW_YOUMI = 10,  // offer wall only
    AD_SHOW_DOM = 11,
    AD_SHOW_ADER = 13,  // never pop-up or full screen
    AD_SHOW_ANWO2 = 14,
    AD_SHOW_SAGE = 15,
    AD_SHOW_INMB = 16,
    AD_SHOW_VPON = 17,
    AD_SHOW_BIDU = 19,
    AD_SHOW_MOBFOX = 24,
    AD_SHOW_YJF = 31,  // offer wall only
    AD_SHOW_GUOMOB = 80,
    AD_SHOW_MONGO = 101,  // the ad-mediation network; also an offer wall
    AD_SHOW_MEDIATION = 102,
};

// A placement code handed through to the Java host, which gives the other values their meaning;
// offer walls pass the wall's index here.
enum AD_ALIGNMENT_TYPE : int {
    AD_ALIGNMENT_DEFAULT = 0,      // the scene and dialog bases' default
    AD_ALIGNMENT_SELF_DEFINE = 6,  // a point of the caller's (the position form of AddAdInPosition)
};

// What an ad-close action receives: the ad the host reported on.
class ADOpenStatus : public engine::RefCounted {
public:
    ADOpenStatus(int adId, int screenType, int adType)
        : m_ad_id(adId), m_screen_type(screenType), m_ad_type(adType) {}

    int m_ad_id;        // the id the host returned when the ad was opened
    int m_screen_type;  // AD_SCREEN_TYPE
    int m_ad_type;      // AD_SHOW_TYPE
};

// A payment result from the host's payment service.
class PurChaseResult : public engine::RefCounted {
public:
    PurChaseResult(int status, double cost, int coins) : m_status(status), m_cost(cost), m_coins(coins) {}

    int m_status;   // 0 success, -10 cancelled by the user, anything else failure
    double m_cost;
    int m_coins;
};
