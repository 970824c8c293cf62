/*
 * Records message boxes in one process-wide list guarded by a mutex, stamping each with a frame
 * number from a replaceable callback. The list grows until it is cleared, and readers get a copy
 * of it.
 */
#include "engine/PlatformMessageBox.h"

#include <mutex>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

struct BoxState {
    std::mutex mutex;
    std::vector<ShownMessageBox> shown;
    std::function<std::int64_t()> frameSource;
};

BoxState& state() {
    static BoxState* s = new BoxState;  // never destroyed
    return *s;
}

}  // namespace

void PlatformMessageBox::show(const std::string& text, const std::string& title) {
    BoxState& s = state();
    std::function<std::int64_t()> source;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Copied so that the callback survives a concurrent setFrameSource, and so that it can use
        // this class itself: the mutex is not recursive, and calling it under the lock would
        // deadlock.
        source = s.frameSource;
    }
    std::int64_t frame = source ? source() : 0;  // called outside the lock
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.shown.push_back({text, title, frame});
    }
    log("message box: title=[%s] text=[%s]", title.c_str(), text.c_str());
}

void PlatformMessageBox::show(const char* text, const char* title) {
    // Building a std::string from a null pointer is undefined, so null is replaced first.
    show(std::string(text ? text : ""), std::string(title ? title : ""));
}

void PlatformMessageBox::setFrameSource(std::function<std::int64_t()> source) {
    BoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.frameSource = std::move(source);
}

std::vector<ShownMessageBox> PlatformMessageBox::shown() {
    BoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.shown;
}

void PlatformMessageBox::clear() {
    BoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shown.clear();
}

void PlatformMessageBox::resetForTests() { clear(); }

}  // namespace engine
