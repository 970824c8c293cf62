#pragma once
// Screen pictures against their references. A reference is the screen's picture reduced by
// kReferenceReduction in each direction (the mean of each block of pixels), kept as
// tests/pictures/<picture name>.png, so the repository stays small. A picture matches when every
// pixel of its reduction is within kPixelTolerance of the reference's in every channel. On a
// mismatch the difference is written to build/pictures-diff/<picture name>.png: the reference
// in grey, the pixels that differ in red.
//
// After a change that is meant to change a screen, scripts/refresh-pictures runs the picture
// tests with TOVARINE_REFRESH_PICTURES=1, which writes the references instead of comparing.

#include <gtest/gtest.h>

#include <string>

#include "engine/ImageIO.h"

namespace testsupport {

constexpr int kReferenceReduction = 4;
constexpr int kPixelTolerance = 12;  // out of 255, per channel

std::string referencePicturesDir();  // tests/pictures/
std::string differencePicturesDir();  // build/pictures-diff/

// The picture reduced by `factor`: each output pixel is the mean of a factor x factor block (the
// blocks at the right and bottom edges may be smaller).
engine::Image reducePicture(const engine::Image& picture, int factor);

// Compares the picture file (as ScreenFixture::writePicture writes it) with its reference, named
// after the file; with TOVARINE_REFRESH_PICTURES set, writes the reference instead.
::testing::AssertionResult pictureMatchesReference(const std::string& picturePath);

// Compares two pictures of the same size; the reason when they differ ("" when they match).
std::string comparePictures(const engine::Image& actual, const engine::Image& reference, int tolerance,
                            engine::Image* difference);

}  // namespace testsupport

#define EXPECT_PICTURE_MATCHES(path) EXPECT_TRUE(::testsupport::pictureMatchesReference(path))
