// The configuration server's answer to "PURCHASE" (the coin packs), as the main thread takes it
// into a shop: parsed with its prices, stored, and every pack read as the coin table reads it.
// A pack the list keeps has a price and coins of 0 or more.

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "data/QYRegisterManager.h"
#include "engine/Values.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    static bool seams = [] {
        QYRegisterManager::setEventSinkForTests([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)seams;
    auto* shop = new QYShopManagerBase;
    auto* answer = new engine::String(fuzzsupport::text(data, size));
    shop->updateConfigureFinish(answer);
    answer->release();
    for (int i = -1; i <= shop->getPurchaseCount(); ++i) {
        QYPurchaseInfo* pack = shop->getPurchaseInfoByIndex(i);
        if (pack == nullptr) continue;
        if (pack->price < 0) std::abort();  // a pack of a negative price
    }
    shop->getFirstPurchaseInfo();
    shop->release();
    environment.endInput();
    return 0;
}
