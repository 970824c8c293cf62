#pragma once
// The base library's bag of static helpers: the platform number, number and date texts,
// version numbers, file names from URLs, JSON reading, node and rect geometry for touch areas
// and sizing, the screenshot, the WeChat operations (forwarded to the host facade) and an
// in-place shuffle. No state. Everything is for the main thread except getDeviceType and
// macaddress, which the worker also calls while it builds server requests.

#include <cstdint>
#include <functional>
#include <string>

#include <json/json.h>

#include "engine/Geometry.h"
#include "util/OSUtils.h"

namespace engine {
class Array;
class Layer;
class Node;
}  // namespace engine

class Utils {
public:
    // Platform and numbers
    static int getDeviceType();       // the engine's target platform: 3 Android, 4 iPhone, 5 iPad
    static std::string macaddress();  // "" on this platform

    static std::string format(int value);                 // "%d"
    static std::string format(unsigned int value);        // "%u"
    static std::string format(double value);              // "%f", with a decimal point in every locale
    static std::string format(unsigned long long value);  // "%llu"
    static std::string format(long long value);           // "%lld"

    // The local date of now + seconds, "%04d-%02d-%02d".
    static std::string getDateBeforeNow(int seconds);
    // The local calendar day before today, in the same text; unlike now - 86400 s it never
    // skips a day after a 23-hour daylight-saving day.
    static std::string getDateOfDayBefore();
    // Calendar time in whole seconds; also printed on standard output.
    static int64_t gettimeofday();

    // Split at the last '.': leading digits of the left part x 1000 + those of the right part;
    // 0 without a '.'. "1.2" -> 1002, "2.10.3" -> 2003.
    static int getVersionNumByString(const std::string& version);
    static int getSmallVersionNum(const std::string& version);  // the integer after the first '.'
    // a / b reduced to its leading digit followed by zeros (12345 -> 10000); 9 or less comes
    // back unchanged. b must not be 0 (logged, 0).
    static int getStatNormalValue(int a, int b);

    // Texts and files
    static std::string getUrlDownFileName(const std::string& url);  // after the last '/'
    // After the last '/', cut before its first '.'; a text without '/' comes back unchanged.
    static std::string getUrlDownFileNameWithOutSuffix(const std::string& url);
    static bool file_exists(const std::string& path);  // a plain file-system test

    // JSON (bad input gives false, never an exception)
    // Copies a string value into out (with skipEmpty, only a non-empty one); anything else
    // gives false and leaves out untouched.
    static bool setJsonString(std::string& out, const Json::Value& value, bool skipEmpty);
    // Parses with comments allowed; true when it parsed to anything but null. out is changed
    // only on true.
    static bool JsonValueFromString(Json::Value& out, const std::string& text);
    static bool JsonValueFromFile(Json::Value& out, const std::string& path);
    // The styled text the stored settings keep: three-space indentation, a line break at the
    // end, UTF-8 characters as \u escapes. A byte that belongs to no UTF-8 character (GBK text,
    // a cut sequence) is written as it is, so every string reads back byte for byte.
    static std::string styledJsonText(const Json::Value& value);

    // Geometry (anchors in the node's unit square)
    static engine::Point reducePoint(const engine::Point& p, const engine::Size& s);  // (x - w, y - h)
    static engine::Point sumPoint(const engine::Point& p, const engine::Size& s);     // (x + w, y + h)
    static engine::Point sumPoint(const engine::Point& p, double dx, double dy);
    static engine::Size getSSizeScale(const engine::Size& s, double factor);
    static engine::Size getRealSize(const engine::Size& s, double fx, double fy);
    static engine::Point getRectCenter(const engine::Rect& r);
    // The centre of a node whose position is the rect's origin and whose anchor is given.
    static engine::Point getRectCenter(const engine::Rect& r, const engine::Point& anchor);
    // The bounding rect of a node of this position, size and anchor (anchor clamped to 0..1).
    static engine::Rect getRectByObject(const engine::Point& position, const engine::Size& size,
                                        const engine::Point& anchor);
    // The position and size of the same node scaled by factor about its centre.
    static engine::Rect getRectScale(const engine::Rect& r, double factor, const engine::Point& anchor);
    static engine::Rect getRectScale(const engine::Point& position, const engine::Size& size, double factor,
                                     const engine::Point& anchor);
    // Whether p lies in the rect of r's size centred on getRectCenter(r, anchor), borders included.
    static bool IsRectContainPoint(const engine::Rect& r, const engine::Point& p, const engine::Point& anchor);
    // Scales the node's content to fill the rect's size and moves it to the rect's origin.
    // A null node is a broken build: the fatal assertion.
    static void setNodeRect(engine::Node* node, const engine::Rect& r);
    // Scales a layer to the target size by a QYImageViewContentMode (0 stretch, 1 fit, 2 fill).
    static bool formatLayerSize(engine::Layer* layer, const engine::Size& target, int mode);
    static bool setNodeVisible(bool visible, int tag, engine::Node* parent);  // false without that child
    static void logPoint(const engine::Point& p, const std::string& tag);
    static void logRect(const engine::Rect& r, const std::string& tag);

    // Screenshots, WeChat and shuffling
    // Draws the node (null: the running scene) into a picture of the window's size and saves it
    // as "screenshot.jpg" in the writable directory.
    static void saveScreenShort(engine::Node* node);
    // Hands a new screenshot of the running scene to the host for WeChat.
    static void sendScreenShort(QY_WXScene scene);
    // Copies the packaged image once to "weixincopy.png" in the writable directory (an existing
    // copy is kept) and hands the share to the host.
    static void sendWeixinMusicData(QY_WXScene scene, const std::string& t1, const std::string& t2,
                                    const std::string& imageName, const std::string& t4, const std::string& t5);
    static bool isWXInstalled();
    static bool isFriendsCircleSupported();
    static void registerWXApp(const std::string& wxid);

    // Shuffles in place: for i = 0..n-1, exchanges item i with a random index.
    static void RandomExchangeArray(engine::Array* array);

#if TOVARINE_TEST_SEAMS
    // The shuffle's random index source, given n and giving 0..n-1 (null restores arc4random).
    using RandomIndexSource = std::function<unsigned(unsigned n)>;
    static void setRandomIndexSourceForTests(RandomIndexSource source);
#endif
};
