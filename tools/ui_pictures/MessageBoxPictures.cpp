// The message box and the waiting dialog: the box's nine-patch frame (stretched to 1120 units wide
// and to the height of its texts, its centre slice at 40-50 % across and 60-70 % down), its
// button (fitted into 300 x 182, then into a slot 150 high), the close button at its top right,
// and the waiting dialog's box (1212 units wide, placed 162 units in from either side) and its
// spinner (130 x 130, turned 30 degrees every tenth of a second).

#include <cairo.h>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

// The frame: a blue panel in a wooden rim; the title sits on a darker band that fades out above
// the body text (the title's top is 64 units below the frame's, the body's 214, or 130 in a box
// without a title, where the body starts inside the band).
void drawMessageBoxFrame(cairo_t* cr, double width, double height, Language) {
    paint::PanelStyle style;
    style.header = 136;
    style.headerLine = false;
    paint::panel(cr, Box{8, 6, width - 16, height - 22}, style);
}

// A green pill the caption is written on; the box uses the same picture pressed and released.
void drawMessageBoxButton(cairo_t* cr, double width, double height, Language) {
    paint::button(cr, Box{6, 4, width - 12, height - 10}, Colour::hex(0x43a047), false);
}

// A round red button with a white cross.
void drawCloseButton(cairo_t* cr, double width, double height, Language) {
    const Box face{6, 4, width - 12, height - 10};
    paint::button(cr, face, Colour::hex(0xe53935), false);
    const double faceCentreY = face.y + face.h * 0.91 / 2;
    paint::cross(cr, face.cx(), faceCentreY, face.w * 0.36, face.w * 0.12, Colour::hex(0xffffff));
}

// A dark, nearly opaque box with a gold edge: the yellow title and the spinner go on it.
void drawWaitBox(cairo_t* cr, double width, double height, Language) {
    paint::PanelStyle style;
    style.rim = Colour::hex(0x6b4a1a);
    style.faceTop = Colour::hex(0x2a2d48, 0.94);
    style.faceBottom = Colour::hex(0x14152a, 0.94);
    style.radius = 56;
    style.rimWidth = 14;
    style.studs = false;
    paint::panel(cr, Box{10, 8, width - 20, height - 24}, style);
}

void drawSpinner(cairo_t* cr, double width, double height, Language) {
    paint::spinner(cr, width / 2, height / 2, width * 0.46, 12, Colour::hex(0xfff3c4));
}

}  // namespace

Screen messageBoxPictures() {
    return {"message box and waiting dialog",
            {
                {"msgbox_bg.png", Lookup::ResourcePath, 520, 380, false, drawMessageBoxFrame},
                {"msgbox_bt_bg.png", Lookup::ResourcePath, 452, 152, false, drawMessageBoxButton},
                {"shop_close.png", Lookup::ResourcePath, 120, 120, false, drawCloseButton},
                {"guoDuKuang.png", Lookup::ResourcePath, 1212, 300, false, drawWaitBox},
                {"shop_run.png", Lookup::ResourcePath, 132, 132, false, drawSpinner},
            }};
}

}  // namespace uipictures
