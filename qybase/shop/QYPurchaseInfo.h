#pragma once
// One coin pack: a number of coins for a price, sold through the host's payment service. The
// shop manager keeps the packs on sale; the payment bridge hands a pack's title, description,
// price, product id and coins to the host.

#include <string>

#include "engine/RefCounted.h"

class QYPurchaseInfo : public engine::RefCounted {
public:
    QYPurchaseInfo() = default;

    int price = 0;     // in hundredths of the currency unit
    int addcoin = 0;   // the coins the pack gives
    int reserved = 0;  // always 0; nothing reads it
    std::string desc;
    std::string productid;  // the payment service's product id
    std::string appid;      // the app id the server gave with the pack
    std::string cost;       // the price as the player reads it, with its currency sign
    std::string reducemsg;  // a promotion text
    std::string title;      // the title of the payment request
    std::string tlsid;      // the key of a tool the pack also gives; "" when none
    int tlsnum = 0;         // the number of that tool
    bool flag = false;      // handed to the payment service as 0 or 1
};
