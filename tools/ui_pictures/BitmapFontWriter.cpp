// Writes a bitmap font in the text .fnt format with one page: each character is measured, given
// a cell as wide as its advance plus its outline, and drawn on its baseline in white; the cells
// run in rows across a page at most 1024 pixels wide.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Paint.h"
#include "UiPicture.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/Utf.h"

namespace uipictures {
namespace {

const char* const kTag = "ui_pictures";
constexpr int kPageWidth = 1024;
constexpr int kGap = 2;  // pixels between cells

// The run holds the measured advance, ascent and descent in the font's own units, before
// contentScale. The integer fields already include the scale, so the two must not be mixed without
// converting.
struct Cell {
    unsigned codePoint;
    std::string utf8;
    paint::TextRun run;
    int x = 0, y = 0, width = 0, height = 0;  // in page pixels
};

// The code point of one character's UTF-8 bytes (valid, as splitCodePoints gives them).
unsigned codePointOf(const std::string& utf8) {
    // The cast keeps bytes from 0x80 up positive where char is signed. Without it their sign bits
    // would spread into the code point.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    if (utf8.size() == 1) return byte(0);
    if (utf8.size() == 2) return (byte(0) & 0x1fu) << 6 | (byte(1) & 0x3fu);
    // For example 第 is the bytes E7 AC AC: 7 << 12 gives 0x7000, 0x2C << 6 gives 0xB00 and the
    // last byte adds 0x2C, which makes 0x7B2C.
    if (utf8.size() == 3) return (byte(0) & 0x0fu) << 12 | (byte(1) & 0x3fu) << 6 | (byte(2) & 0x3fu);
    return (byte(0) & 0x07u) << 18 | (byte(1) & 0x3fu) << 12 | (byte(2) & 0x3fu) << 6 | (byte(3) & 0x3fu);
}

std::string pageName(const std::string& fontName) {
    const size_t dot = fontName.rfind('.');
    return (dot == std::string::npos ? fontName : fontName.substr(0, dot)) + ".png";
}

}  // namespace

// Works in two passes, because the row height needs the greatest ascent and descent of all
// characters before any cell can be placed. The page picture is written first, so when that fails
// no .fnt file is written and the result is false.
bool writeBitmapFont(const UiFont& font, double contentScale, const std::string& folder) {
    paint::TextStyle style;
    style.size = font.size;
    style.outline = font.outline;
    style.outlineColour = paint::Colour::hex(0x3a2410, 0.85);

    std::vector<Cell> cells;
    double ascent = 0, descent = 0;
    for (const std::string& character : engine::utf::splitCodePoints(font.characters)) {
        Cell cell;
        cell.codePoint = codePointOf(character);
        cell.utf8 = character;
        cell.run = paint::measureText(cell.utf8, style);
        ascent = std::max(ascent, cell.run.ascent);
        descent = std::max(descent, cell.run.descent);
        cells.push_back(cell);
    }
    const int lineHeight = static_cast<int>(std::ceil((ascent + descent + 2 * font.outline) * contentScale));
    // Distance in pixels from a cell's top to the baseline. It has to agree with the y passed to
    // textOnBaseline below, which is also the ascent plus the outline.
    const int base = static_cast<int>(std::lround((ascent + font.outline) * contentScale));
    int x = 0, y = 0;
    for (Cell& cell : cells) {
        // The outline is added on both sides: an advance of 40 with an outline of 4 at scale 1.5
        // gives (40 + 8) * 1.5 = 72 pixels. Rounding up keeps a fraction of a pixel from being cut
        // off.
        cell.width = static_cast<int>(std::ceil((cell.run.advance + 2 * font.outline) * contentScale));
        cell.height = lineHeight;
        // The gap after a cell is not counted, so a cell may end exactly at the page's edge: with
        // a width of 72, x = 952 still fits and x = 953 starts a new row.
        if (x + cell.width > kPageWidth) {
            x = 0;
            y += lineHeight + kGap;
        }
        cell.x = x;
        cell.y = y;
        x += cell.width + kGap;
    }
    const int pageHeight = y + lineHeight;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, pageHeight);
    cairo_t* cr = cairo_create(surface);
    // Text is drawn in the font's units and scaled here, so the pixel positions of the cells are
    // divided by contentScale below to land where the layout put them.
    cairo_scale(cr, contentScale, contentScale);
    for (const Cell& cell : cells)
        paint::textOnBaseline(cr, cell.utf8, cell.x / contentScale + font.outline, cell.y / contentScale + ascent + font.outline,
                              style);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    engine::Image image = engine::surfaceToImage(surface);
    cairo_surface_destroy(surface);
    const std::string page = pageName(font.name);
    std::string error;
    if (!engine::writeImageFile(folder + "/" + page, image, engine::ImageFormat::Png, 90, &error,
                                engine::PngEncoding::FastToRead)) {
        engine::logTag(kTag, "cannot write %s/%s: %s", folder.c_str(), page.c_str(), error.c_str());
        return false;
    }

    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "info face=\"%s\" size=%d bold=1 italic=0 unicode=1 padding=0,0,0,0 spacing=%d,%d\n",
                  font.name.c_str(), static_cast<int>(std::lround(font.size * contentScale)), kGap, kGap);
    text += line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight,
                  base, kPageWidth, pageHeight);
    text += line;
    text += "page id=0 file=\"" + page + "\"\n";
    text += "chars count=" + std::to_string(cells.size()) + "\n";
    for (const Cell& cell : cells) {
        // The cell begins one outline to the left of the pen, hence the negative xoffset, while
        // xadvance leaves the outline out. In the example above that is xoffset -6, width 72 and
        // xadvance 60, so the outlines of neighbours overlap instead of spreading the letters.
        const int outline = static_cast<int>(std::lround(font.outline * contentScale));
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=0 xadvance=%d page=0 chnl=15\n",
                      cell.codePoint, cell.x, cell.y, cell.width, cell.height, -outline,
                      static_cast<int>(std::lround(cell.run.advance * contentScale)));
        text += line;
    }
    const std::string path = folder + "/" + font.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also sets the stream's error state, so this one test covers opening as well as
    // writing.
    if (!out) {
        engine::logTag(kTag, "cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace uipictures
