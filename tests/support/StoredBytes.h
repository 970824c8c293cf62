#pragma once
// Texts of every kind of byte a stored value may hold, well-formed UTF-8 or not, and the layout
// that stores written before non-UTF-8 bytes were kept already hold on phones.

#include <json/json.h>

#include <string>
#include <vector>

namespace testsupport {

struct StoredBytes {
    const char* name;
    std::string bytes;
    bool utf8;  // well-formed UTF-8, which earlier stores already wrote
};

inline std::vector<StoredBytes> storedByteTexts() {
    return {
        {"ascii", "plain text 123", true},
        {"Chinese", "成语", true},
        {"outside the BMP", "😀𠀀", true},
        {"two-byte characters", "é ü", true},
        {"escaped characters", "a\"b\\c\n\t\x01/", true},
        {"embedded NUL", std::string("a\0b", 3), true},
        {"DEL", "\x7f", true},
        {"empty", "", true},
        {"GBK 成语", "\xb3\xc9\xd3\xef", false},
        {"a 0xFF b", "a\xff" "b", false},
        {"cut three-byte character", "\xe6\x88", false},
        {"cut four-byte character at the end", "ok\xf0\x9f\x98", false},
        {"cut character before a whole one", "\xe6\x88" "成", false},
        {"lone continuation bytes", "\x80\xbf", false},
        {"overlong slash", "\xc0\xaf", false},
        {"UTF-16 surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"GBK inside UTF-8", "成\xb3\xc9语", false},
        {"high byte before a quote", "\xe6\"", false},
        {"high byte before a backslash", "\xc3\\n", false},
    };
}

// The styled text as stores written before hold it: JsonCpp's ASCII output, every non-ASCII
// character as \u escapes.
inline std::string asciiStyledText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = false;
    return Json::writeString(builder, value) + "\n";
}

}  // namespace testsupport
