/*
 * Checks a picture made by a test against a stored reference and explains a mismatch.
 * pictureMatchesReference reads the picture, averages it down, finds the reference by the
 * picture's file stem and passes both to comparePictures, whose empty answer means a match. When
 * pixels differ too much, a marked copy goes to the build tree. In refresh mode the reduced
 * picture becomes the new reference and nothing is compared.
 */
#include "support/PictureCheck.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testsupport {
namespace {

// Unset, empty and "0" mean off; any other value, even "no", turns refreshing on.
bool refreshing() {
    const char* value = std::getenv("TOVARINE_REFRESH_PICTURES");
    return value && *value && std::string(value) != "0";
}

std::string stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

bool write(const std::string& path, const engine::Image& image, std::string* error) {
    // The error code keeps create_directories from throwing. It is not looked at, since a
    // directory that could not be made shows up as a failed write.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    return engine::writeImageFile(path, image, engine::ImageFormat::Png, 90, error);
}

}  // namespace

std::string referencePicturesDir() { return std::string(TOVARINE_SOURCE_DIR) + "/tests/pictures/"; }

std::string differencePicturesDir() { return std::string(TOVARINE_BINARY_DIR) + "/pictures-diff/"; }

// Each result pixel is the mean of a block of factor by factor pixels, channel by channel. An
// empty picture or a factor below 1 gives an empty image.
engine::Image reducePicture(const engine::Image& picture, int factor) {
    engine::Image out;
    if (picture.empty() || factor < 1) return out;
    // Rounded up, so that leftover columns and rows get a pixel of their own: width 10 with factor
    // 4 gives 3, the last block being 2 columns wide. Every block thus holds at least one pixel
    // and count is never 0.
    out.width = (picture.width + factor - 1) / factor;
    out.height = (picture.height + factor - 1) / factor;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int sy = y * factor; sy < std::min(picture.height, (y + 1) * factor); ++sy) {
                for (int sx = x * factor; sx < std::min(picture.width, (x + 1) * factor); ++sx) {
                    const unsigned char* p = picture.pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    ++count;
                }
            }
            unsigned char* o = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            // Adding half the count rounds to the nearest value: a sum of 10 over 4 pixels gives
            // 12 / 4 = 3, where plain division would give 2.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<unsigned char>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

// The difference picture is set only when pixels exceed the tolerance; on a match or on unequal
// sizes it stays as the caller passed it.
std::string comparePictures(const engine::Image& actual, const engine::Image& reference, int tolerance,
                            engine::Image* difference) {
    if (actual.width != reference.width || actual.height != reference.height) {
        std::ostringstream why;
        why << "the picture is " << actual.width << "x" << actual.height << ", the reference " << reference.width
            << "x" << reference.height;
        return why.str();
    }
    engine::Image diff = reference;
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const unsigned char* a = actual.pixel(x, y);
            const unsigned char* r = reference.pixel(x, y);
            int delta = 0;
            // The channel that is furthest off decides, alpha included. A delta equal to the
            // tolerance still passes.
            for (int c = 0; c < 4; ++c) delta = std::max(delta, std::abs(a[c] - r[c]));
            worst = std::max(worst, delta);
            unsigned char* d = &diff.rgba[(static_cast<size_t>(y) * diff.width + x) * 4];
            if (delta > tolerance) {
                ++differing;
                d[0] = 255, d[1] = 0, d[2] = 0, d[3] = 255;
            } else {
                // Matching pixels become a muted grey between 64 for black and 191 for white (255
                // / 2 + 64), so that the red ones stand out.
                const unsigned char grey = static_cast<unsigned char>((r[0] * 3 + r[1] * 6 + r[2]) / 10 / 2 + 64);
                d[0] = d[1] = d[2] = grey, d[3] = 255;
            }
        }
    }
    if (differing == 0) return "";
    if (difference) *difference = diff;
    std::ostringstream why;
    why << differing << " of " << static_cast<long>(actual.width) * actual.height << " pixels differ by more than "
        << tolerance << " (at most " << worst << ")";
    return why.str();
}

::testing::AssertionResult pictureMatchesReference(const std::string& picturePath) {
    if (picturePath.empty()) return ::testing::AssertionFailure() << "no picture to compare";
    engine::Image picture;
    std::string error;
    if (!engine::readImageFile(picturePath, picture, &error))
        return ::testing::AssertionFailure() << "cannot read " << picturePath << ": " << error;
    const engine::Image reduced = reducePicture(picture, kReferenceReduction);
    // Only the stem counts: pictures of the same file name in different directories share one
    // reference.
    const std::string name = stem(picturePath);
    const std::string referencePath = referencePicturesDir() + name + ".png";

    // Refreshing returns success without comparing, so such a run says nothing about whether the
    // pictures were right.
    if (refreshing()) {
        if (!write(referencePath, reduced, &error))
            return ::testing::AssertionFailure() << "cannot write the reference " << referencePath << ": " << error;
        return ::testing::AssertionSuccess() << "reference " << referencePath << " written";
    }
    engine::Image reference;
    if (!engine::readImageFile(referencePath, reference, &error))
        return ::testing::AssertionFailure() << "no reference picture " << referencePath << " (" << error
                                             << "); scripts/refresh-pictures writes it";
    engine::Image difference;
    const std::string why = comparePictures(reduced, reference, kPixelTolerance, &difference);
    if (why.empty()) return ::testing::AssertionSuccess();
    const std::string differencePath = differencePicturesDir() + name + ".png";
    if (!difference.empty()) write(differencePath, difference, &error);
    return ::testing::AssertionFailure() << name << " differs from its reference: " << why << "; the difference is in "
                                         << differencePath;
}

}  // namespace testsupport
