/*
 * Exercises picture decoding, encoding and the conversion to and from cairo surfaces. Fixture
 * files cover pictures that decode and pictures that must be refused, while one-pixel PNGs built
 * with libpng pin how stored samples become RGBA bytes. The write tests go the other way: an image
 * is saved into a temporary directory and read back, so they lean on the reader that the first
 * tests check. Images here hold straight alpha, four bytes a pixel, row after row; the cairo
 * surface holds premultiplied colour.
 */
#include "engine/ImageIO.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Ends in a slash because the tests append the bare file name to it.
const std::string kPictures = std::string(TOVARINE_SOURCE_DIR) + "/tests/fixtures/pictures/";

struct DecodeRow {
    const char* name;
    const char* file;
    // When false, the size and probe columns are placeholders that the loop never reads.
    bool ok;
    int width, height;
    int probeX, probeY;
    unsigned char probe[4];  // expected RGBA at the probe (JPEG within 8 per channel)
    const char* why = "";    // a fragment of the error, for refused files
};

TEST(ImageIO, DecodesPngAndJpegAndRefusesBrokenFiles) {
    const DecodeRow rows[] = {
        {"png with alpha, red half", "rect_200x100.png", true, 200, 100, 10, 50, {255, 0, 0, 255}},
        {"png, half-transparent blue band", "rect_200x100.png", true, 200, 100, 150, 5, {0, 0, 255, 128}},
        {"png 1x1", "one_1x1.png", true, 1, 1, 0, 0, {255, 255, 255, 255}},
        {"jpeg, yellow half", "photo_200x100.jpg", true, 200, 100, 180, 50, {255, 255, 0, 255}},
        {"truncated png", "corrupt.png", false, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"truncated jpeg", "corrupt.jpg", false, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"text named .png", "text_named.png", false, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"missing file", "absent.png", false, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"png header claiming 100000 x 100000", "huge_header.png", false, 0, 0, 0, 0, {0, 0, 0, 0}, "too large"},
        {"jpeg header claiming 60000 x 60000", "huge_header.jpg", false, 0, 0, 0, 0, {0, 0, 0, 0}, "too large"},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Image image;
        std::string error;
        // A fatal assertion leaves the whole test, so the rows after a wrong verdict do not run.
        // The pixel checks below rely on it: they need an image that really was decoded.
        ASSERT_EQ(engine::readImageFile(kPictures + row.file, image, &error), row.ok) << error;
        if (!row.ok) {
            EXPECT_FALSE(error.empty());
            EXPECT_NE(error.find(row.why), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(image.width, row.width);
        EXPECT_EQ(image.height, row.height);
        const unsigned char* p = image.pixel(row.probeX, row.probeY);
        // The tolerance of 8 exists for JPEG loss but applies to the PNG rows too, so an alpha of
        // 128 passes from 120 to 136. Exact PNG values are pinned by the gamma test below.
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], row.probe[c], 8) << "channel " << c;
    }
}

// A one-pixel PNG written with libpng: its colour type, bit depth and stored row, with a gamma
// chunk when gamma > 0, and a palette with its transparency entries.
struct PngFixture {
    int colorType;
    int bitDepth;
    // Bytes as PNG stores them: 16-bit samples have the high byte first, and samples below 8 bits
    // are packed from the top bit down.
    std::vector<unsigned char> row;
    // Zero stands for no gamma chunk, not for a gamma of zero.
    double gamma = 0;
    std::vector<png_color> palette = {};
    std::vector<png_byte> paletteAlpha = {};
};

bool writePng(const std::string& path, const PngFixture& f) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so the cleanup for a failed write sits in this
    // branch. The jump target must be set before the first call that can fail on the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // The header comes first because colour type and bit depth decide how the palette, the
    // transparency and the row bytes are understood.
    png_set_IHDR(png, info, 1, 1, f.bitDepth, f.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (f.gamma > 0) png_set_gAMA(png, info, f.gamma);
    if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()), nullptr);
    // Writes the chunks set so far, so the gamma, palette and transparency calls must come before
    // it and the pixel row after it.
    png_write_info(png, info);
    std::vector<unsigned char> row = f.row;
    png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a write that fails this late still gives false.
    return std::fclose(file) == 0;
}

// The stored samples are handed through as a phone engine does: no gamma conversion, 16-bit
// samples cut to their high byte, palettes and grey expanded to RGBA.
TEST(ImageIO, PngSamplesAreHandedThroughWithoutGammaConversion) {
    struct Row {
        const char* name;
        PngFixture png;
        unsigned char rgba[4];
    };
    // Two rows traced: 2-bit grey 0x80 starts with the bits 10, which is 2 of 3, and 2 * 255 / 3 =
    // 170. The palette pixel holds index 1, so it takes the second colour, 10 20 30, and the
    // second alpha, 40.
    const Row rows[] = {
        {"16-bit RGB without gAMA", {PNG_COLOR_TYPE_RGB, 16, {0x80, 0x80, 0x40, 0x40, 0xC0, 0xC0}}, {128, 64, 192, 255}},
        {"8-bit RGB with gAMA 1.0", {PNG_COLOR_TYPE_RGB, 8, {128, 128, 128}, 1.0}, {128, 128, 128, 255}},
        {"8-bit grey with gAMA 1.0", {PNG_COLOR_TYPE_GRAY, 8, {128}, 1.0}, {128, 128, 128, 255}},
        {"2-bit grey", {PNG_COLOR_TYPE_GRAY, 2, {0x80}}, {170, 170, 170, 255}},
        {"16-bit grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x12, 0x34, 0x80, 0x00}}, {0x12, 0x12, 0x12, 0x80}},
        {"palette with transparency",
         {PNG_COLOR_TYPE_PALETTE, 8, {1}, 0, {{0, 0, 0}, {10, 20, 30}}, {255, 40}}, {10, 20, 30, 40}},
        {"8-bit RGBA with gAMA 0.45455", {PNG_COLOR_TYPE_RGBA, 8, {100, 150, 200, 50}, 0.45455}, {100, 150, 200, 50}},
    };
    testsupport::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same name serves all rows; opening with "wb" empties the file left by the row
        // before.
        const std::string path = dir / "sample.png";
        ASSERT_TRUE(writePng(path, row.png));
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::readImageFile(path, image, &error)) << error;
        ASSERT_EQ(image.width, 1);
        ASSERT_EQ(image.height, 1);
        const unsigned char* p = image.pixel(0, 0);
        // Compared exactly: a gamma conversion would move the middle values such as 128, while 0
        // and 255 would hide it.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(p[c], row.rgba[c]) << "channel " << c;
    }
}

// gtest builds a new fixture object for each test, so the tests do not see one another's files.
// TearDown also runs after a fatal assertion in the test body.
class ImageWrite : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array rather than a pointer to a literal, since mkdtemp puts the final name
        // over the X characters.
        char templ[] = "/tmp/imageio-XXXXXX";
        dir_ = mkdtemp(templ);
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
    // True for directories as well as files, which lets a test ask whether a missing parent
    // directory was created.
    static bool exists(const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }
    std::string dir_;
};

TEST_F(ImageWrite, PngRoundTripKeepsStraightAlphaAndJpegLaysOnBlack) {
    engine::Image image;
    image.width = 3;
    image.height = 2;
    // Six pixels with alphas 255, 128, 0, 255, 255 and 64. The third is fully transparent yet
    // blue, so the round trip fails if the colour under zero alpha is dropped or the colours are
    // stored premultiplied.
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255, 200, 200, 200, 255, 255, 255, 255, 64};
    // A gradient with a transparent band: rows that filtering would change.
    engine::Image drawn;
    drawn.width = 40;
    drawn.height = 30;
    drawn.rgba.resize(40 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            unsigned char* p = &drawn.rgba[(y * 40 + x) * 4];
            const bool band = y >= 10 && y < 15;
            // No cast in this block wraps: red reaches 39 * 6 = 234, green 29 * 8 = 232, blue
            // stays below 251 and alpha runs from 255 down to 216 outside the band.
            p[0] = static_cast<unsigned char>(x * 6);
            p[1] = static_cast<unsigned char>(y * 8);
            p[2] = static_cast<unsigned char>((x * y) % 251);
            p[3] = band ? 0 : static_cast<unsigned char>(255 - x);
        }
    const struct {
        const char* name;
        // A reference, so image and drawn must outlive the table; both are locals declared before
        // it.
        const engine::Image& image;
        engine::PngEncoding encoding;
    } pngs[] = {
        {"3x2, compact", image, engine::PngEncoding::Compact},
        {"3x2, fast to read", image, engine::PngEncoding::FastToRead},
        {"gradient, compact", drawn, engine::PngEncoding::Compact},
        {"gradient, fast to read", drawn, engine::PngEncoding::FastToRead},
    };
    // Reused for each read, so the reader has to replace the old size and pixels rather than add
    // to them.
    engine::Image back;
    for (const auto& png : pngs) {
        SCOPED_TRACE(png.name);
        ASSERT_TRUE(engine::writeImageFile(dir_ + "/a.png", png.image, engine::ImageFormat::Png, 90, nullptr, png.encoding));
        ASSERT_TRUE(engine::readImageFile(dir_ + "/a.png", back));
        EXPECT_EQ(back.width, png.image.width);
        EXPECT_EQ(back.height, png.image.height);
        // PNG is lossless, so both encodings must give back the very same bytes; they may differ
        // in the file but not in the pixels.
        EXPECT_EQ(back.rgba, png.image.rgba);
    }

    engine::Image wide;
    wide.width = 16;
    wide.height = 16;
    wide.rgba.assign(16 * 16 * 4, 0);
    for (int i = 0; i < 16 * 16; ++i) {
        wide.rgba[i * 4] = 255;
        wide.rgba[i * 4 + 3] = 128;  // half-transparent red over black: dark red
    }
    ASSERT_TRUE(engine::writeImageFile(dir_ + "/b.jpg", wide, engine::ImageFormat::Jpeg, 90));
    ASSERT_TRUE(engine::readImageFile(dir_ + "/b.jpg", back));
    // Red 255 at alpha 128 over black is 255 * 128 / 255 = 128. The picture is one flat colour, so
    // the margin of 6 has to cover only JPEG rounding, not blurred edges.
    EXPECT_NEAR(back.pixel(8, 8)[0], 128, 6);
    EXPECT_NEAR(back.pixel(8, 8)[1], 0, 6);
    // JPEG stores no alpha, so the reader must fill in an opaque one.
    EXPECT_EQ(back.pixel(8, 8)[3], 255);
}

TEST_F(ImageWrite, FailedWritesLeaveNoFile) {
    engine::Image image;
    image.width = 2;
    image.height = 2;
    image.rgba.assign(16, 255);
    std::string error;
    EXPECT_FALSE(engine::writeImageFile(dir_ + "/missing/dir/x.png", image, engine::ImageFormat::Png, 90, &error));
    EXPECT_FALSE(error.empty());
    // The writer must report the missing parent rather than create it.
    EXPECT_FALSE(exists(dir_ + "/missing"));

    // A default image has no pixels to write; it must be refused without leaving an empty file
    // behind.
    engine::Image empty;
    EXPECT_FALSE(engine::writeImageFile(dir_ + "/empty.png", empty, engine::ImageFormat::Png));
    EXPECT_FALSE(exists(dir_ + "/empty.png"));
}

TEST(ImageIO, SurfaceConversionPremultipliesAndBack) {
    engine::Image image;
    image.width = 2;
    image.height = 1;
    // One half-transparent pixel and one fully transparent one, the two cases where premultiplying
    // loses information.
    image.rgba = {255, 128, 0, 128, 0, 0, 0, 0};
    cairo_surface_t* surface = engine::imageToSurface(image);
    ASSERT_NE(surface, nullptr);
    engine::Image back = engine::surfaceToImage(surface);
    ASSERT_EQ(back.width, 2);
    EXPECT_NEAR(back.pixel(0, 0)[0], 255, 1);
    // Green 128 is stored as about 128 * 128 / 255 = 64, and going back gives 64 * 255 / 128 =
    // 127.5, hence the wider margin. Alpha itself is not scaled and must match exactly.
    EXPECT_NEAR(back.pixel(0, 0)[1], 128, 2);
    EXPECT_EQ(back.pixel(0, 0)[3], 128);
    // Only alpha is checked here: colour multiplied by zero cannot be recovered.
    EXPECT_EQ(back.pixel(1, 0)[3], 0);
    // The surface belongs to the caller, who has to give the reference back.
    cairo_surface_destroy(surface);
}

}  // namespace
