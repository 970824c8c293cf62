// The coins: the framework's coin ("shop_coin.png", found through the resource paths) and the
// game's own coin ("guestcoin.png", by plain name), shown beside prices, rewards and balances.

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

// A gold coin with 金 ("gold") struck on it.
void drawShopCoin(cairo_t* cr, double width, double height, Language) {
    paint::coin(cr, width / 2, height / 2 - 2, width * 0.45, "金", false);
}

// An old round gold coin with a square hole.
void drawGameCoin(cairo_t* cr, double width, double height, Language) {
    paint::coin(cr, width / 2, height / 2 - 2, width * 0.45, "", true);
}

}  // namespace

Screen coinPictures() {
    return {"coins",
            {
                {"shop_coin.png", Lookup::ResourcePath, 120, 120, false, drawShopCoin},
                {"guestcoin.png", Lookup::SearchPath, 120, 120, false, drawGameCoin},
            }};
}

}  // namespace uipictures
