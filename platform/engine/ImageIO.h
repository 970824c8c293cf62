#pragma once
// Picture files in and out: PNG (libpng) and JPEG (libjpeg) to and from straight RGBA8 pixels,
// and the conversions to cairo's premultiplied image surfaces. Used by the texture cache, the
// renderer and the render target.

#include <cstddef>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

// Straight (not premultiplied) RGBA8, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const unsigned char* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

enum class ImageFormat { Png, Jpeg };

// How a PNG is written. Compact: libpng picks a filter for each row and compresses harder, the
// smallest file. FastToRead: rows unfiltered and lighter compression (libpng's fast flag), for
// pictures read again at every launch: flat drawn artwork then decodes two to seven times faster,
// in a file of about the same size. The pixels are the same either way; JPEG ignores it.
enum class PngEncoding { Compact, FastToRead };

// Decodes PNG or JPEG bytes, told apart by their signature. False (and the reason) otherwise.
bool decodeImage(const unsigned char* data, size_t size, Image& out, std::string* error = nullptr);
bool readImageFile(const std::string& path, Image& out, std::string* error = nullptr);

// JPEG has no alpha: the picture is laid on black first.
bool encodeImage(const Image& image, ImageFormat format, int jpegQuality, std::vector<unsigned char>& out,
                 std::string* error = nullptr, PngEncoding png = PngEncoding::Compact);

// Writes through a temporary file beside the target and a rename: a failed write leaves no
// partial file under the final name.
bool writeImageFile(const std::string& path, const Image& image, ImageFormat format, int jpegQuality = 90,
                    std::string* error = nullptr, PngEncoding png = PngEncoding::Compact);

// A new CAIRO_FORMAT_ARGB32 surface (premultiplied) with the image's pixels; null for an empty image.
cairo_surface_t* imageToSurface(const Image& image);
// The pixels of an ARGB32 image surface, un-premultiplied.
Image surfaceToImage(cairo_surface_t* surface);

}  // namespace engine
