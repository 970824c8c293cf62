// UTF-8 decoding as the labels and the Java bridge do it: to UTF-16 and back, and split into code
// points. A text one decoder takes, the other takes too, and both give back the same bytes.

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "engine/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    const std::string bytes = fuzzsupport::text(data, size);
    const std::string text = bytes.substr(0, bytes.find('\0'));  // what a C string holds

    int units = -1;
    char16_t* utf16 = engine::utf::toUtf16(text.c_str(), &units);
    std::vector<std::string> points = engine::utf::splitCodePoints(text);
    if (utf16 != nullptr) {
        if (engine::utf::toUtf8(utf16, units) != text) std::abort();  // a valid text changed on the way
        std::string joined;
        for (const std::string& point : points) joined += point;
        if (joined != text) std::abort();
        delete[] utf16;
    } else if (units != 0 || !points.empty()) {
        std::abort();  // one decoder refused what the other took
    }

    // Any UTF-16, lone surrogates included, becomes valid UTF-8.
    std::vector<char16_t> wide(size / 2);
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::string narrow = engine::utf::toUtf8(wide.data(), static_cast<int>(wide.size()));
    std::string noNul = narrow.substr(0, narrow.find('\0'));
    int back = 0;
    char16_t* again = engine::utf::toUtf16(noNul.c_str(), &back);
    if (again == nullptr && !noNul.empty()) std::abort();
    delete[] again;
    environment.endInput();
    return 0;
}
