/*
 * Turns the text of a .fnt file into tables of glyphs, kerning pairs and page textures, and places
 * the characters of a text with them. A load resolves the name to a full path, answers from the
 * cache when it can, and otherwise has a new font parse the file line by line. Each line is split
 * into key and value strings, whose numbers pass a range check that shares one success flag with
 * the parser, so the first bad number ends the parse. A font enters the cache only after a
 * complete parse, and layout then just reads its tables. The cache has no lock, so loads must not
 * overlap.
 */
#include "engine/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/TextMetrics.h"

namespace engine {
namespace {

// Allocated once and never freed, so no cached font is destroyed during program exit. The cache
// holds its own reference to a font, which therefore outlives the labels that use it until the
// cache is cleared.
std::map<std::string, std::shared_ptr<BitmapFont>>& fontCache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<BitmapFont>>;
    return *cache;
}

// key=value pairs of one line; a value may be quoted and contain spaces.
std::map<std::string, std::string> fields(const std::string& line, std::string& keyword) {
    // The line char id=65 x=2 gives the keyword "char" and the pairs id to "65" and x to "2". If a
    // key is repeated, its last value wins.
    std::map<std::string, std::string> out;
    size_t i = 0, n = line.size();
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    keyword = line.substr(0, i);
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without an equals sign is kept with an empty value, which FieldReader rejects if
        // that field is asked for. The key is empty when only blanks were left on the line.
        if (i >= n || line[i] != '=') {
            if (!key.empty()) out[key] = "";
            continue;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. The index then becomes n + 1, which
            // the i < n tests still treat as the end.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        out[key] = value;
    }
    return out;
}

// Every number of a font stays within these bounds, so that no layout sum can overflow.
constexpr long long kMaxPixels = 65536;      // coordinates, sizes, offsets, advances, kerning
constexpr long long kMaxCodePoint = 0x10FFFF;
constexpr long long kMaxPageId = 65535;

// Reads the integer fields of one line; a field that is not an integer or lies outside its
// bounds is logged with the file's name and the field's, and fails the font. An absent field
// reads as 0.
class FieldReader {
public:
    // Keeps references only, so the field map, the file name and the flag must outlive the reader.
    // The parser makes a new reader for each line, all writing to the same flag.
    FieldReader(const std::map<std::string, std::string>& fields, const std::string& file, bool& ok)
        : fields_(fields), file_(file), ok_(ok) {}

    // A failed field also returns 0, so a caller must look at the flag before it stores the
    // result. The bounds are not applied to an absent field, which can give 0 even where low is 1.
    int get(const char* key, long long low, long long high) {
        auto it = fields_.find(key);
        if (it == fields_.end()) return 0;
        const std::string& text = it->second;
        // strtoll reports overflow through errno but never clears it, so an old error would
        // otherwise fail a good number.
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(text.c_str(), &end, 10);
        // The whole value must be consumed: "12px" stops at the p and is refused. Empty text needs
        // its own test, because there the end pointer already stands on the terminator.
        if (text.empty() || *end != '\0' || errno == ERANGE) {
            fail(key, text, "is not an integer");
            return 0;
        }
        if (value < low || value > high) {
            fail(key, text, "is out of range");
            return 0;
        }
        return static_cast<int>(value);
    }

private:
    void fail(const char* key, const std::string& text, const char* why) {
        // Only the first failure is logged, since the flag is already false for later ones on the
        // same line.
        if (ok_) log("BitmapFont: %s: field %s=%s %s", file_.c_str(), key, text.c_str(), why);
        ok_ = false;
    }

    const std::map<std::string, std::string>& fields_;
    const std::string& file_;
    bool& ok_;
};

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& fntName) {
    std::string path = FileUtils::shared().fullPath(fntName);
    auto it = fontCache().find(path);
    // Only successful loads are found here; after a failure the next call reads the file again.
    if (it != fontCache().end()) return it->second;
    std::string text;
    if (fntName.empty() || !FileUtils::shared().readFile(path, text)) {
        log("BitmapFont: cannot read font file %s", fntName.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BitmapFont>();
    font->path_ = path;
    size_t slash = path.rfind('/');
    // The directory keeps its trailing slash, so for fonts/a.fnt a page named a.png is looked up
    // as fonts/a.png. A path without a slash gives no prefix.
    if (!font->parse(text, slash == std::string::npos ? "" : path.substr(0, slash + 1))) {
        log("BitmapFont: cannot use font file %s", fntName.c_str());
        return nullptr;
    }
    fontCache()[path] = font;
    return font;
}

void BitmapFont::resetForTests() { fontCache().clear(); }

// Fills the tables and tells whether the font is usable. Lines with other keywords are skipped,
// and pages may come after the glyphs that use them, because page numbers are checked only at the
// end.
bool BitmapFont::parse(const std::string& text, const std::string& dir) {
    std::istringstream in(text);
    std::string line;
    bool common = false;
    bool ok = true;
    while (ok && std::getline(in, line)) {
        std::string keyword;
        auto f = fields(line, keyword);
        FieldReader number(f, path_, ok);
        if (keyword == "common") {
            lineHeight_ = number.get("lineHeight", 1, kMaxPixels);
            base_ = number.get("base", -kMaxPixels, kMaxPixels);
            common = true;
        } else if (keyword == "page") {
            int id = number.get("id", 0, kMaxPageId);
            // Leaves before the texture is loaded, as a bad id reads as 0 and would otherwise
            // register the picture as page 0.
            if (!ok) break;
            std::string file = f.count("file") ? f["file"] : "";
            Texture* page = file.empty() ? nullptr : TextureCache::shared().load(dir + file);
            if (!page) {
                log("BitmapFont: page %s of %s does not load", file.c_str(), path_.c_str());
                return false;
            }
            pages_[id] = page;
        } else if (keyword == "char") {
            BitmapGlyph g;
            g.x = number.get("x", 0, kMaxPixels);
            g.y = number.get("y", 0, kMaxPixels);
            g.width = number.get("width", 0, kMaxPixels);
            g.height = number.get("height", 0, kMaxPixels);
            g.xoffset = number.get("xoffset", -kMaxPixels, kMaxPixels);
            g.yoffset = number.get("yoffset", -kMaxPixels, kMaxPixels);
            g.xadvance = number.get("xadvance", -kMaxPixels, kMaxPixels);
            g.page = number.get("page", 0, kMaxPageId);
            int id = number.get("id", 0, kMaxCodePoint);
            // A glyph with any bad field is dropped whole. A repeated id replaces the earlier
            // glyph.
            if (ok) glyphs_[static_cast<unsigned>(id)] = g;
        } else if (keyword == "kerning") {
            int first = number.get("first", 0, kMaxCodePoint);
            int second = number.get("second", 0, kMaxCodePoint);
            int amount = number.get("amount", -kMaxPixels, kMaxPixels);
            if (ok) kernings_[{static_cast<unsigned>(first), static_cast<unsigned>(second)}] = amount;
        }
    }
    // The height test catches a common line that has no lineHeight, which reads as 0 without
    // failing.
    if (!ok || !common || lineHeight_ <= 0 || pages_.empty()) return false;
    // Guarantees that the page number of every glyph in a loaded font finds an entry in pages_.
    for (const auto& g : glyphs_) {
        if (!pages_.count(g.second.page)) return false;
    }
    return true;
}

// The pointer leads into the font's own map, so it is valid only while the font lives. Layouts
// store these pointers and must not outlive the font either.
const BitmapGlyph* BitmapFont::glyph(unsigned codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// The order of the pair matters; a pair that is not listed has no kerning.
int BitmapFont::kerning(unsigned first, unsigned second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

Texture* BitmapFont::page(int id) const {
    auto it = pages_.find(id);
    return it == pages_.end() ? nullptr : it->second.get();
}

// With line height 20, A advancing 10, V advancing 9 with xoffset 1, and kerning -2 for the pair,
// "AV" puts A at 0 and moves the pen to 10. Kerning pulls it back to 8, V lands at 9 and the pen
// ends at 17, so the size is 17 by 20.
BitmapTextLayout BitmapFont::layout(const std::string& text) const {
    BitmapTextLayout out;
    if (text.empty()) return out;
    float pen = 0;
    int line = 0;
    unsigned previous = 0;
    for (unsigned cp : text::codePoints(text)) {
        if (cp == '\n') {
            if (pen > out.width) out.width = pen;
            pen = 0;
            ++line;
            // Zero means there is no character to kern with, so kerning never reaches across a
            // line break.
            previous = 0;
            continue;
        }
        const BitmapGlyph* g = glyph(cp);
        // The previous character is left unchanged here, so the neighbours of a missing character
        // are kerned as if they were adjacent.
        if (!g) continue;  // a character the font lacks takes no room
        if (previous) pen += static_cast<float>(kerning(previous, cp));
        float top = static_cast<float>(line) * static_cast<float>(lineHeight_) + static_cast<float>(g->yoffset);
        out.glyphs.push_back({g, pen + static_cast<float>(g->xoffset), top});
        pen += static_cast<float>(g->xadvance);
        previous = cp;
    }
    // The last line has no break to record its width, so it is measured here. A trailing line
    // break still counts as a further, empty line.
    if (pen > out.width) out.width = pen;
    out.lines = line + 1;
    out.height = static_cast<float>(out.lines) * static_cast<float>(lineHeight_);
    return out;
}

}  // namespace engine
