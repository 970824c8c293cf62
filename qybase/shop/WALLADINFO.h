#pragma once
// One offer wall of an ad network: its network, the network's two keys, its number among the
// Mogo walls, and whether it may become a shop task. The shop manager makes them from the
// configuration string "ad_wall" and from the number of Mogo walls the host reports.

#include <string>

#include "data/QYAdModel.h"
#include "engine/RefCounted.h"

class WALLADINFO : public engine::RefCounted {
public:
    AD_SHOW_TYPE type = AD_SHOW_NONE;
    std::string id1;
    std::string id2;
    int index = 0;
    bool enabled = false;
};
