#include "util/Utils.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Values.h"
#include "util/CUtils.h"
#include "util/QYFileManager.h"
#include "util/Screenshot.h"

namespace {

// Deep enough for every answer the server sends, shallow enough for the worker's 256 KiB stack.
constexpr int kJsonDepthLimit = 64;

// tm counts years from 1900 and months from 0, so tm_year 124, tm_mon 0, tm_mday 5 gives
// "2024-01-05".
std::string dateText(const std::tm& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    return text;
}

int clampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The number the digits at text[from] spell, up to the first other character: 0 when there are
// none (a blank or a sign is not a digit); a long run stops at INT_MAX.
int leadingDigits(const std::string& text, size_t from) {
    long long value = 0;
    for (size_t i = from; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

#if TOVARINE_TEST_SEAMS
Utils::RandomIndexSource& randomIndexSource() {
    static Utils::RandomIndexSource source;
    return source;
}
#endif

// Gives an index from 0 to n - 1. The caller must pass n above 0, since the test branch divides by
// it.
unsigned randomIndex(unsigned n) {
#if TOVARINE_TEST_SEAMS
    // The remainder keeps whatever the test source answers inside the range.
    if (randomIndexSource()) return randomIndexSource()(n) % n;
#endif
    return arc4random_uniform(n);
}

}  // namespace

// Platform and numbers

int Utils::getDeviceType() { return engine::Application::targetPlatform(); }

std::string Utils::macaddress() { return ""; }

std::string Utils::format(int value) { return std::to_string(value); }

std::string Utils::format(unsigned int value) { return std::to_string(value); }

std::string Utils::format(double value) {
    // "%f" would follow the process locale, which the VM may have set to a decimal comma.
    char text[400];
    // Six decimals, so 1.5 gives "1.500000". The longest finite double has 309 digits before the
    // point, which the 400 characters hold along with sign and decimals.
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return "0.000000";
    // to_chars writes no terminating zero, so the text is cut at the end pointer it returns.
    return std::string(text, result.ptr);
}

std::string Utils::format(unsigned long long value) { return std::to_string(value); }

std::string Utils::format(long long value) { return std::to_string(value); }

// The offset is added to the present time: -86400 gives the local date 24 hours back, a positive
// value a date ahead.
std::string Utils::getDateBeforeNow(int seconds) {
    time_t when = static_cast<time_t>(engine::Clock::nowSeconds() + seconds);
    std::tm date{};
    localtime_r(&when, &date);
    return dateText(date);
}

std::string Utils::getDateOfDayBefore() {
    time_t now = static_cast<time_t>(engine::Clock::nowSeconds());
    std::tm date{};
    localtime_r(&now, &date);
    // Noon of the day before: no daylight-saving change happens at noon.
    date.tm_mday -= 1;
    // mktime normalises the reduced day: on 1 March the day becomes 0, which turns into the last
    // day of February, leap years included.
    date.tm_hour = 12;
    date.tm_min = 0;
    date.tm_sec = 0;
    // -1 lets mktime work out whether daylight saving applies on the new day, rather than carry
    // over today's flag.
    date.tm_isdst = -1;
    if (mktime(&date) == static_cast<time_t>(-1)) engine::log("getDateOfDayBefore: mktime failed");
    return dateText(date);
}

// Whole seconds from the engine clock; each call also prints the value as a line on standard
// output.
int64_t Utils::gettimeofday() {
    int64_t now = engine::Clock::nowSeconds();
    std::printf("%" PRId64 "\n", now);
    return now;
}

int Utils::getVersionNumByString(const std::string& version) {
    size_t dot = version.rfind('.');
    if (dot == std::string::npos) return 0;
    long long left = leadingDigits(version, 0);
    long long right = leadingDigits(version, dot + 1);
    return clampToInt(left * 1000 + right);
}

// Splits at the first dot, unlike getVersionNumByString, and hands over everything after it:
// "2.15" gives 15.
int Utils::getSmallVersionNum(const std::string& version) {
    size_t dot = version.find('.');
    if (dot == std::string::npos) return 0;
    return CUtils::toInt(version.substr(dot + 1));
}

// Divides a by b and keeps only the leading digit of the quotient, filling the rest with zeros.
// 4567 and 10 give 456, then 4 with unit 100, so 400. Quotients up to 9, negative ones included,
// come back whole.
int Utils::getStatNormalValue(int a, int b) {
    if (b == 0) {
        engine::log("getStatNormalValue: divisor 0");
        return 0;
    }
    // Widened before dividing, because INT_MIN / -1 does not fit in an int.
    long long value = static_cast<long long>(a) / b;
    if (value <= 9) return clampToInt(value);
    long long unit = 1;
    while (value >= 10) {
        value /= 10;
        unit *= 10;
    }
    return clampToInt(value * unit);
}

// Texts and files

std::string Utils::getUrlDownFileName(const std::string& url) {
    size_t slash = url.rfind('/');
    if (slash == std::string::npos) return url;
    return url.substr(slash + 1);
}

std::string Utils::getUrlDownFileNameWithOutSuffix(const std::string& url) {
    size_t slash = url.rfind('/');
    if (slash == std::string::npos) return url;
    std::string name = url.substr(slash + 1);
    // Cuts at the first dot, so "a/b.tar.gz" gives "b". Without a dot find returns npos, and
    // substr then keeps the whole name.
    return name.substr(0, name.find('.'));
}

// True for whatever stat can reach, directories as well as plain files.
bool Utils::file_exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// JSON

bool Utils::setJsonString(std::string& out, const Json::Value& value, bool skipEmpty) {
    if (!value.isString()) return false;
    std::string text = value.asString();
    if (skipEmpty && text.empty()) return false;
    out = text;
    return true;
}

// Parses into a local value and assigns out only at the end, so a syntax error, too deep nesting
// or a bare null leaves out unchanged.
bool Utils::JsonValueFromString(Json::Value& out, const std::string& text) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["stackLimit"] = kJsonDepthLimit;
    Json::Value parsed;
    std::string errors;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
            engine::log("JsonValueFromString: %s", errors.c_str());
            return false;
        }
    } catch (const std::exception& e) {  // JsonCpp throws past its depth limit
        engine::log("JsonValueFromString: %s", e.what());
        return false;
    }
    if (parsed.isNull()) return false;
    out = parsed;
    return true;
}

namespace {

// The length of the well-formed UTF-8 character at text[i] and its code point; 0 when the
// bytes there are no character (a lone or cut sequence, an overlong form, a surrogate, a code
// point above U+10FFFF).
size_t utf8Character(const std::string& text, size_t i, unsigned& codePoint) {
    const auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const unsigned first = byte(0);
    size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        codePoint = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        codePoint = first & 0x0F;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        codePoint = first & 0x07;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned next = byte(k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

void appendEscape(std::string& out, unsigned unit) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit);
    out += escape;
}

}  // namespace

std::string Utils::styledJsonText(const Json::Value& value) {
    // JsonCpp writes every byte above 0x7F as it is here; outside strings the text is ASCII, so
    // each such byte belongs to a string. Well-formed characters then become the escapes that
    // JsonCpp's ASCII output has always stored; other bytes stay raw, which its reader keeps.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    const std::string raw = Json::writeString(builder, value);
    std::string out;
    out.reserve(raw.size() + 1);
    for (size_t i = 0; i < raw.size();) {
        const auto c = static_cast<unsigned char>(raw[i]);
        unsigned codePoint = 0;
        const size_t length = c < 0x80 ? 0 : utf8Character(raw, i, codePoint);
        if (length == 0) {
            out += raw[i++];
            continue;
        }
        if (codePoint < 0x10000) {
            appendEscape(out, codePoint);
        } else {
            codePoint -= 0x10000;
            appendEscape(out, 0xD800 + (codePoint >> 10));
            appendEscape(out, 0xDC00 + (codePoint & 0x3FF));
        }
        i += length;
    }
    return out + "\n";
}

// A file that fails to load gives false before any parsing, and out stays as it was.
bool Utils::JsonValueFromFile(Json::Value& out, const std::string& path) {
    std::string text;
    if (!QYFileManager::Instance()->load_file(text, path)) return false;
    return JsonValueFromString(out, text);
}

// Geometry

engine::Point Utils::reducePoint(const engine::Point& p, const engine::Size& s) {
    return engine::Point(p.x - s.width, p.y - s.height);
}

engine::Point Utils::sumPoint(const engine::Point& p, const engine::Size& s) {
    return engine::Point(p.x + s.width, p.y + s.height);
}

// Adds in double and narrows to float only once, at the end.
engine::Point Utils::sumPoint(const engine::Point& p, double dx, double dy) {
    return engine::Point(static_cast<float>(p.x + dx), static_cast<float>(p.y + dy));
}

engine::Size Utils::getSSizeScale(const engine::Size& s, double factor) {
    return engine::Size(static_cast<float>(s.width * factor), static_cast<float>(s.height * factor));
}

engine::Size Utils::getRealSize(const engine::Size& s, double fx, double fy) {
    return engine::Size(static_cast<float>(s.width * fx), static_cast<float>(s.height * fy));
}

engine::Point Utils::getRectCenter(const engine::Rect& r) {
    return engine::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// Here the origin is where the anchor point sits, not the lower corner. Origin x 100, width 40 and
// anchor x 0.5 give 100 + 20 - 20 = 100; with anchor x 0 the centre is 120.
engine::Point Utils::getRectCenter(const engine::Rect& r, const engine::Point& anchor) {
    return engine::Point(r.origin.x + r.size.width / 2 - anchor.x * r.size.width,
                         r.origin.y + r.size.height / 2 - anchor.y * r.size.height);
}

engine::Rect Utils::getRectByObject(const engine::Point& position, const engine::Size& size,
                                    const engine::Point& anchor) {
    float ax = std::clamp(anchor.x, 0.0f, 1.0f);
    float ay = std::clamp(anchor.y, 0.0f, 1.0f);
    return engine::Rect(position.x - size.width * ax, position.y - size.height * ay, size.width, size.height);
}

// Scales around the centre and returns the origin in the same anchored form. Origin x 100, width
// 40, anchor x 0 and factor 2: the centre is 120, the new width 80, the new origin 80, so the
// centre stays at 120.
engine::Rect Utils::getRectScale(const engine::Rect& r, double factor, const engine::Point& anchor) {
    engine::Point centre = getRectCenter(r, anchor);
    double width = r.size.width * factor;
    double height = r.size.height * factor;
    return engine::Rect(static_cast<float>(centre.x - width / 2 + anchor.x * width),
                        static_cast<float>(centre.y - height / 2 + anchor.y * height), static_cast<float>(width),
                        static_cast<float>(height));
}

engine::Rect Utils::getRectScale(const engine::Point& position, const engine::Size& size, double factor,
                                 const engine::Point& anchor) {
    return getRectScale(engine::Rect(position, size), factor, anchor);
}

bool Utils::IsRectContainPoint(const engine::Rect& r, const engine::Point& p, const engine::Point& anchor) {
    engine::Point centre = getRectCenter(r, anchor);
    // Rebuilds the true corner from the centre, since containsPoint is given no anchor: origin x
    // 100, width 40, anchor x 0.5 covers 80 to 120.
    engine::Rect area(centre.x - r.size.width / 2, centre.y - r.size.height / 2, r.size.width, r.size.height);
    return area.containsPoint(p);
}

void Utils::setNodeRect(engine::Node* node, const engine::Rect& r) {
    if (node == nullptr) {
        engine::fatalAssert("qybase/util/Utils", 308);
        return;
    }
    const engine::Size& content = node->contentSize();
    node->setScaleX(r.size.width / content.width);
    node->setScaleY(r.size.height / content.height);
    // The origin is used as the position unchanged, with no correction for the node's anchor.
    node->setPosition(r.origin);
}

bool Utils::formatLayerSize(engine::Layer* layer, const engine::Size& target, int mode) {
    if (layer == nullptr) return false;
    const engine::Size& content = layer->contentSize();
    // Refuses an empty or nearly empty layer, whose size is the divisor below.
    if (content.width < 0.1f || content.height < 0.1f) return false;
    float sx = target.width / content.width;
    float sy = target.height / content.height;
    // Mode 0 stretches each axis, 1 fits the layer inside the target, 2 covers it. Content 100 x
    // 50 and target 200 x 200 give factors 2 and 4: mode 1 uses 2, mode 2 uses 4. Other modes
    // change nothing and still give true.
    switch (mode) {
        case 0:
            layer->setScaleX(sx);
            layer->setScaleY(sy);
            break;
        case 1:
            layer->setScale(std::min(sx, sy));
            break;
        case 2:
            layer->setScale(std::max(sx, sy));
            break;
        default:
            break;
    }
    return true;
}

// False means that the parent or the tagged child was missing, not that the child is hidden.
bool Utils::setNodeVisible(bool visible, int tag, engine::Node* parent) {
    if (parent == nullptr) return false;
    engine::Node* child = parent->childByTag(tag);
    if (child == nullptr) return false;
    child->setVisible(visible);
    return true;
}

void Utils::logPoint(const engine::Point& p, const std::string& tag) {
    engine::log("%s,point(%f,%f)", tag.c_str(), p.x, p.y);
}

void Utils::logRect(const engine::Rect& r, const std::string& tag) {
    engine::log("%s,rect((%f,%f),(%f,%f))", tag.c_str(), r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// Screenshots, WeChat and shuffling

void Utils::saveScreenShort(engine::Node* node) { saveScreenshot(node, "saveScreenShort"); }

void Utils::sendScreenShort(QY_WXScene scene) { OSUtils::sendScreenShort(scene); }

void Utils::sendWeixinMusicData(QY_WXScene scene, const std::string& t1, const std::string& t2,
                                const std::string& imageName, const std::string& t4, const std::string& t5) {
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string copy = files.writablePath() + "weixincopy.png";
    if (!files.exists(copy)) QYFileManager::Instance()->copyfile(files.fullPath(imageName), copy);
    engine::log("sendWeixinMusicData filepath=%s imagename=%s", copy.c_str(), imageName.c_str());
    // The receiver gets the path of the copy in the writable directory; imageName serves only for
    // copying and the log.
    OSUtils::sendWeixinMusicData(scene, t1, t2, copy, t4, t5);
}

bool Utils::isWXInstalled() { return OSUtils::isWXInstalled(); }

bool Utils::isFriendsCircleSupported() { return OSUtils::isFriendsCircleSupported(); }

void Utils::registerWXApp(const std::string& wxid) { OSUtils::registerWXApp(wxid); }

void Utils::RandomExchangeArray(engine::Array* array) {
    if (array == nullptr || array->empty()) return;
    unsigned n = static_cast<unsigned>(array->count());
    // Each position is swapped with one drawn from the whole array, itself included, so an element
    // may move several times. The check above keeps n from being 0.
    for (unsigned i = 0; i < n; ++i) array->swap(static_cast<int>(i), static_cast<int>(randomIndex(n)));
}

#if TOVARINE_TEST_SEAMS
void Utils::setRandomIndexSourceForTests(RandomIndexSource source) { randomIndexSource() = std::move(source); }
#endif
