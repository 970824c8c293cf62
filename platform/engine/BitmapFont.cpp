/*
 * Turns a .fnt text into glyph, kerning and page tables, and places text with them. load resolves
 * the name, answers from a process-wide cache or has parse read the file line by line, and caches
 * only a font that parsed completely. layout then walks the code points with a pen, looking up
 * glyphs and kerning; the glyph pointers it returns point into the font's own table, so the font
 * must outlive the layout.
 */
#include "engine/BitmapFont.h"

#include <cstdlib>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/TextMetrics.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<BitmapFont>>& fontCache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<BitmapFont>>;
    return *cache;
}

// key=value pairs of one line; a value may be quoted and contain spaces.
std::map<std::string, std::string> fields(const std::string& line, std::string& keyword) {
    // For the line: char id=65 x=3, keyword becomes "char" and the map holds id "65" and x "3".
    // When a key is repeated the last value wins.
    std::map<std::string, std::string> out;
    size_t i = 0, n = line.size();
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    keyword = line.substr(0, i);
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') {
            // A word without '=' is kept as a key with an empty value.
            if (!key.empty()) out[key] = "";
            continue;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // A missing closing quote makes the value run to the end of the line; i then passes n
            // and the loop ends.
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

int intField(const std::map<std::string, std::string>& f, const char* key) {
    auto it = f.find(key);
    // A missing field and one that does not start with a number both read as 0.
    return it == f.end() ? 0 : std::atoi(it->second.c_str());
}

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& fntName) {
    std::string path = FileUtils::shared().fullPath(fntName);
    auto it = fontCache().find(path);
    // Failures are not cached, so a font that failed to load is tried again on the next call.
    if (it != fontCache().end()) return it->second;
    std::string text;
    if (fntName.empty() || !FileUtils::shared().readFile(path, text)) {
        log("BitmapFont: cannot read font file %s", fntName.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BitmapFont>();
    font->path_ = path;
    size_t slash = path.rfind('/');
    // Pages are looked up beside the font file: "fonts/a.fnt" gives the directory "fonts/", slash
    // included, ready for the page name to be appended.
    if (!font->parse(text, slash == std::string::npos ? "" : path.substr(0, slash + 1))) {
        log("BitmapFont: cannot use font file %s", fntName.c_str());
        return nullptr;
    }
    fontCache()[path] = font;
    return font;
}

void BitmapFont::resetForTests() { fontCache().clear(); }

bool BitmapFont::parse(const std::string& text, const std::string& dir) {
    std::istringstream in(text);
    std::string line;
    bool common = false;
    while (std::getline(in, line)) {
        std::string keyword;
        auto f = fields(line, keyword);
        if (keyword == "common") {
            lineHeight_ = intField(f, "lineHeight");
            base_ = intField(f, "base");
            common = true;
        } else if (keyword == "page") {
            std::string file = f.count("file") ? f["file"] : "";
            Texture* page = file.empty() ? nullptr : TextureCache::shared().load(dir + file);
            if (!page) {
                log("BitmapFont: page %s of %s does not load", file.c_str(), path_.c_str());
                return false;
            }
            // The map's reference keeps the page picture alive as long as the font.
            pages_[intField(f, "id")] = page;
        } else if (keyword == "char") {
            BitmapGlyph g;
            g.x = intField(f, "x");
            g.y = intField(f, "y");
            g.width = intField(f, "width");
            g.height = intField(f, "height");
            g.xoffset = intField(f, "xoffset");
            g.yoffset = intField(f, "yoffset");
            g.xadvance = intField(f, "xadvance");
            g.page = intField(f, "page");
            glyphs_[static_cast<unsigned>(intField(f, "id"))] = g;
        } else if (keyword == "kerning") {
            kernings_[{static_cast<unsigned>(intField(f, "first")), static_cast<unsigned>(intField(f, "second"))}] =
                intField(f, "amount");
        }
    }
    // Checked after the whole file is read, so the order of the lines does not matter. A positive
    // line height is needed for lines to be spaced at all.
    if (!common || lineHeight_ <= 0 || pages_.empty()) return false;
    for (const auto& g : glyphs_) {
        // Every glyph must name a loaded page; this is why drawing can use page(g.page) without a
        // null check.
        if (!pages_.count(g.second.page)) return false;
    }
    return true;
}

const BitmapGlyph* BitmapFont::glyph(unsigned codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(unsigned first, unsigned second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

Texture* BitmapFont::page(int id) const {
    auto it = pages_.find(id);
    return it == pages_.end() ? nullptr : it->second.get();
}

// Example: A advances 10, B advances 8 and the pair kerns by -1. A is placed from pen 0, the pen
// moves to 10, kerning pulls it to 9 for B, and the width ends at 17. An empty text gives no lines
// and no size.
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
            // No kerning applies across a line break.
            previous = 0;
            continue;
        }
        const BitmapGlyph* g = glyph(cp);
        if (!g) continue;  // a character the font lacks takes no room
        // previous is the last character that had a glyph, so kerning reaches across a skipped
        // one.
        if (previous) pen += static_cast<float>(kerning(previous, cp));
        out.glyphs.push_back({g, pen + g->xoffset, static_cast<float>(line * lineHeight_ + g->yoffset)});
        pen += static_cast<float>(g->xadvance);
        previous = cp;
    }
    if (pen > out.width) out.width = pen;
    // A trailing newline counts: "a\n" has two lines.
    out.lines = line + 1;
    out.height = static_cast<float>(out.lines * lineHeight_);
    return out;
}

}  // namespace engine
