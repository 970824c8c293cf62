/*
 * Converts text between UTF-8 and UTF-16 and cuts UTF-8 into single code points. Both readers of
 * UTF-8 step through the bytes with one strict decoder, which moves the index only on success, so
 * a failure is logged with the offset where the bad sequence starts and the whole result is
 * dropped. The other direction joins surrogate pairs and passes one code point at a time to a
 * shared encoder; it has no failure result. No state is kept between calls.
 */
#include "engine/Utf.h"

#include <cstring>

#include "engine/Log.h"

namespace engine {
namespace utf {
namespace {

// Decodes the code point starting at s[i] (n bytes in all) and moves i past it; false for an
// invalid sequence.
bool decode(const unsigned char* s, size_t n, size_t& i, char32_t& cp) {
    unsigned char b = s[i];
    if (b < 0x80) {
        cp = b;
        ++i;
        return true;
    }
    size_t extra;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        min = 0x80;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        min = 0x800;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        min = 0x10000;
        cp = b & 0x07;
    } else {
        return false;  // a continuation byte, C0/C1 (always overlong) or F5..FF
    }
    // Callers keep i below n, so the subtraction cannot wrap. With two bytes left and a three-byte
    // lead, 2 <= 2 stops here before s[i + 2] is read.
    if (n - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
        unsigned char c = s[i + k];
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below its minimum of
    // 0x800, and F4 90 80 80 to 0x110000, above the last code point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
    return true;
}

// Does not check cp, so a surrogate must be replaced before the call. 0x20AC takes the three-byte
// branch and becomes E2 82 AC.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char16_t* toUtf16(const char* utf8, int* len) {
    if (len) *len = 0;
    if (utf8 == nullptr) {
        log("utf: no text to convert to UTF-16");
        return nullptr;
    }
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    size_t n = std::strlen(utf8);
    std::u16string units;
    // Enough for any input, since no sequence gives more units than it has bytes.
    units.reserve(n);
    for (size_t i = 0; i < n;) {
        size_t at = i;
        char32_t cp;
        if (!decode(s, n, i, cp)) {
            log("utf: invalid UTF-8 at byte %zu", at);
            return nullptr;
        }
        if (cp >= 0x10000) {
            // For U+1F600 the remainder is 0xF600: its upper bits, 0x3D, give D83D and its low
            // ten, 0x200, give DE00.
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    char16_t* out = new char16_t[units.size() + 1];
    std::memcpy(out, units.data(), units.size() * sizeof(char16_t));
    out[units.size()] = 0;
    if (len) *len = static_cast<int>(units.size());
    return out;
}

std::string toUtf8(const char16_t* utf16, int len) {
    std::string out;
    if (utf16 == nullptr || len <= 0) return out;
    // Three bytes per unit is the upper bound; a pair needs four for its two units.
    out.reserve(static_cast<size_t>(len) * 3);
    for (int i = 0; i < len; ++i) {
        char32_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < len && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            append(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // Skips the low half, which would otherwise be read again as a lone surrogate.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            append(out, 0xFFFD);
        } else {
            append(out, u);
        }
    }
    return out;
}

std::vector<std::string> splitCodePoints(const std::string& utf8) {
    std::vector<std::string> out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        size_t at = i;
        char32_t cp;
        if (!decode(s, n, i, cp)) {
            log("utf: invalid UTF-8 at byte %zu", at);
            return {};
        }
        // decode has moved i past the sequence, so i - at is its length, 1 to 4 bytes.
        out.emplace_back(utf8, at, i - at);
    }
    return out;
}

}  // namespace utf
}  // namespace engine
