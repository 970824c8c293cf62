#pragma once
// One interface picture the game loads: its file name, how the game looks it up, its size in
// design units and the function that draws it. Each screen lists its pictures in its own source
// file (MessageBoxPictures.cpp, CoinPictures.cpp, ...); Catalogue.cpp gathers the lists.
//
// The tool writes every picture once per device class, at that class's content scale (pixels =
// units x scale x density): pictures the framework resolves through its localized resource paths go into
// the resource directories "main_ipad/" and "main_iphone/", pictures the game loads by plain name
// into the search folders "ipad/" and "iphone/". A picture that shows words is drawn once per
// language, as name_cn, name_tw, name_en and the plain name (English).

#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace uipictures {

enum class Lookup {
    ResourcePath,  // through the framework's localized resource paths: "main_ipad/", "main_iphone/"
    SearchPath,    // by plain name through the search paths: "ipad/", "iphone/"
};

enum class Language { Simplified, Traditional, English };

// Draws the picture in design units into a box of (width, height) starting at (0, 0), y down.
using DrawPicture = void (*)(cairo_t* cr, double width, double height, Language language);

struct UiPicture {
    std::string name;  // "msgbox_bg.png"
    Lookup lookup;
    double width;   // design units; a multiple of 4, so that every content scale gives whole pixels
    double height;
    bool perLanguage;  // shows words: one file per language
    DrawPicture draw;
    // The share of the device class's pixels the picture is drawn with. Below 1 only for a picture
    // that the layout stretches to a fixed size whatever its pixels and that stays smooth when
    // stretched (a gradient, soft rays): fewer pixels to decode at launch, the same layout.
    double density = 1;
};

struct Screen {
    std::string name;  // what the pictures are for, in the tool's report
    std::vector<UiPicture> pictures;
};

// A bitmap font the game loads by plain name through the search paths: its characters drawn in
// white (labels tint them) once per device class into the page picture "<name>.png" beside the
// font file "<name>.fnt", both in the search folder.
struct UiFont {
    std::string name;        // "arial80.fnt"
    double size;             // the text's size in design units
    std::string characters;  // UTF-8, each drawn once
    double outline;          // a dark rim around each glyph, in units; 0: none
};

struct FontList {
    std::string name;  // what the fonts are for, in the tool's report
    std::vector<UiFont> fonts;
};

// Writes the font and its page for the content scale into the folder; false (logged) on failure.
bool writeBitmapFont(const UiFont& font, double contentScale, const std::string& folder);

// One function per screen, each in its own file.
Screen messageBoxPictures();  // the message box and the waiting dialog
Screen coinPictures();        // the coin pictures of the shop data
Screen moreScenePictures();   // the recommended-apps screen
Screen mainMenuPictures();    // the main menu's landscape, buttons and switches
Screen guestMessageBoxPictures();  // the game's message box
Screen stagePictures();       // the level select's stage map
Screen loePictures();         // the daily login reward panel
Screen milestonePictures();   // the milestone screen
Screen shopPictures();        // the shop screen and its rows
Screen gameScreenPictures();  // the game screen and its answer board
FontList gameScreenFonts();   // the game screen's coin count, hint price and stage number
Screen levelPassPictures();        // the level-pass box's divider and next button
Screen shareChooserPictures();     // the share chooser's targets and cancel button

// Every screen's pictures, in the order the tool writes them, and every screen's fonts.
std::vector<Screen> catalogue();
std::vector<FontList> fontCatalogue();

// A word in the picture's language (for pictures that show words).
const char* pick(Language language, const char* simplified, const char* traditional, const char* english);

}  // namespace uipictures
