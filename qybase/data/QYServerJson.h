#pragma once
// Reading JSON that comes from outside the app: the configuration server's answers and the
// copies of them kept in the stored settings. Parsing allows comments, limits the nesting depth
// (the worker thread has a small stack) and never throws; the member readers count a member of
// another JSON type as missing. Also the masking of secret-named keys in the log lines that show
// an answer. No state; any thread.

#include <json/json.h>

#include <string>

class QYServerJson {
public:
    enum class Parsed {
        NotJson,  // not parsable, or nested deeper than kDepthLimit
        Null,     // the JSON null value
        Value,    // anything else
    };
    static constexpr int kDepthLimit = 64;

    // out is changed only when the result is Value.
    static Parsed parse(const std::string& text, Json::Value& out);

    // A member of an object. Each gives false, and leaves out as it was, when value is not an
    // object or the member is absent or of another type.
    static const Json::Value* member(const Json::Value& object, const char* key);
    // An integral number (30.0 counts), clamped to the int range.
    static bool intMember(const Json::Value& object, const char* key, int& out);
    // A string; with skipEmpty an empty one counts as missing.
    static bool stringMember(const Json::Value& object, const char* key, std::string& out, bool skipEmpty);
    static bool toInt(const Json::Value& value, int& out);  // the same test for a value itself

    // Styled text as the stored settings keep it, every string byte for byte
    // (Utils::styledJsonText).
    static std::string styledText(const Json::Value& value);

    // The text as a log line may show it: the string value of every secret-named key (and the
    // "v" of a {"k": secret-named, "v": ...} pair), wherever that value occurs in the text, is cut
    // to ProductSettings::mask. Works on text that is not JSON too.
    static std::string maskSecretsForLog(const std::string& text);
};
