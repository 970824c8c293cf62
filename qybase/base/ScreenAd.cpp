/*
 * Goes through the shared QYAdManager and passes no close action, so closing such an ad runs
 * nothing of the caller's own.
 */
#include "base/ScreenAd.h"

#include "data/QYAdManager.h"

namespace screenad {

int open(AD_SCREEN_TYPE screenType, AD_ALIGNMENT_TYPE alignment, const engine::Point& position,
         const std::string& placement) {
    QYAdManager* ads = QYAdManager::Instance();
    if (alignment == AD_ALIGNMENT_SELF_DEFINE)
        return ads->AddAdInPosition(screenType, static_cast<double>(position.x), static_cast<double>(position.y),
                                    placement, 0, nullptr, nullptr);
    return ads->AddAdInPosition(screenType, alignment, placement, 0, nullptr, nullptr);
}

bool close(int& adId) {
    if (adId < 0) return false;
    QYAdManager::Instance()->closeAd(adId);
    // Forgetting the id makes a second close return false without calling the manager.
    adId = -1;
    return true;
}

}  // namespace screenad
