#pragma once
// UTF-8 / UTF-16 conversion. Safe from any thread.

#include <string>
#include <vector>

namespace engine {
namespace utf {

// The UTF-8 text up to its terminating NUL as UTF-16 code units, with surrogate pairs beyond
// U+FFFF, in a NUL-terminated new[] buffer the caller deletes; *len (when given) is the number
// of units. Invalid UTF-8 (bad or truncated sequences, overlong forms, encoded surrogates,
// values above U+10FFFF) gives null, *len 0 and a log line; so does a null text.
char16_t* toUtf16(const char* utf8, int* len);

// len units of UTF-16 as UTF-8; a lone surrogate becomes U+FFFD. A NUL unit is kept.
std::string toUtf8(const char16_t* utf16, int len);

// One text per code point, each its UTF-8 bytes; empty (and a log line) for invalid UTF-8.
std::vector<std::string> splitCodePoints(const std::string& utf8);

}  // namespace utf
}  // namespace engine
