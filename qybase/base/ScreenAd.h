#pragma once
// The ad of a screen or dialog as both ad bases open and close it: a placement by alignment code,
// or at the caller's point for the self-defined alignment, under the caller's placement name.

#include <string>

#include "data/QYAdModel.h"
#include "engine/Geometry.h"

namespace screenad {

// The host's id of the new ad, -1 for none.
int open(AD_SCREEN_TYPE screenType, AD_ALIGNMENT_TYPE alignment, const engine::Point& position,
         const std::string& placement);

// Closes the ad when the id holds one (>= 0); the id becomes -1. True when an ad was closed.
bool close(int& adId);

}  // namespace screenad
