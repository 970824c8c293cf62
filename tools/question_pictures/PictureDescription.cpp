/*
 * Parses the picture notation: items separated by semicolons, each a row of words separated by
 * white space. parse() splits the text, takes the scene from the first item and gives every later
 * item to an ItemReader. The reader picks the shape from the first word, reads the arguments that
 * the shape's syntax row demands in their fixed order, and then takes options until the words run
 * out. Values are checked against their ranges here, and the painters rely on those limits. The
 * first problem ends the parse with a message that names the item.
 */
#include "PictureDescription.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

namespace qpics {
namespace {

// One bit per option word, so that a shape's permitted options fit in one mask that option() tests
// with a single "and".
enum Option : unsigned {
    kTurn = 1u << 0,
    kMirror = 1u << 1,
    kFlip = 1u << 2,
    kAlpha = 1u << 3,
    kTimes = 1u << 4,
    kStep = 1u << 5,
    kDash = 1u << 6,
    kBend = 1u << 7,
    kShadow = 1u << 8,
    kCrop = 1u << 9,
    kTail = 1u << 10,
};

// What follows a shape's name, in order: P a place, E an extent, S a size, W a stroke width,
// C a colour, L three or more places.
struct Syntax {
    const char* name;
    Shape shape;
    const char* arguments;
    unsigned options;
};

// The one place that ties a shape's name to its arguments and options. For example "ring 50,50
// 20,30 1 red dash" is read as P, E, W and C, followed by an option that the ring's mask allows.
// The painters index points without checking, so a row must demand as many places as its painter
// uses.
const Syntax kSyntax[] = {
    {"rect", Shape::Rect, "PEC", kTurn | kAlpha | kTimes | kStep},
    {"oval", Shape::Oval, "PEC", kTurn | kAlpha | kTimes | kStep},
    {"ring", Shape::Ring, "PEWC", kAlpha | kDash},
    {"line", Shape::Line, "PPWC", kAlpha | kDash | kBend | kTimes | kStep},
    {"arrow", Shape::Arrow, "PPWC", kAlpha | kDash | kBend},
    {"crack", Shape::Crack, "PPWC", kAlpha},
    {"poly", Shape::Poly, "LC", kAlpha},
    {"bubble", Shape::Bubble, "PE", kTail},
    {"speech", Shape::Speech, "PE", kTail},
    {"bricks", Shape::Bricks, "PE", 0},
    {"fence", Shape::Fence, "PE", 0},
    {"net", Shape::Net, "PE", kAlpha},
    {"waves", Shape::Waves, "PSC", kTurn | kAlpha},
    {"rays", Shape::Rays, "PSC", kAlpha},
    {"paper", Shape::Paper, "PE", kTurn},
    {"frame", Shape::Frame, "PE", 0},
};
// Emoji have no row in the table; their arguments are "PS" and these are their options.
const unsigned kGlyphOptions = kTurn | kMirror | kFlip | kAlpha | kTimes | kStep | kShadow | kCrop;

struct NamedScene {
    const char* name;
    Scene scene;
};

const NamedScene kScenes[] = {
    {"meadow", Scene::Meadow}, {"field", Scene::Field},   {"sea", Scene::Sea},           {"beach", Scene::Beach},
    {"river", Scene::River},   {"night", Scene::Night},   {"room", Scene::Room},         {"palace", Scene::Palace},
    {"snow", Scene::Snow},     {"mountain", Scene::Mountain}, {"desert", Scene::Desert}, {"sky", Scene::Sky},
    {"well", Scene::Well},     {"street", Scene::Street}, {"dusk", Scene::Dusk},         {"chaos", Scene::Chaos},
};

struct NamedColour {
    const char* name;
    Colour colour;
};

const NamedColour kColours[] = {
    {"white", {1, 1, 1}},           {"black", {0.1, 0.1, 0.12}},     {"grey", {0.55, 0.56, 0.58}},
    {"darkgrey", {0.3, 0.31, 0.33}}, {"red", {0.86, 0.16, 0.14}},    {"darkred", {0.55, 0.08, 0.08}},
    {"orange", {0.96, 0.55, 0.12}},  {"yellow", {0.99, 0.85, 0.2}},  {"gold", {0.93, 0.71, 0.13}},
    {"green", {0.3, 0.68, 0.28}},    {"darkgreen", {0.13, 0.4, 0.16}}, {"jade", {0.36, 0.75, 0.55}},
    {"blue", {0.2, 0.45, 0.85}},     {"sky", {0.62, 0.82, 0.97}},    {"navy", {0.1, 0.16, 0.36}},
    {"water", {0.25, 0.55, 0.82}},   {"brown", {0.5, 0.32, 0.18}},   {"wood", {0.72, 0.5, 0.3}},
    {"darkwood", {0.42, 0.26, 0.14}}, {"stone", {0.6, 0.58, 0.55}},  {"sand", {0.91, 0.8, 0.56}},
    {"pink", {0.96, 0.6, 0.7}},      {"purple", {0.55, 0.32, 0.7}},  {"cream", {0.98, 0.95, 0.86}},
    {"ink", {0.08, 0.08, 0.1}},      {"light", {1, 0.96, 0.7}},
};

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline() drops an empty last part, so it is added back. "1,2,3,4," thus gives five parts
    // and is refused as a crop instead of passing as four, and a semicolon at the end of a
    // description counts as an empty item.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// A plain decimal: an optional minus, digits, an optional fraction.
bool number(const std::string& text, double& value) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // from_chars alone would also take exponents, "inf" and "nan"; this filter leaves only
        // digits, points and a leading minus.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || (c == '-' && i == 0))) return false;
    }
    // The parse must consume the whole text: "1.2.3" stops at the second point and is refused, as
    // is a lone "-". from_chars ignores the locale, so the decimal sign is a point on every
    // machine.
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool pair(const std::string& text, Point& point) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    // Splits at the first comma only. In "1,2,3" the second half is "2,3", which number() refuses
    // because of its comma.
    return number(text.substr(0, comma), point.x) && number(text.substr(comma + 1), point.y);
}

bool colour(const std::string& text, Colour& out) {
    if (text.size() == 7 && text[0] == '#') {
        unsigned value = 0;
        const auto [end, status] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
        // The end check refuses a code such as "#12zz56", where the hexadecimal digits stop early.
        if (status != std::errc() || end != text.data() + 7) return false;
        // "#ff8000" becomes r = 1, g = 128 / 255 (about 0.5) and b = 0.
        out = {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
        return true;
    }
    for (const NamedColour& named : kColours) {
        if (text == named.name) {
            out = named.colour;
            return true;
        }
    }
    return false;
}

// An emoji as written: code points above ASCII, "+" standing for the zero-width joiner.
bool glyphText(const std::string& word, std::string& out) {
    out.clear();
    // A joiner needs an emoji on both sides. front() and back() need a non-empty word, which
    // words() guarantees.
    if (word.front() == '+' || word.back() == '+') return false;
    for (char c : word) {
        if (c == '+') {
            out += "\u200d";
        } else if (static_cast<unsigned char>(c) < 0x80) {
            // Every byte of a multi-byte UTF-8 character is 0x80 or above, so bytes can be tested
            // and copied singly without decoding.
            return false;
        } else {
            out += c;
        }
    }
    // Two joiners in a row, written "++", join nothing and are refused.
    return !out.empty() && out.find("\u200d\u200d") == std::string::npos;
}

bool inRange(double value, double low, double high) { return value >= low && value <= high; }
// A centre or corner may lie up to half a picture outside the edges, so shapes can run off the
// picture.
bool placeInRange(const Point& p) { return inRange(p.x, -50, 150) && inRange(p.y, -50, 150); }
// The lower limit matters to the painters: some scale the drawing by the extent, and a zero scale
// puts a cairo context into an error state that stops all further drawing.
bool extentInRange(const Point& e) { return inRange(e.x, 0.1, 200) && inRange(e.y, 0.1, 200); }

// Reads the words of one item. next, handed on by reference, is the index of the first unread
// word, and each helper moves it past what it has used. The class keeps references to the words
// and the error text, so both must outlive it.
class ItemReader {
public:
    ItemReader(const std::vector<std::string>& words, std::string& error) : words_(words), error_(error) {}

    bool read(Item& item) {
        size_t next = 1;
        unsigned options = kGlyphOptions;
        const char* arguments = "PS";
        // A first byte outside ASCII marks an emoji; anything else has to be a shape's name. This
        // is why shape names must stay plain ASCII.
        if (static_cast<unsigned char>(words_[0][0]) >= 0x80) {
            item.shape = Shape::Glyph;
            if (!glyphText(words_[0], item.glyph)) return fail("\"" + words_[0] + "\" is not an emoji");
        } else {
            const Syntax* syntax = nullptr;
            for (const Syntax& s : kSyntax)
                if (words_[0] == s.name) syntax = &s;
            if (syntax == nullptr) return fail("unknown shape \"" + words_[0] + "\"");
            item.shape = syntax->shape;
            options = syntax->options;
            arguments = syntax->arguments;
        }
        for (const char* a = arguments; *a != '\0'; ++a) {
            if (!argument(*a, next, item)) return false;
        }
        // Options may come in any order. A repeated one is accepted, and the last value wins.
        while (next < words_.size()) {
            if (!option(options, next, item)) return false;
        }
        return true;
    }

private:
    bool fail(const std::string& message) {
        error_ = message;
        return false;
    }

    bool argument(char kind, size_t& next, Item& item) {
        static const char* const kNames[] = {"a place x,y", "an extent w,h", "a size", "a stroke width", "a colour"};
        const char* const kinds = "PESWC";
        // A list of places has no fixed length, so it is handled before the one-word kinds and
        // before the lookup below, which does not know 'L'.
        if (kind == 'L') return places(next, item);
        // The position of the letter in kinds selects the text in kNames, so the two must keep the
        // same order: 'S' is at 2 and gives "a size".
        const char* what = kNames[std::strchr(kinds, kind) - kinds];
        if (next >= words_.size()) return fail(std::string("missing ") + what);
        const std::string& word = words_[next++];
        Point point;
        double value = 0;
        switch (kind) {
        case 'P':
            if (!pair(word, point) || !placeInRange(point)) return fail("\"" + word + "\" is not " + what);
            item.points.push_back(point);
            return true;
        case 'E':
            if (!pair(word, item.extent) || !extentInRange(item.extent)) return fail("\"" + word + "\" is not " + what);
            return true;
        case 'S':
        case 'W':
            if (!number(word, value) || !inRange(value, 0.1, 200)) return fail("\"" + word + "\" is not " + what);
            // A size fills both halves of the extent, though the painters of sized shapes read
            // only x.
            if (kind == 'S') item.extent = {value, value};
            else item.width = value;
            return true;
        default:
            if (!colour(word, item.colour)) return fail("\"" + word + "\" is not a colour");
            return true;
        }
    }

    bool places(size_t& next, Item& item) {
        Point point;
        // Stops at the first word that is not a pair and leaves it unread: in "poly 10,10 50,10
        // 30,40 red" the word "red" ends the list and is then read as the colour. A pair that is
        // out of range is an error, not the end of the list.
        while (next < words_.size() && pair(words_[next], point)) {
            if (!placeInRange(point)) return fail("\"" + words_[next] + "\" is not a place x,y");
            item.points.push_back(point);
            ++next;
        }
        if (item.points.size() < 3) return fail("a polygon needs three places or more");
        return true;
    }

    bool option(unsigned allowed, size_t& next, Item& item) {
        const std::string& name = words_[next++];
        struct Named {
            const char* name;
            Option option;
        };
        static const Named kOptions[] = {{"turn", kTurn},   {"mirror", kMirror}, {"flip", kFlip},   {"alpha", kAlpha},
                                         {"times", kTimes}, {"step", kStep},     {"dash", kDash},   {"bend", kBend},
                                         {"shadow", kShadow}, {"crop", kCrop},   {"tail", kTail}};
        unsigned option = 0;
        for (const Named& n : kOptions)
            if (name == n.name) option = n.option;
        if (option == 0) return fail("unknown word \"" + name + "\"");
        // A known word on the wrong shape gets its own message, so "dash" on a rect is not
        // reported as a misspelling.
        if ((allowed & option) == 0) return fail("\"" + name + "\" does not apply to " + words_[0]);
        // The options without a value set a bool and return early; for the others the pointer
        // stays null and a value word is read below.
        bool* const flag = option == kMirror ? &item.mirror
                           : option == kFlip ? &item.flip
                           : option == kDash ? &item.dash
                           : option == kShadow ? &item.shadow
                                               : nullptr;
        if (flag != nullptr) {
            *flag = true;
            return true;
        }
        if (next >= words_.size()) return fail("\"" + name + "\" needs a value");
        const std::string& value = words_[next++];
        double n = 0;
        const std::string bad = "\"" + value + "\" is not a value of \"" + name + "\"";
        switch (option) {
        case kTurn:
            if (!number(value, item.turn) || !inRange(item.turn, -360, 360)) return fail(bad);
            return true;
        case kAlpha:
            if (!number(value, n) || !inRange(n, 1, 100)) return fail(bad);
            // Written as 1 to 100 percent and stored as a fraction: "alpha 40" gives 0.4.
            item.alpha = n / 100;
            return true;
        case kTimes:
            // Only whole numbers pass; 2.5 differs from its floor. At least one copy is required,
            // which paintLineOrArrow() counts on to set the colour of the head.
            if (!number(value, n) || n != std::floor(n) || !inRange(n, 1, 50)) return fail(bad);
            item.times = static_cast<int>(n);
            return true;
        case kStep:
            if (!pair(value, item.step) || !placeInRange(item.step)) return fail(bad);
            // A step is a distance but shares the limits of a place, so each part runs from -50 to
            // 150. Without a step, all the copies fall on the same spot.
            return true;
        case kBend:
            if (!number(value, item.bend) || !inRange(item.bend, -100, 100)) return fail(bad);
            return true;
        case kTail:
            if (!pair(value, item.tail) || !placeInRange(item.tail)) return fail(bad);
            item.hasTail = true;
            return true;
        default: {  // crop
            const std::vector<std::string> parts = splitOn(value, ',');
            if (parts.size() != 4) return fail(bad);
            for (int i = 0; i < 4; ++i)
                if (!number(parts[i], item.crop[i]) || !inRange(item.crop[i], 0, 100)) return fail(bad);
            // Left must lie before right and top before bottom, so the part kept is never empty:
            // "0,0,50,100" keeps the left half.
            if (item.crop[0] >= item.crop[2] || item.crop[1] >= item.crop[3]) return fail(bad);
            return true;
        }
        }
    }

    const std::vector<std::string>& words_;
    std::string& error_;
};

}  // namespace

bool PictureDescription::parse(const std::string& text, PictureDescription& out, std::string& error) {
    // Clears what an earlier call left in out. After a failure out can still hold the items read
    // before the bad one, so it is only of use when the result is true.
    out = PictureDescription();
    bool sceneSeen = false;
    int number = 0;
    for (const std::string& part : splitOn(text, ';')) {
        ++number;
        const std::vector<std::string> itemWords = words(part);
        const std::string where = "item " + std::to_string(number) + " (" + (itemWords.empty() ? "" : itemWords[0]) + ")";
        if (itemWords.empty()) {
            error = "item " + std::to_string(number) + " is empty";
            return false;
        }
        if (itemWords[0] == "scene") {
            // The position test covers both mistakes at once, a scene that comes late and a second
            // scene.
            if (number != 1) {
                error = where + ": the scene comes first, once";
                return false;
            }
            const NamedScene* found = nullptr;
            for (const NamedScene& s : kScenes)
                if (itemWords.size() == 2 && itemWords[1] == s.name) found = &s;
            if (found == nullptr) {
                error = where + ": \"" + part + "\" names no scene";
                return false;
            }
            out.scene = found->scene;
            sceneSeen = true;
            continue;
        }
        if (!sceneSeen) {
            error = "the first item must be the scene";
            return false;
        }
        Item item;
        std::string problem;
        if (!ItemReader(itemWords, problem).read(item)) {
            error = where + ": " + problem;
            return false;
        }
        out.items.push_back(item);
    }
    // Empty text splits into no parts at all and skips the loop, so it is caught here along with a
    // scene that has nothing over it.
    if (out.items.empty()) {
        error = sceneSeen ? "nothing is drawn over the scene" : "the description is empty";
        return false;
    }
    return true;
}

}  // namespace qpics
