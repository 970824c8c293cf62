/*
 * Works out the daily reward and whether it is still due, from the configured coins per day and
 * two values in the config cache: the login streak and the last drawn day.
 */
#include "LoeReward.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/QYRegisterManager.h"
#include "engine/Log.h"
#include "util/QYConfigCachaManager.h"
#include "util/Utils.h"

namespace {

int clampedProduct(int count, int perDay) {
    // Widened before multiplying, so 6 days at 400000000 coins give INT_MAX instead of
    // overflowing; negative factors count as 0.
    const std::int64_t product = static_cast<std::int64_t>(std::max(count, 0)) * std::max(perDay, 0);
    return static_cast<int>(std::min<std::int64_t>(product, INT_MAX));
}

}  // namespace

int LoeReward::perDay() { return std::max(QYRegisterManager::Instance()->getConfigInt("loe_per_day_money", 0), 0); }

int LoeReward::streak() { return std::max(QYConfigCachaManager::Instance()->get("login_on_end", 1), 1); }

// The streak is held between 1 and kDays, so 0 pays one day.
int LoeReward::rewardFor(int streak, int perDay) { return clampedProduct(std::min(std::max(streak, 1), kDays), perDay); }

int LoeReward::dayCoins(int day, int perDay) { return clampedProduct(day, perDay); }

std::string LoeReward::today() { return Utils::getDateBeforeNow(0); }

bool LoeReward::needOpen(const std::string& today) {
    if (perDay() <= 0) return false;
    const std::string stored = QYConfigCachaManager::Instance()->get(kDrawnDayKey, std::string("0-"));
    // A string comparison: an equal or earlier day keeps the panel closed.
    if (today > stored) return true;
    engine::log("today:%s,store day:%s", today.c_str(), stored.c_str());
    return false;
}

void LoeReward::recordDrawn(const std::string& today) {
    QYConfigCachaManager::Instance()->putString(today, kDrawnDayKey, true);
}
