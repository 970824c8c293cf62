#include "data/QYServerJson.h"

#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <set>
#include <vector>

#include "util/ProductSettings.h"
#include "util/Utils.h"

// The text is parsed into a local root and swapped into out at the end, so a failure halfway
// leaves the caller's value untouched.
QYServerJson::Parsed QYServerJson::parse(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["stackLimit"] = kDepthLimit;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        ok = false;  // nested deeper than the limit
    }
    if (!ok) return Parsed::NotJson;
    if (root.isNull()) return Parsed::Null;
    out.swap(root);
    return Parsed::Value;
}

// The object test comes first because find accepts only an object or a null value. The pointer
// refers into object and lasts only while that member exists there.
const Json::Value* QYServerJson::member(const Json::Value& object, const char* key) {
    if (!object.isObject()) return nullptr;
    return object.find(key, key + std::char_traits<char>::length(key));
}

// Numbers within int, including integral reals such as 30.0, take the first branch. The later
// branches see only what is left, so 3000000000 becomes INT_MAX and 2.5 is refused. Strings and
// booleans end at false.
bool QYServerJson::toInt(const Json::Value& value, int& out) {
    if (value.isInt()) {
        out = value.asInt();
    } else if (value.isInt64()) {
        Json::Int64 wide = value.asInt64();
        out = wide < INT_MIN ? INT_MIN : INT_MAX;
    } else if (value.isUInt64()) {
        out = INT_MAX;
    } else if (value.type() == Json::realValue) {
        // An integral real of any size; a fraction is no int.
        double real = value.asDouble();
        // The finite test is needed because trunc of an infinity equals itself and would pass as
        // integral.
        if (!std::isfinite(real) || std::trunc(real) != real) return false;
        out = real < 0 ? INT_MIN : INT_MAX;
    } else {
        return false;
    }
    return true;
}

bool QYServerJson::intMember(const Json::Value& object, const char* key, int& out) {
    const Json::Value* value = member(object, key);
    return value != nullptr && toInt(*value, out);
}

bool QYServerJson::stringMember(const Json::Value& object, const char* key, std::string& out, bool skipEmpty) {
    const Json::Value* value = member(object, key);
    if (value == nullptr || !value->isString()) return false;
    std::string text = value->asString();
    if (skipEmpty && text.empty()) return false;
    out = std::move(text);
    return true;
}

std::string QYServerJson::styledText(const Json::Value& value) { return Utils::styledJsonText(value); }

namespace {

// The end of the string literal that opens at start (its closing quote), or npos.
size_t stringEnd(const std::string& text, size_t start) {
    // A backslash skips the character after it, so an escaped quote does not end the literal.
    for (size_t j = start + 1; j < text.size(); ++j) {
        if (text[j] == '\\')
            ++j;
        else if (text[j] == '"')
            return j;
    }
    return std::string::npos;
}

size_t skipBlanks(const std::string& text, size_t j) {
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) ++j;
    return j;
}

}  // namespace

std::string QYServerJson::maskSecretsForLog(const std::string& text) {
    // A light scan of "key": "value" pairs, so that broken text is masked as well as JSON.
    struct Frame {
        bool keyIsSecret = false;  // "k" names a secret
        std::string value;         // the "v" text
    };
    std::set<std::string> secrets;  // as written in the text
    std::vector<Frame> frames;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{') {
            frames.emplace_back();
            ++i;
            continue;
        }
        if (c == '}') {
            if (!frames.empty()) {
                // Judged at the closing brace, so "k" and "v" may come in either order, and a
                // nested object's pair does not mix with its parent's.
                if (frames.back().keyIsSecret && !frames.back().value.empty()) secrets.insert(frames.back().value);
                frames.pop_back();
            }
            ++i;
            continue;
        }
        if (c != '"') {
            ++i;
            continue;
        }
        size_t keyEnd = stringEnd(text, i);
        if (keyEnd == std::string::npos) break;
        std::string key = text.substr(i + 1, keyEnd - i - 1);
        size_t j = skipBlanks(text, keyEnd + 1);
        if (j >= text.size() || text[j] != ':') {
            i = keyEnd + 1;  // a value, not a key
            continue;
        }
        j = skipBlanks(text, j + 1);
        if (j >= text.size() || text[j] != '"') {
            // Scanning resumes at the value itself, so that an object opening there gets its own
            // frame.
            i = j;
            continue;
        }
        size_t valueEnd = stringEnd(text, j);
        if (valueEnd == std::string::npos) break;
        std::string value = text.substr(j + 1, valueEnd - j - 1);
        // An empty value is left out, because it would match every empty string in the text.
        if (ProductSettings::isSecretName(key) && !value.empty()) secrets.insert(value);
        if (!frames.empty()) {
            if (key == "k" && ProductSettings::isSecretName(value)) frames.back().keyIsSecret = true;
            if (key == "v") frames.back().value = value;
        }
        i = valueEnd + 1;
    }
    if (secrets.empty()) return text;

    std::string out = text;
    for (const std::string& secret : secrets) {
        const std::string quoted = "\"" + secret + "\"";
        const std::string shown = "\"" + ProductSettings::mask(secret) + "\"";
        // The search resumes after the inserted mask, so replaced text is not matched again.
        for (size_t pos = out.find(quoted); pos != std::string::npos; pos = out.find(quoted, pos + shown.size()))
            out.replace(pos, quoted.size(), shown);
    }
    return out;
}
