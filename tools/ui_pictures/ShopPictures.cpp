// The shop, drawn as a market stall: a plank wall behind everything ("shop_bg.jpg", stretched to the
// visible area), a striped awning with its posts across the top ("shop_roof.png", fitted to the
// screen's width), a wooden sign hanging under it (475 x 291), the little board the coin count
// stands on (fitted into 245 x 200), the counter the tabs sit on (1365 x 202) and the tabs
// themselves, lowered when chosen and raised when not, with the two frames between. Each row of
// the list is a shelf: its back board rises 334 units from the row's foot and its shadow hangs
// below it; on the shelf a price tag (stretched to 820 x 120), the green buy button (fitted into
// 277 x 110, and pressed) and, on a finished task, a red stamp (fitted into 800 x 180).

#include <cairo.h>

#include <cmath>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

const Colour kWood = Colour::hex(0xb7793f);
const Colour kDarkWood = Colour::hex(0x6b3f1d);
const Colour kAwningRed = Colour::hex(0xd83a2e);
const Colour kAwningCream = Colour::hex(0xfff1d6);

// Horizontal or vertical planks with dark seams and a little grain.
void planks(cairo_t* cr, const Box& box, double plank, bool vertical, const Colour& light, const Colour& dark) {
    const double length = vertical ? box.w : box.h;
    int index = 0;
    for (double at = 0; at < length; at += plank, ++index) {
        const double size = std::fmin(plank, length - at);
        const Box piece = vertical ? Box{box.x + at, box.y, size, box.h} : Box{box.x, box.y + at, box.w, size};
        const Colour face = index % 2 ? light : light.darker(0.08);
        cairo_rectangle(cr, piece.x, piece.y, piece.w, piece.h);
        if (vertical) {
            cairo_pattern_t* shade = cairo_pattern_create_linear(piece.x, 0, piece.x + piece.w, 0);
            cairo_pattern_add_color_stop_rgba(shade, 0, face.lighter(0.1).r, face.lighter(0.1).g, face.lighter(0.1).b, 1);
            cairo_pattern_add_color_stop_rgba(shade, 1, face.darker(0.12).r, face.darker(0.12).g, face.darker(0.12).b, 1);
            cairo_set_source(cr, shade);
            cairo_fill(cr);
            cairo_pattern_destroy(shade);
        } else {
            paint::fillVertical(cr, piece.y, piece.y + piece.h, face.lighter(0.1), face.darker(0.12));
            cairo_new_path(cr);
        }
        paint::setColour(cr, dark.withAlpha(0.8));
        cairo_set_line_width(cr, 4);
        if (vertical) {
            cairo_move_to(cr, piece.x, piece.y);
            cairo_line_to(cr, piece.x, piece.y + piece.h);
        } else {
            cairo_move_to(cr, piece.x, piece.y);
            cairo_line_to(cr, piece.x + piece.w, piece.y);
        }
        cairo_stroke(cr);
        // Grain: a few thin wavy lines along the plank.
        paint::setColour(cr, dark.withAlpha(0.18));
        cairo_set_line_width(cr, 2);
        for (int line = 1; line <= 2; ++line) {
            const double across = size * line / 3;
            if (vertical) {
                cairo_move_to(cr, piece.x + across, piece.y);
                cairo_curve_to(cr, piece.x + across + 6, piece.y + box.h / 3, piece.x + across - 6,
                               piece.y + box.h * 2 / 3, piece.x + across, piece.y + box.h);
            } else {
                cairo_move_to(cr, piece.x, piece.y + across);
                cairo_curve_to(cr, piece.x + box.w / 3, piece.y + across + 5, piece.x + box.w * 2 / 3,
                               piece.y + across - 5, piece.x + box.w, piece.y + across);
            }
            cairo_stroke(cr);
        }
    }
}

// A plank wall of warm wood behind the whole shop.
void drawBackground(cairo_t* cr, double width, double height, Language) {
    planks(cr, Box{0, 0, width, height}, 128, true, Colour::hex(0xc98d52), kDarkWood);
    // Light from the awning falls on the upper wall.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(light, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(light, 0.35, 1, 0.95, 0.8, 0.08);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
}

// The awning: red and cream stripes with a scalloped edge, on two posts at the sides.
void drawRoof(cairo_t* cr, double width, double height, Language) {
    const double awning = 150;
    const int stripes = 12;
    const double stripe = width / stripes;
    // Posts.
    for (double x : {0.0, width - 56}) {
        cairo_rectangle(cr, x, awning - 20, 56, height - awning + 20);
        paint::fillVertical(cr, awning, height, kWood.lighter(0.1), kDarkWood);
        paint::setColour(cr, kDarkWood.darker(0.3));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // The beam under the awning.
    cairo_rectangle(cr, 0, awning - 30, width, 34);
    paint::fillVertical(cr, awning - 30, awning + 4, kWood, kDarkWood);
    cairo_new_path(cr);
    // Stripes and scallops.
    for (int i = 0; i < stripes; ++i) {
        const double x = i * stripe;
        const Colour face = i % 2 ? kAwningCream : kAwningRed;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + stripe, 0);
        cairo_line_to(cr, x + stripe, awning);
        cairo_arc(cr, x + stripe / 2, awning, stripe / 2, 0, M_PI);
        cairo_close_path(cr);
        paint::fillVertical(cr, 0, awning + stripe / 2, face.lighter(0.15), face.darker(0.15));
        paint::setColour(cr, Colour::hex(0x7a1d14, 0.5));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // A shadow band at the top where the awning folds over.
    cairo_rectangle(cr, 0, 0, width, 26);
    paint::fillVertical(cr, 0, 26, Colour::hex(0x000000, 0.35), Colour::hex(0x000000, 0));
    cairo_new_path(cr);
}

// A hanging wooden sign with two ropes, the shop's name burnt into it.
void drawSign(cairo_t* cr, double width, double height, Language language) {
    paint::setColour(cr, Colour::hex(0x8d6e4a));
    cairo_set_line_width(cr, 8);
    for (double x : {width * 0.22, width * 0.78}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 80);
        cairo_stroke(cr);
    }
    const Box board{14, 70, width - 28, height - 86};
    paint::softShadow(cr, board, 30, 10, 0.35);
    paint::roundedBox(cr, board, 30);
    paint::fillVertical(cr, board.y, board.y + board.h, Colour::hex(0xd9a066), Colour::hex(0x9a5f2c));
    paint::setColour(cr, kDarkWood);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    for (double x : {width * 0.22, width * 0.78}) {
        cairo_arc(cr, x, 86, 9, 0, 2 * M_PI);
        paint::setColour(cr, Colour::hex(0xf2c14e));
        cairo_fill(cr);
    }
    paint::TextStyle style;
    style.size = 96;
    style.colour = Colour::hex(0xfff3c4);
    style.outline = 8;
    style.outlineColour = Colour::hex(0x4a2610, 0.9);
    paint::text(cr, pick(language, "小卖部", "小賣部", "SHOP"), board.cx(), board.cy() + 4, style);
}

// The little plank the coin count rests on.
void drawSmallBoard(cairo_t* cr, double width, double height, Language) {
    const Box board{6, 6, width - 12, height - 18};
    paint::softShadow(cr, board, 18, 6, 0.3);
    paint::roundedBox(cr, board, 18);
    paint::fillVertical(cr, board.y, board.y + board.h, Colour::hex(0x8a5a2e), Colour::hex(0x4f2f14));
    paint::setColour(cr, Colour::hex(0x2e1a0a));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// The counter of the stall: a thick plank the three tabs stand on.
void drawTabBar(cairo_t* cr, double width, double height, Language) {
    const Box top{0, 20, width, 46};
    const Box front{12, 60, width - 24, height - 64};
    paint::softShadow(cr, front, 16, 8, 0.35);
    cairo_rectangle(cr, front.x, front.y, front.w, front.h);
    cairo_save(cr);
    cairo_clip(cr);
    planks(cr, front, 48, false, Colour::hex(0xa8683a), kDarkWood);
    cairo_restore(cr);
    paint::roundedBox(cr, top, 12);
    paint::fillVertical(cr, top.y, top.y + top.h, Colour::hex(0xe0a86a), Colour::hex(0x9b5e2e));
    paint::setColour(cr, kDarkWood);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// A tab: a banner hanging from the counter. Raised (0) it is light wood for the brown caption; by
// `lowered` = 1 it has dropped 40 units and turned deep red for the cream caption.
void drawTab(cairo_t* cr, double width, double height, double lowered) {
    const double drop = 40 * lowered;
    const Box face{10, 8 + drop, width - 20, height - 30 - drop};
    const Colour light = Colour::hex(0xf6d9a6);
    const Colour red = Colour::hex(0xb3261e);
    auto mix = [&](double a, double b) { return a + (b - a) * lowered; };
    const Colour top{mix(light.r, red.r), mix(light.g, red.g), mix(light.b, red.b), 1};
    paint::softShadow(cr, face, 30, 8, 0.35);
    paint::roundedBox(cr, face, 30);
    paint::fillVertical(cr, face.y, face.y + face.h, top.lighter(0.15), top.darker(0.2));
    paint::setColour(cr, Colour::hex(0x5b3417));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    paint::roundedBox(cr, face.inset(14), 20);
    paint::setColour(cr, Colour::hex(0xf2c14e, 0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void drawTabOpen(cairo_t* cr, double width, double height, Language) { drawTab(cr, width, height, 1); }
void drawTabOpen2(cairo_t* cr, double width, double height, Language) { drawTab(cr, width, height, 0.66); }
void drawTabOpen1(cairo_t* cr, double width, double height, Language) { drawTab(cr, width, height, 0.33); }
void drawTabClosed(cairo_t* cr, double width, double height, Language) { drawTab(cr, width, height, 0); }

// The back of one shelf: boards of the stall's wall and, at its foot, the plank the goods stand on.
void drawBoardDown(cairo_t* cr, double width, double height, Language) {
    const double plank = 60;
    const Box wall{0, 0, width, height - plank};
    planks(cr, wall, 92, false, Colour::hex(0x9c6434), kDarkWood);
    cairo_rectangle(cr, 0, height - plank, width, plank);
    paint::fillVertical(cr, height - plank, height, Colour::hex(0xe3ab6b), Colour::hex(0x8b5325));
    cairo_new_path(cr);
    paint::setColour(cr, kDarkWood.darker(0.2));
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 0, height - plank);
    cairo_line_to(cr, width, height - plank);
    cairo_stroke(cr);
    // Brackets at both ends.
    for (double x : {36.0, width - 60}) {
        cairo_rectangle(cr, x, height - plank - 30, 24, plank + 30);
        paint::setColour(cr, Colour::hex(0x5a5a5a));
        cairo_fill(cr);
    }
}

// The shadow under a shelf's plank, hanging below the row.
void drawBoardUp(cairo_t* cr, double width, double height, Language) {
    cairo_rectangle(cr, 0, 0, width, height);
    paint::fillVertical(cr, 0, height, Colour::hex(0x3a200c, 0.75), Colour::hex(0x3a200c, 0));
    cairo_new_path(cr);
}

// A cream price tag with a string hole.
void drawTextBg(cairo_t* cr, double width, double height, Language) {
    const Box tag{4, 4, width - 8, height - 8};
    paint::roundedBox(cr, tag, 24);
    paint::fillVertical(cr, tag.y, tag.y + tag.h, Colour::hex(0x7a4a22, 0.92), Colour::hex(0x4d2c12, 0.92));
    paint::setColour(cr, Colour::hex(0xf2c14e));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, 30, height / 2, 9, 0, 2 * M_PI);
    paint::setColour(cr, Colour::hex(0x2e1a0a));
    cairo_fill(cr);
}

void drawBuy(cairo_t* cr, double width, double height, Language) {
    paint::button(cr, Box{4, 2, width - 8, height - 6}, Colour::hex(0x43a047), false);
}

void drawBuyPressed(cairo_t* cr, double width, double height, Language) {
    paint::button(cr, Box{4, 2, width - 8, height - 6}, Colour::hex(0x43a047), true);
}

// A red rubber stamp, turned a little: the task is done.
void drawFinish(cairo_t* cr, double width, double height, Language language) {
    cairo_save(cr);
    cairo_translate(cr, width / 2, height / 2);
    cairo_rotate(cr, -6 * M_PI / 180);
    const Box stamp{-width * 0.3, -height * 0.36, width * 0.6, height * 0.72};
    const Colour red = Colour::hex(0xd32f2f, 0.85);
    paint::roundedBox(cr, stamp, 18);
    paint::setColour(cr, Colour::hex(0xffffff, 0.25));
    cairo_fill_preserve(cr);
    paint::setColour(cr, red);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    paint::roundedBox(cr, stamp.inset(14), 10);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    paint::TextStyle style;
    style.size = 84;
    style.colour = red;
    paint::text(cr, pick(language, "已完成", "已完成", "DONE"), 0, 4, style);
    cairo_restore(cr);
}

}  // namespace

Screen shopPictures() {
    return {"shop",
            {
                {"shop_bg.jpg", Lookup::ResourcePath, 1536, 2048, false, drawBackground},
                {"shop_roof.png", Lookup::ResourcePath, 1536, 520, false, drawRoof},
                {"shop_sell.png", Lookup::ResourcePath, 476, 292, true, drawSign},
                {"board_litter.png", Lookup::ResourcePath, 244, 100, false, drawSmallBoard},
                {"shop_buttons_bg.png", Lookup::ResourcePath, 1364, 200, false, drawTabBar},
                {"shop_button_open.png", Lookup::ResourcePath, 360, 200, false, drawTabOpen},
                {"shop_button_open_2.png", Lookup::ResourcePath, 360, 200, false, drawTabOpen2},
                {"shop_button_open_1.png", Lookup::ResourcePath, 360, 200, false, drawTabOpen1},
                {"shop_button_close.png", Lookup::ResourcePath, 360, 200, false, drawTabClosed},
                {"shop_board_down.png", Lookup::ResourcePath, 1536, 332, false, drawBoardDown},
                {"shop_board_up.png", Lookup::ResourcePath, 1536, 36, false, drawBoardUp},
                {"shop_text_bg.png", Lookup::ResourcePath, 820, 120, false, drawTextBg},
                {"shop_buy_bg.png", Lookup::ResourcePath, 276, 108, false, drawBuy},
                {"shop_buy_bg_off.png", Lookup::ResourcePath, 276, 108, false, drawBuyPressed},
                {"shop_finish.png", Lookup::ResourcePath, 800, 180, true, drawFinish},
            }};
}

}  // namespace uipictures
