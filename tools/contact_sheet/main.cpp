// Lays every screen picture of a folder side by side, in name order, each reduced to the same
// height with its name under it, into one PNG: the whole game at a glance.
//
// Usage: contact_sheet <pictures folder> <sheet.png>
// The sheet itself, if it lies in the folder, is left out. No picture in the folder is an error.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ImageIO.h"
#include "engine/Log.h"

namespace {

const char* const kTag = "contact_sheet";
constexpr int kThumbHeight = 512;
constexpr int kCaptionHeight = 64;
constexpr int kGap = 24;
// Counts the gaps at both edges. A single thumbnail wider than this still gets a row, so the sheet
// can exceed it.
constexpr int kMaxRowWidth = 2800;
constexpr double kCaptionSize = 20;

struct Entry {
    std::string name;  // the file name without ".png"
    engine::Image picture;
};

// A folder that cannot be opened gives an empty list, which main reports as having no pictures. An
// unreadable picture is logged and skipped without failing the run.
std::vector<Entry> readPictures(const std::filesystem::path& folder, const std::filesystem::path& sheet) {
    std::vector<Entry> entries;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        // The match is case-sensitive: "a.PNG" is left out.
        if (!file.is_regular_file() || file.path().extension() != ".png") continue;
        // Compares the files themselves, so a differently spelled path to the sheet still matches.
        // If the sheet does not exist yet, nothing is skipped.
        if (std::filesystem::equivalent(file.path(), sheet, error)) continue;
        Entry entry{file.path().stem().string(), {}};
        std::string why;
        if (!engine::readImageFile(file.path().string(), entry.picture, &why)) {
            engine::logTag(kTag, "skipping %s: %s", file.path().c_str(), why.c_str());
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // Directory order is unspecified. Names compare as plain strings, so "10" comes before "2".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

int thumbWidth(const engine::Image& picture) {
    // Integer arithmetic: 720x1280 gives 720 * 512 / 1280 = 288. The two max calls prevent a
    // division by zero and a width of 0 for very narrow pictures.
    return std::max(1, picture.width * kThumbHeight / std::max(1, picture.height));
}

void drawCaption(cairo_t* cr, const std::string& text, double x, double y, double width) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei");
    // An absolute size is in device units, so the caption does not depend on the font resolution.
    pango_font_description_set_absolute_size(font, kCaptionSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Falls back to breaking inside a word, so a long file name without spaces still fits its
    // cell's width.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        engine::logTag(kTag, "usage: contact_sheet <pictures folder> <sheet.png>");
        return 2;
    }
    const std::vector<Entry> entries = readPictures(argv[1], argv[2]);
    if (entries.empty()) {
        engine::logTag(kTag, "no pictures in %s", argv[1]);
        return 1;
    }

    // Rows fill up to the widest allowed; every cell is a thumbnail with its caption below.
    struct Placed {
        // Points into entries, which must stay unchanged while the placements are in use.
        const Entry* entry;
        int x, y, width;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, sheetWidth = 0;
    for (const Entry& entry : entries) {
        const int width = thumbWidth(entry.picture);
        // With 288-wide thumbnails x advances by 312; the ninth would start at 2520 and end at
        // 2832 with its gap, so it moves to a new row at y = 624. The first test keeps an
        // oversized thumbnail from leaving an empty row.
        if (x > kGap && x + width + kGap > kMaxRowWidth) {
            x = kGap;
            y += kThumbHeight + kCaptionHeight + kGap;
        }
        placed.push_back({&entry, x, y, width});
        x += width + kGap;
        // x already includes the gap after the thumbnail, which becomes the right margin.
        sheetWidth = std::max(sheetWidth, x);
    }
    const int sheetHeight = y + kThumbHeight + kCaptionHeight + kGap;

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetWidth, sheetHeight);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    cairo_paint(cr);
    for (const Placed& p : placed) {
        cairo_surface_t* picture = engine::imageToSurface(p.entry->picture);
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        // Scaling follows the translation so that the offset stays in sheet pixels. The horizontal
        // factor uses the truncated width, so the picture fills exactly the cell laid out for it.
        cairo_scale(cr, static_cast<double>(p.width) / p.entry->picture.width,
                    static_cast<double>(kThumbHeight) / p.entry->picture.height);
        cairo_set_source_surface(cr, picture, 0, 0);
        // The filter belongs to the current source pattern, so it has to be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);
        // Drawn after the restore, in unscaled sheet coordinates. The offset of 8 leaves 56 of the
        // caption's 64 pixels for text.
        drawCaption(cr, p.entry->name, p.x, p.y + kThumbHeight + 8, p.width);
    }
    cairo_destroy(cr);
    // Completes pending drawing before the surface's pixels are read.
    cairo_surface_flush(sheet);
    engine::Image image = engine::surfaceToImage(sheet);
    cairo_surface_destroy(sheet);
    std::string error;
    if (!engine::writeImageFile(argv[2], image, engine::ImageFormat::Png, 90, &error)) {
        engine::logTag(kTag, "cannot write %s: %s", argv[2], error.c_str());
        return 1;
    }
    engine::logTag(kTag, "%zu pictures on %s", entries.size(), argv[2]);
    return 0;
}
