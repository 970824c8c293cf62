#pragma once
// The platform's own message box: shown without blocking, with no answer. Here each box is
// recorded (text, title and the frame it was shown in) and logged.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct ShownMessageBox {
    std::string text;
    std::string title;
    std::int64_t frame = 0;
};

class PlatformMessageBox {
public:
    static void show(const std::string& text, const std::string& title);
    static void show(const char* text, const char* title);  // null counts as ""

    // The director tells which frame is running; without it every box is in frame 0.
    static void setFrameSource(std::function<std::int64_t()> source);

    // Test controls.
    static std::vector<ShownMessageBox> shown();
    static void clear();
    static void resetForTests();  // clear(); the frame source stays
};

}  // namespace engine
