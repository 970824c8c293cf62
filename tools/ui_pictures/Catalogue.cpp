#include "UiPicture.h"

namespace uipictures {

std::vector<Screen> catalogue() {
    // A new screen adds its function here and its pictures in a file of its own.
    return {
        messageBoxPictures(),
        coinPictures(),
        moreScenePictures(),
        mainMenuPictures(),
        guestMessageBoxPictures(),
        stagePictures(),
        loePictures(),
        milestonePictures(),
        shopPictures(),
        gameScreenPictures(),
        levelPassPictures(),
        shareChooserPictures(),
    };
}

std::vector<FontList> fontCatalogue() { return {gameScreenFonts()}; }

const char* pick(Language language, const char* simplified, const char* traditional, const char* english) {
    switch (language) {
        case Language::Simplified: return simplified;
        case Language::Traditional: return traditional;
        case Language::English: return english;
    }
    return english;
}

}  // namespace uipictures
