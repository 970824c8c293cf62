// The milestone screen: its background (a nine-patch whose middle third of the height stretches
// to the visible height: sky with bunting in the top third, a plain band, grass and trophies in
// the bottom third), the panel of the playing time (stretched to 1200 x 400), the WeChat share
// button and the back button, each with its pressed state.

#include <cairo.h>

#include <cmath>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

void drawMilestoneBackground(cairo_t* cr, double width, double height, Language) {
    const double third = height / 3;
    cairo_rectangle(cr, 0, 0, width, height);
    paint::fillVertical(cr, 0, third, Colour::hex(0x4a148c), Colour::hex(0x7b1fa2));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, third, width, third);
    paint::setColour(cr, Colour::hex(0x7b1fa2));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 2 * third, width, third);
    paint::fillVertical(cr, 2 * third, height, Colour::hex(0x7b1fa2), Colour::hex(0x2e7d32));
    cairo_new_path(cr);
    // Bunting across the top.
    const unsigned flags[] = {0xe53935, 0xfdd835, 0x43a047, 0x1e88e5, 0xfb8c00};
    for (int i = 0; i < 16; ++i) {
        const double x = i * width / 16;
        const double y = 60 + 24 * std::sin(i * 0.4);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width / 16, y);
        cairo_line_to(cr, x + width / 32, y + 90);
        cairo_close_path(cr);
        paint::setColour(cr, Colour::hex(flags[i % 5]));
        cairo_fill(cr);
    }
    paint::emoji(cr, "🎉", 150, 260, 170, -15);
    paint::emoji(cr, "🎉", width - 160, 270, 170, 15, true);
    paint::emoji(cr, "🏆", width / 2, height - 220, 240);
    paint::emoji(cr, "⭐", 220, height - 180, 120);
    paint::emoji(cr, "⭐", width - 220, height - 180, 120);
}

void drawTimePanel(cairo_t* cr, double width, double height, Language) {
    paint::PanelStyle style;
    style.faceTop = Colour::hex(0x311b92, 0.9);
    style.faceBottom = Colour::hex(0x1a0f4f, 0.9);
    style.rim = Colour::hex(0x8d6e00);
    style.radius = 50;
    style.studs = false;
    paint::panel(cr, Box{8, 6, width - 16, height - 20}, style);
}

// Green with two speech bubbles: WeChat.
void drawWechat(cairo_t* cr, double width, double height, bool pressed) {
    const Box face{8, 6, width - 16, height - 14};
    paint::button(cr, face, Colour::hex(0x1aad19), pressed);
    const double cy = face.y + face.h * (pressed ? 0.5 : 0.45);
    paint::emoji(cr, "💬", face.cx() - 70, cy, face.h * 0.6);
    paint::emoji(cr, "🗨️", face.cx() + 70, cy, face.h * 0.6, 0, true);
}

void drawWechatNormal(cairo_t* cr, double width, double height, Language) { drawWechat(cr, width, height, false); }
void drawWechatPressed(cairo_t* cr, double width, double height, Language) { drawWechat(cr, width, height, true); }

// A round button with a white arrow pointing back.
void drawBack(cairo_t* cr, double width, double height, bool pressed) {
    paint::backButton(cr, Box{6, 4, width - 12, height - 10}, Colour::hex(0xff7043), pressed);
}

void drawBackNormal(cairo_t* cr, double width, double height, Language) { drawBack(cr, width, height, false); }
void drawBackPressed(cairo_t* cr, double width, double height, Language) { drawBack(cr, width, height, true); }

}  // namespace

Screen milestonePictures() {
    return {"milestone screen",
            {
                {"passallbg.png", Lookup::SearchPath, 1536, 1536, false, drawMilestoneBackground},
                {"passalldescbg.png", Lookup::SearchPath, 1200, 400, false, drawTimePanel},
                {"wechat_normal.png", Lookup::SearchPath, 400, 160, false, drawWechatNormal},
                {"wechat_press.png", Lookup::SearchPath, 400, 160, false, drawWechatPressed},
                {"passallback.png", Lookup::SearchPath, 160, 160, false, drawBackNormal},
                {"passallbackpress.png", Lookup::SearchPath, 160, 160, false, drawBackPressed},
            }};
}

}  // namespace uipictures
