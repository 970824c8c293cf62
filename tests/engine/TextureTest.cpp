/*
 * Checks how pictures become cached textures: their size in pixels and points, the result for
 * files that cannot be decoded, and when the cache decodes again. File lookup, texture cache and
 * content scale are shared by the process, so the fixture resets them around each test. The tests
 * load by name through the cache and compare pointers to tell a hit from a new decode.
 */
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ReleasePool.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kPictures = std::string(TOVARINE_SOURCE_DIR) + "/tests/fixtures/pictures/";

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setPackageRoot(kPictures);
        engine::TextureCache::shared().resetForTests();
    }
    // The scale goes back to 1 since it is static and would change the sizes seen by later tests.
    // The pool is drained last, after the cache has given up its textures.
    void TearDown() override {
        engine::Texture::setContentScale(1);
        engine::TextureCache::shared().resetForTests();
        engine::FileUtils::shared().resetForTests();
        engine::ReleasePool::shared().drain();
    }
};

// The pixel and point fields matter only when `loads` is true. Points are pixels divided by the
// scale, so a 1x1 picture at 0.5 measures 2x2 points.
struct PictureRow {
    const char* name;
    const char* file;
    float scale;
    bool loads;
    int pixelW, pixelH;
    float pointW, pointH;
};

TEST_F(TextureFiles, SizesInPointsFollowTheContentScaleAndBrokenFilesGiveNull) {
    const PictureRow rows[] = {
        {"png at 1", "rect_200x100.png", 1, true, 200, 100, 200, 100},
        {"png at 0.5", "rect_200x100.png", 0.5f, true, 200, 100, 400, 200},
        {"png at 0.25", "rect_200x100.png", 0.25f, true, 200, 100, 800, 400},
        {"1x1 at 0.5", "one_1x1.png", 0.5f, true, 1, 1, 2, 2},
        {"jpeg at 0.5", "photo_200x100.jpg", 0.5f, true, 200, 100, 400, 200},
        {"missing", "absent.png", 1, false, 0, 0, 0, 0},
        {"truncated png", "corrupt.png", 1, false, 0, 0, 0, 0},
        {"truncated jpeg", "corrupt.jpg", 0.5f, false, 0, 0, 0, 0},
        {"text named .png", "text_named.png", 1, false, 0, 0, 0, 0},
        {"empty name", "", 1, false, 0, 0, 0, 0},
    };
    for (const PictureRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The cache is not reset between rows. The same png is asked for at 1, 0.5 and 0.25, and
        // its size in points has to follow the current scale each time.
        engine::Texture::setContentScale(row.scale);
        engine::LogCapture capture;
        engine::Texture* t = engine::TextureCache::shared().load(row.file);
        if (!row.loads) {
            EXPECT_EQ(t, nullptr);
            // An empty name has its own message; the other failing rows get the general one.
            EXPECT_TRUE(capture.contains("TextureCache: cannot load picture") ||
                        capture.contains("no picture name"));
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelWidth(), row.pixelW);
        EXPECT_EQ(t->pixelHeight(), row.pixelH);
        EXPECT_FLOAT_EQ(t->contentSize().width, row.pointW);
        EXPECT_FLOAT_EQ(t->contentSize().height, row.pointH);
        EXPECT_EQ(t->path(), kPictures + row.file);
        EXPECT_FALSE(capture.contains("cannot load"));
    }
}

TEST_F(TextureFiles, CachesHitsByFullPathAndRetriesMisses) {
    testsupport::TempDir dir;
    engine::FileUtils::shared().addSearchPath(dir.path());
    engine::Texture* a = engine::TextureCache::shared().load("rect_200x100.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(engine::TextureCache::shared().load(kPictures + "rect_200x100.png"), a);
    // Two loads, by short name and by full path, but one decode.
    EXPECT_EQ(engine::TextureCache::shared().decodeLog().size(), 1u);

    // A miss must not be remembered: once the file appears in the search path, the same name
    // loads.
    EXPECT_EQ(engine::TextureCache::shared().load("late.png"), nullptr);
    dir.write("late.png", testsupport::readAll(kPictures + "one_1x1.png"));
    engine::Texture* late = engine::TextureCache::shared().load("late.png");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->pixelWidth(), 1);
    EXPECT_EQ(engine::TextureCache::shared().count(), 2);

    // Keeps the removed texture alive until the comparison below. If it were freed, the new
    // texture could land at the same address and look like the old one.
    a->retain();
    engine::TextureCache::shared().remove(a);
    EXPECT_EQ(engine::TextureCache::shared().count(), 1);
    EXPECT_NE(engine::TextureCache::shared().load("rect_200x100.png"), a);
    a->release();
}

}  // namespace
