#pragma once
// The daily login reward's rules: whether today's panel is due, what the streak pays, and the
// day stored once the player has drawn it. The game screen asks needOpen when it is built and the
// panel (LoeLayer) stores the day when its draw button pays, so a panel closed by leaving the
// screen or a killed app comes back the same day. Amounts come from the server's configuration:
// a negative amount pays nothing and a huge one stops at the int range. Main thread only.
#include <string>

class LoeReward {
public:
    static int perDay();  // configuration "loe_per_day_money"; below 0 reads as 0
    static int streak();  // settings-cache "login_on_end" (default 1); below 1 reads as 1
    // min(streak, 6) x per day, never below 0, at most INT_MAX.
    static int rewardFor(int streak, int perDay);
    static int dayCoins(int day, int perDay);  // day x per day, the same bounds

    static std::string today();  // "%04d-%02d-%02d", local date
    // The panel is due: coins per day above 0 and today later than the stored day.
    static bool needOpen(const std::string& today);
    // Today's reward is drawn: "last_login_formoney" becomes today, saved at once.
    static void recordDrawn(const std::string& today);

    static constexpr const char* kDrawnDayKey = "last_login_formoney";
    static constexpr int kDays = 6;
};
