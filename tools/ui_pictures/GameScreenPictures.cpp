// The game screen and its answer board: the background (a sky over a grassy floor, stretched at
// its middle row), the picture frame (828 x 830), the tool buttons (fitted into 237 x 252; the
// show-one button leaves its bottom right for the price, the coin button its right part for the
// coin count), the back button, the grid cells (200 x 200, shown at 0.95 of a 182-unit cell),
// the answer slots (148 x 148, fitted into 0.8 of a cell), the pointing hand of the remove hint
// and the share banner of the share modes (1536 x 186); and the three bitmap fonts of its numbers.

#include <cairo.h>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

void drawBackground(cairo_t* cr, double width, double height, Language) {
    // The middle row is the one that stretches: keep the gradient's turn there.
    cairo_rectangle(cr, 0, 0, width, height / 2);
    paint::fillVertical(cr, 0, height / 2, Colour::hex(0x6ec6f0), Colour::hex(0xbfe8f7));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, height / 2, width, height / 2);
    paint::fillVertical(cr, height / 2, height, Colour::hex(0xf3d9a4), Colour::hex(0xd9a566));
    cairo_new_path(cr);
}

void drawFrame(cairo_t* cr, double width, double height, Language) {
    paint::PanelStyle style;
    style.faceTop = Colour::hex(0xfffaf0);
    style.faceBottom = Colour::hex(0xf4ead6);
    style.rimWidth = 22;
    style.radius = 40;
    paint::panel(cr, Box{6, 6, width - 12, height - 12}, style);
}

void drawBack(cairo_t* cr, double width, double height, bool pressed) {
    const Box face{6, 4, width - 12, height - 10};
    paint::button(cr, face, Colour::hex(0xef6c00), pressed);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint::setColour(cr, Colour::hex(0xffffff));
    cairo_set_line_width(cr, face.h * 0.16);
    const double cx = face.cx(), cy = face.y + face.h * 0.45 + (pressed ? 4 : 0);
    cairo_move_to(cr, cx + face.h * 0.2, cy - face.h * 0.25);
    cairo_line_to(cr, cx - face.h * 0.15, cy);
    cairo_line_to(cr, cx + face.h * 0.2, cy + face.h * 0.25);
    cairo_stroke(cr);
}
void drawBackUp(cairo_t* cr, double w, double h, Language) { drawBack(cr, w, h, false); }
void drawBackDown(cairo_t* cr, double w, double h, Language) { drawBack(cr, w, h, true); }

// A dark pill with a coin at its left; the coin count is written over its right part.
void drawGold(cairo_t* cr, double width, double height, Language) {
    const Box face{6, 6, width - 12, height - 14};
    paint::roundedBox(cr, face, face.h / 2);
    paint::setColour(cr, Colour::hex(0x1b2a3a, 0.75));
    cairo_fill_preserve(cr);
    paint::setColour(cr, Colour::hex(0xf2c14e));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    paint::coin(cr, face.x + face.h / 2 + 4, face.cy(), face.h * 0.42, "金", false);
}

// A square tool button with its symbol in the top part; with a coin and room for the price in
// the bottom right when it costs coins.
void drawTool(cairo_t* cr, double width, double height, const Colour& face, const char* symbol, bool price,
              bool pressed) {
    const Box box{8, 6, width - 16, height - 16};
    paint::button(cr, box, face, pressed);
    const double lift = pressed ? 4 : 0;
    paint::emoji(cr, symbol, box.cx(), box.y + (price ? 0.36 : 0.46) * box.h + lift, box.w * (price ? 0.46 : 0.56));
    if (price) {
        Box band{box.x + 16, box.y + box.h - 86 + lift, box.w - 32, 62};
        paint::roundedBox(cr, band, 24);
        paint::setColour(cr, Colour::hex(0x000000, 0.35));
        cairo_fill(cr);
        paint::coin(cr, band.x + 30, band.cy(), 24, "金", false);
    }
}
void drawShowWord(cairo_t* cr, double w, double h, Language) {
    drawTool(cr, w, h, Colour::hex(0x43a047), "💡", true, false);
}
void drawShowWordDown(cairo_t* cr, double w, double h, Language) {
    drawTool(cr, w, h, Colour::hex(0x43a047), "💡", true, true);
}
void drawShare(cairo_t* cr, double w, double h, Language) {
    drawTool(cr, w, h, Colour::hex(0x1e88e5), "💬", false, false);
}
void drawShareDown(cairo_t* cr, double w, double h, Language) {
    drawTool(cr, w, h, Colour::hex(0x1e88e5), "💬", false, true);
}

void drawFreeGold(cairo_t* cr, double width, double height, Language language, bool pressed) {
    const Box box{8, 6, width - 16, height - 16};
    paint::button(cr, box, Colour::hex(0xfb8c00), pressed);
    const double lift = pressed ? 4 : 0;
    paint::coin(cr, box.cx(), box.y + box.h * 0.36 + lift, box.w * 0.24, "金", false);
    paint::TextStyle style;
    style.size = 40;
    style.outline = 4;
    paint::text(cr, pick(language, "免费金币", "免費金幣", "Free"), box.cx(), box.y + box.h * 0.76 + lift, style);
}
void drawFreeGoldUp(cairo_t* cr, double w, double h, Language l) { drawFreeGold(cr, w, h, l, false); }
void drawFreeGoldDown(cairo_t* cr, double w, double h, Language l) { drawFreeGold(cr, w, h, l, true); }

// A light wooden tile the black character is written on.
void drawCell(cairo_t* cr, double width, double height, bool pressed) {
    const Box tile{8, 8, width - 16, height - 16};
    paint::softShadow(cr, tile, 26, 8, 0.25);
    paint::roundedBox(cr, tile, 26);
    paint::fillVertical(cr, tile.y, tile.y + tile.h, pressed ? Colour::hex(0xe9cf98) : Colour::hex(0xfff4d6),
                        pressed ? Colour::hex(0xd6b26e) : Colour::hex(0xf0d9a3));
    paint::setColour(cr, Colour::hex(0xa0743a));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}
void drawCellUp(cairo_t* cr, double w, double h, Language) { drawCell(cr, w, h, false); }
void drawCellDown(cairo_t* cr, double w, double h, Language) { drawCell(cr, w, h, true); }

// A dark slot the white answer character is written on.
void drawSlot(cairo_t* cr, double width, double height, bool pressed) {
    const Box slot{6, 6, width - 12, height - 12};
    paint::roundedBox(cr, slot, 22);
    paint::fillVertical(cr, slot.y, slot.y + slot.h, pressed ? Colour::hex(0x3d2a14) : Colour::hex(0x6d4c2a),
                        pressed ? Colour::hex(0x2a1c0d) : Colour::hex(0x4a3219));
    paint::setColour(cr, Colour::hex(0xf2c14e));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}
void drawSlotUp(cairo_t* cr, double w, double h, Language) { drawSlot(cr, w, h, false); }
void drawSlotDown(cairo_t* cr, double w, double h, Language) { drawSlot(cr, w, h, true); }

void drawRemoveHint(cairo_t* cr, double width, double height, Language) {
    paint::emoji(cr, "👆", width / 2, height / 2, height * 0.9, -35);
}

void drawShareBanner(cairo_t* cr, double width, double height, Language language) {
    cairo_rectangle(cr, 0, 0, width, height);
    paint::fillVertical(cr, 0, height, Colour::hex(0x2e7d32, 0.92), Colour::hex(0x1b5e20, 0.92));
    cairo_new_path(cr);
    paint::emoji(cr, "📱", 120, height / 2, height * 0.6);
    paint::TextStyle style;
    style.size = 64;
    paint::text(cr, pick(language, "扫一扫，和朋友一起猜成语", "掃一掃，和朋友一起猜成語", "Guess idioms with friends"),
                width / 2 + 40, height / 2, style);
}

}  // namespace

Screen gameScreenPictures() {
    return {"game screen and answer board",
            {
                {"background.png", Lookup::SearchPath, 1536, 2048, false, drawBackground},
                {"draw_board.png", Lookup::SearchPath, 828, 832, false, drawFrame},
                {"btn_back.png", Lookup::SearchPath, 168, 128, false, drawBackUp},
                {"btn_back_press.png", Lookup::SearchPath, 168, 128, false, drawBackDown},
                {"btn_gold.png", Lookup::SearchPath, 400, 124, false, drawGold},
                {"btn_showword.png", Lookup::SearchPath, 236, 252, false, drawShowWord},
                {"btn_showword_press.png", Lookup::SearchPath, 236, 252, false, drawShowWordDown},
                {"btn_share.png", Lookup::SearchPath, 236, 252, false, drawShare},
                {"btn_share_press.png", Lookup::SearchPath, 236, 252, false, drawShareDown},
                {"free_gold.png", Lookup::SearchPath, 236, 252, true, drawFreeGoldUp},
                {"free_gold_press.png", Lookup::SearchPath, 236, 252, true, drawFreeGoldDown},
                {"word.png", Lookup::SearchPath, 200, 200, false, drawCellUp},
                {"word_press.png", Lookup::SearchPath, 200, 200, false, drawCellDown},
                {"answer.png", Lookup::SearchPath, 148, 148, false, drawSlotUp},
                {"answer_press.png", Lookup::SearchPath, 148, 148, false, drawSlotDown},
                {"remove_hint.png", Lookup::SearchPath, 200, 200, false, drawRemoveHint},
                {"share_click.png", Lookup::SearchPath, 1536, 188, true, drawShareBanner},
            }};
}

// The coin count (white), the hint price and the stage number ("第%d关", "第%d關", "Level %d").
FontList gameScreenFonts() {
    return {"game screen",
            {
                {"arial80.fnt", 72, "0123456789-", 4},
                {"arial60.fnt", 52, "0123456789-", 4},
                {"stagelabel.fnt", 84, "0123456789第关關Level ", 5},
            }};
}

}  // namespace uipictures
