#pragma once
// A fixture for the picture and text tests: the package root is tests/fixtures/pictures, every
// visual cache starts empty, the content scale is 1 and labels use the pango metrics.

#include <gtest/gtest.h>

#include <string>

#include "engine/BitmapFont.h"
#include "engine/FileUtils.h"
#include "engine/ReleasePool.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace testsupport {

inline std::string fixturePicturesDir() { return std::string(TOVARINE_SOURCE_DIR) + "/tests/fixtures/pictures/"; }

class VisualTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        engine::ReleasePool::shared().drain();
        engine::Texture::setContentScale(1);
        engine::TextureCache::shared().resetForTests();
        engine::BitmapFont::resetForTests();
        engine::TextLabel::resetForTests();
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setPackageRoot(fixturePicturesDir());
    }
};

}  // namespace testsupport
