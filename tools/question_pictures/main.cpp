// Draws a stand-in question picture "question<id>.png" for every stage id of the idiom master file,
// until real art exists. Each picture is 512 x 512: a coloured background, a few simple shapes, a
// large "?" and the stage number. It never shows the idiom: the player has to guess it.
//
// Usage: question_pictures <idioms.tsv> <output directory>
// The master's first line is its header; the first column of every other line is a stage id.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/Log.h"

namespace {

// Turns a list of stage ids into one PNG per id. The ids are read and checked in full before the
// output directory is created, so a bad list draws nothing. Each id alone then determines the base
// hue and the seed of a Random, which is passed by reference through the drawing code so that each
// draw advances the same sequence. A picture is built up in layers on one cairo context: gradient,
// shapes, disc with its mark, number. The first picture that cannot be written ends the run, and
// those finished earlier stay.
const char* const kTag = "question_pictures";
const int kSide = 512;
const char* const kFont = "WenQuanYi Micro Hei";

struct Rgb {
    double r, g, b;
};

// Hue, saturation and value in 0..1.
Rgb fromHsv(double h, double s, double v) {
    // Only the fractional part of the hue counts, so callers may pass sums outside 0..1: -0.1
    // wraps to 0.9, giving 5.4, sector 5 with f = 0.4.
    h = (h - std::floor(h)) * 6.0;
    // The remainder matters for a tiny negative hue: it can round to exactly 1.0 when wrapped,
    // which gives 6 here and must land in sector 0.
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// splitmix64: the same shapes for the same id on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    double next() {  // 0 <= x < 1
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 53 bits and divides by 2^53; a double holds both exactly, so the result
        // cannot round up to 1.
        return static_cast<double>(z >> 11) / 9007199254740992.0;
    }
    double range(double low, double high) { return low + (high - low) * next(); }

private:
    uint64_t state_;
};

void setColour(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void drawShape(cairo_t* cr, Random& random, double hue) {
    const double x = random.range(0, kSide), y = random.range(0, kSide);
    const double size = random.range(40, 140);
    // Truncation gives 0 to 3, since next() stays below 1; kind 3 is the square in the default
    // branch.
    const int kind = static_cast<int>(random.range(0, 4));
    const Rgb colour = fromHsv(hue + random.range(-0.12, 0.12) + (random.next() < 0.4 ? 0.5 : 0),
                               random.range(0.35, 0.7), random.range(0.7, 1.0));
    // The save and restore pair keeps this shape's translation and rotation from adding up in
    // whatever is drawn next. The shapes are laid out around (0, 0), so each turns about its own
    // centre.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, random.range(0, 2 * M_PI));
    setColour(cr, colour, random.range(0.35, 0.6));
    switch (kind) {
        case 0:  // disc
            cairo_arc(cr, 0, 0, size / 2, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case 1:  // ring
            cairo_set_line_width(cr, size / 7);
            cairo_arc(cr, 0, 0, size / 2, 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case 2:  // triangle
            cairo_move_to(cr, 0, -size / 2);
            cairo_line_to(cr, size / 2, size / 2);
            cairo_line_to(cr, -size / 2, size / 2);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        default:  // square
            cairo_rectangle(cr, -size / 2, -size / 2, size, size);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

// Draws text centred on (cx, cy) by its ink extents.
void drawCentredText(cairo_t* cr, const std::string& text, double pixelSize, double cx, double cy) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFont);
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_font_description_set_absolute_size(font, pixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    // The ink box is offset from the layout origin, so that offset is subtracted too. With cx =
    // 256, ink.x = 10 and width 100, the origin goes to 196 and the ink covers 206 to 306.
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

void drawPicture(cairo_t* cr, int id) {
    // Steps by the golden ratio's fraction, so neighbouring ids get clearly different hues: 1
    // gives 0.618, 2 gives 0.236, 3 gives 0.854.
    const double hue = std::fmod(id * 0.618033988749895, 1.0);
    Random random(static_cast<uint64_t>(id) * 7919u + 17u);

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kSide);
    const Rgb top = fromHsv(hue, 0.40, 0.97), bottom = fromHsv(hue + 0.05, 0.65, 0.78);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // Gives 5 to 8 shapes. They are drawn before the disc, which then covers them and keeps the
    // mark readable.
    const int shapes = 5 + static_cast<int>(random.range(0, 4));
    for (int i = 0; i < shapes; ++i) drawShape(cr, random, hue);

    const double centre = kSide / 2.0;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_arc(cr, centre + 6, centre + 8, 150, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_arc(cr, centre, centre, 150, 0, 2 * M_PI);
    cairo_fill(cr);
    setColour(cr, fromHsv(hue, 0.75, 0.55), 1.0);
    drawCentredText(cr, "?", 230, centre, centre);

    // The stage number in a pill at the lower right.
    const std::string number = std::to_string(id);
    // Widens with the digits: 66 for one, 118 for three, 222 for the seven of the largest accepted
    // id. It must stay at least pillHeight, or the centres of the two end arcs would cross.
    const double pillWidth = 40 + 26.0 * number.size(), pillHeight = 64;
    const double px = kSide - 24 - pillWidth, py = kSide - 24 - pillHeight, r = pillHeight / 2;
    // Drops the current point that drawing the text may have left; cairo_arc would otherwise join
    // it to the pill with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, px + pillWidth - r, py + r, r, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, px + r, py + r, r, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    setColour(cr, fromHsv(hue, 0.75, 0.45), 0.85);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawCentredText(cr, number, 40, px + pillWidth / 2, py + pillHeight / 2);
}

// Writes through a temporary name, so a failed run never leaves a torn picture under the final one.
bool writePicture(int id, const std::filesystem::path& directory) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    drawPicture(cr, id);
    cairo_destroy(cr);
    const std::filesystem::path target = directory / ("question" + std::to_string(id) + ".png");
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    // Also catches a failed surface creation, because cairo then returns a surface in an error
    // state and this call reports it.
    const cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
    cairo_surface_destroy(surface);
    std::error_code error;
    if (status == CAIRO_STATUS_SUCCESS) std::filesystem::rename(temporary, target, error);
    if (status != CAIRO_STATUS_SUCCESS || error) {
        engine::logTag(kTag, "cannot write %s: %s", target.c_str(),
                       status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status)
                                                      : error.message().c_str());
        // Reuses error, so the message above has to be logged first.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// The ids of the master, or an empty set (logged) when the file is unreadable or an id is bad.
std::set<int> readIds(const char* path) {
    std::ifstream in(path);
    if (!in) {
        engine::logTag(kTag, "cannot read %s", path);
        return {};
    }
    std::set<int> ids;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counts blank lines as well, so the number logged for a bad id matches the file.
        if (++lineNumber == 1 || line.empty()) continue;
        const std::string field = line.substr(0, line.find('\t'));
        char* end = nullptr;
        const long id = std::strtol(field.c_str(), &end, 10);
        // Rejects trailing characters such as "12a"; a number too big for long is clamped by
        // strtol and fails the upper bound. One bad id discards the whole list.
        if (field.empty() || *end != '\0' || id < 1 || id > 1000000) {
            engine::logTag(kTag, "%s:%d: bad stage id \"%s\"", path, lineNumber, field.c_str());
            return {};
        }
        // A repeated id collapses here, so its picture is drawn once.
        ids.insert(static_cast<int>(id));
    }
    if (ids.empty()) engine::logTag(kTag, "%s holds no stage ids", path);
    return ids;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        engine::logTag(kTag, "usage: question_pictures <idioms.tsv> <output directory>");
        return 2;
    }
    const std::set<int> ids = readIds(argv[1]);
    if (ids.empty()) return 1;
    const std::filesystem::path directory = argv[2];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        engine::logTag(kTag, "cannot create %s: %s", argv[2], error.message().c_str());
        return 1;
    }
    for (int id : ids) {
        if (!writePicture(id, directory)) return 1;
    }
    engine::logTag(kTag, "%zu question pictures written to %s", ids.size(), argv[2]);
    return 0;
}
