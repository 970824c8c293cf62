/*
 * Decodes PNG and JPEG bytes into 8-bit RGBA, encodes such pictures again, and converts them to
 * and from cairo surfaces. Image keeps colour and alpha separate, while cairo's colour is
 * premultiplied, so the two surface functions multiply and divide by alpha. The libpng reader and
 * both libjpeg paths are split in two: an outer function owns the vectors, and an inner one holds
 * the setjmp that library errors jump back to. Failures come back as false, with a text when the
 * caller passed an error string.
 */
#include "engine/ImageIO.h"

#include <cairo.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace engine {
namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Larger pictures are refused rather than allocated: a few header bytes must not claim gigabytes.
constexpr unsigned long long kMaxPixels = 8192ull * 8192ull;

// The arguments are 64 bits wide, so the product of two 32-bit sizes cannot overflow. 8192 x 8192
// is 67,108,864 pixels, or 256 MiB as RGBA, and just passes.
bool tooLarge(unsigned long long width, unsigned long long height) { return width * height > kMaxPixels; }

bool isPng(const unsigned char* data, size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

// The start-of-image marker and the 0xff that opens the next marker.
bool isJpeg(const unsigned char* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

// Reads from the bytes given to decodePng.
struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // offset never passes size, so the subtraction cannot wrap, whereas offset + length might.
    // With size 100 and offset 90, a request for 20 exceeds the 10 left. png_error does not
    // return.
    if (length > source->size - source->offset) png_error(png, "unexpected end of data");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng reports errors through a longjmp to the setjmp below; the message is kept for the caller.
void pngError(png_structp png, png_const_charp message) {
    // This is the message buffer handed to png_create_read_struct. It must hold 256 bytes, as the
    // one in decodePng() does; longer texts are cut.
    char* kept = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(kept, 256, "%s", message);
    png_longjmp(png, 1);
}

// Does nothing, so decoding carries on after a libpng warning and nothing is printed.
void pngWarning(png_structp, png_const_charp) {}

// The stored samples are handed through, as a phone engine does: no gamma conversion, 16-bit
// samples cut to their high byte, palettes, grey and transparency entries expanded to RGBA.
// Only trivially destructible locals live across the setjmp; the pixels and row pointers are
// vectors owned by the caller.
bool decodePngInto(const unsigned char* data, size_t size, std::vector<unsigned char>& rgba,
                   std::vector<png_bytep>& rows, int& width, int& height, char* message) {
    PngSource source{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngWarning);
    if (!png) {
        std::snprintf(message, 256, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Entered when info could not be created, or a second time through a jump from pngError(). png
    // and info are not reassigned between setjmp and a jump, so their values are still defined
    // here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, pngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // Checked on the header alone, before memory for the pixels is claimed.
    if (tooLarge(w, h)) png_error(png, "picture too large");

    // These requests must come after png_read_info and before png_read_update_info, which applies
    // them to the row size. Together they bring every colour type to four bytes a pixel.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);   // palette to RGB, low-depth grey to 8 bits, tRNS to alpha
    png_set_gray_to_rgb(png);
    // Only pictures without alpha get the opaque filler; an alpha channel in the file or one made
    // from tRNS is kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Lets png_read_image run all passes of an interlaced picture over the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes this many bytes through each row pointer, so any other layout would not fit
    // the rows set up below.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");

    bool allocated = true;
    try {
        rgba.resize(static_cast<size_t>(w) * h * 4);
        rows.resize(h);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) png_error(png, "out of memory");   // outside the handler: it jumps
    // All rows lie in one block: at width 10, row 3 starts at byte 120. rgba must not be resized
    // once these pointers exist.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels too, so data that breaks off there fails as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool decodePng(const unsigned char* data, size_t size, Image& out, std::string* error) {
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    int width = 0, height = 0;
    char message[256] = "";
    if (!decodePngInto(data, size, pixels, rows, width, height, message)) {
        setError(error, std::string("png: ") + message);
        return false;
    }
    // out is assigned only after full success, so a failed decode leaves the caller's image as it
    // was.
    out.width = width;
    out.height = height;
    out.rgba = std::move(pixels);
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back instead.
struct JpegError {
    // Must stay the first member: jpegErrorExit() gets a pointer to base and casts it to the whole
    // JpegError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    JpegError* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// libjpeg's error manager for one (de)compression: fatal errors jump back, warnings are counted
// but not printed.
jpeg_error_mgr* quietErrors(JpegError& err) {
    jpeg_error_mgr* manager = jpeg_std_error(&err.base);
    err.base.error_exit = jpegErrorExit;
    err.base.emit_message = jpegSilence;
    err.message[0] = '\0';
    return manager;
}

// Only trivially destructible locals live across the setjmp below; the pixels are filled into
// a vector owned by the caller.
bool decodeJpegInto(const unsigned char* data, size_t size, std::vector<unsigned char>& rgba, int& width,
                    int& height, char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = quietErrors(err);
    // Set before jpeg_create_decompress, which can already report an error. The JpegError must
    // live in this frame for as long as libjpeg may jump to it.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (tooLarge(info.image_width, info.image_height)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "picture too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must follow jpeg_read_header, which sets a default, and precede jpeg_start_decompress. Grey
    // and YCbCr files are converted; colour spaces libjpeg cannot turn into RGB, such as CMYK, end
    // in jpegErrorExit().
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    try {
        rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    } catch (const std::bad_alloc&) {
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
        jpeg_destroy_decompress(&info);
        return false;
    }
    unsigned char* row = rgba.data();  // decoded as RGB in place, widened to RGBA below
    while (info.output_scanline < info.output_height) {
        // Each row has room for width * 4 bytes, and libjpeg fills the first width * 3 of them.
        unsigned char* dest = row + static_cast<size_t>(info.output_scanline) * width * 4;
        JSAMPROW rows[1] = {dest};
        jpeg_read_scanlines(&info, rows, 1);
        // Runs from right to left because source and target overlap. At width 4, pixel 3 moves
        // from bytes 9-11 to 12-15. Going left to right, the alpha of pixel 0 at byte 3 would
        // overwrite the red of pixel 1.
        for (int x = width - 1; x >= 0; --x) {
            // Copied out first, since the ranges can overlap within one pixel: pixel 1 is read
            // from bytes 3-5 and written to 4-7.
            unsigned char r = dest[x * 3], g = dest[x * 3 + 1], b = dest[x * 3 + 2];
            dest[x * 4] = r;
            dest[x * 4 + 1] = g;
            dest[x * 4 + 2] = b;
            dest[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    // libjpeg pads a truncated or damaged stream with grey and only warns: such a file is corrupt.
    bool damaged = err.base.num_warnings > 0;
    if (damaged) (*err.base.format_message)(reinterpret_cast<j_common_ptr>(&info), message);
    jpeg_destroy_decompress(&info);
    return !damaged;
}

bool decodeJpeg(const unsigned char* data, size_t size, Image& out, std::string* error) {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decodeJpegInto(data, size, rgba, width, height, message)) {
        setError(error, std::string("jpeg: ") + message);
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba = std::move(rgba);
    return true;
}

bool encodePng(const Image& img, PngEncoding encoding, std::vector<unsigned char>& out, std::string* error) {
    png_image image;
    // The simplified libpng interface requires its opaque pointer to be null; version is then set
    // separately.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width);
    image.height = static_cast<png_uint_32>(img.height);
    image.format = PNG_FORMAT_RGBA;
    // Tells libpng to favour speed over compression: the file grows, the pixels stay the same.
    if (encoding == PngEncoding::FastToRead) image.flags |= PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size, and the second call writes the bytes. The
    // row stride of 0 means rows without padding.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, img.rgba.data(), 0, nullptr)) {
        setError(error, std::string("png: ") + image.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, img.rgba.data(), 0, nullptr)) {
        setError(error, std::string("png: ") + image.message);
        // A failed write leaves out empty instead of holding part of a file.
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool encodeJpegInto(const unsigned char* rgb, int width, int height, int quality, unsigned char** buffer,
                    unsigned long* size, char* message) {
    jpeg_compress_struct info;
    JpegError err;
    info.err = quietErrors(err);
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // quantisation tables, so the quality must come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but compression only reads the samples.
        JSAMPROW rows[1] = {const_cast<unsigned char*>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool encodeJpeg(const Image& img, int quality, std::vector<unsigned char>& out, std::string* error) {
    std::vector<unsigned char> rgb(static_cast<size_t>(img.width) * img.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(img.width) * img.height; i < n; ++i) {
        unsigned a = img.rgba[i * 4 + 3];
        // JPEG has no alpha, so colours are blended onto black: 200 at alpha 128 gives (25600 +
        // 127) / 255 = 100, and a fully transparent pixel turns black. Adding 127 rounds to the
        // nearest value.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<unsigned char>((img.rgba[i * 4 + c] * a + 127) / 255);
    }
    // Starting from null makes jpeg_mem_dest allocate the output with malloc, hence free below and
    // not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    bool ok = encodeJpegInto(rgb.data(), img.width, img.height, quality, &buffer, &size, message);
    if (ok) out.assign(buffer, buffer + size);
    else setError(error, std::string("jpeg: ") + message);
    std::free(buffer);
    return ok;
}

// Used for error texts: "pics/a.png" gives "pics", "/a.png" gives "/" and "a.png" gives ".".
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

bool decodeImage(const unsigned char* data, size_t size, Image& out, std::string* error) {
    if (!data || size == 0) {
        setError(error, "no data");
        return false;
    }
    // The leading bytes decide the codec, so a PNG stored under a .jpg name still decodes.
    if (isPng(data, size)) return decodePng(data, size, out, error);
    if (isJpeg(data, size)) return decodeJpeg(data, size, out, error);
    setError(error, "neither PNG nor JPEG");
    return false;
}

// Opens path as given, without FileUtils and its search paths. An empty file passes the open check
// and then fails in decodeImage() as "no data".
bool readImageFile(const std::string& path, Image& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, "cannot open " + path);
        return false;
    }
    std::vector<unsigned char> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        setError(error, "too large for memory: " + path);
        return false;
    }
    return decodeImage(bytes.data(), bytes.size(), out, error);
}

bool encodeImage(const Image& image, ImageFormat format, int jpegQuality, std::vector<unsigned char>& out,
                 std::string* error, PngEncoding png) {
    // The encoders index pixels by width and height without further checks, so the buffer must
    // hold exactly four bytes for each pixel.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        setError(error, "empty image");
        return false;
    }
    return format == ImageFormat::Png ? encodePng(image, png, out, error) : encodeJpeg(image, jpegQuality, out, error);
}

bool writeImageFile(const std::string& path, const Image& image, ImageFormat format, int jpegQuality,
                    std::string* error, PngEncoding png) {
    std::vector<unsigned char> bytes;
    if (!encodeImage(image, format, jpegQuality, bytes, error, png)) return false;
    // The temporary file sits beside the target so that rename stays within one file system and
    // replaces the old picture in one step. Readers see the old file or the new one, not a
    // half-written mix.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        setError(error, "cannot create a file in " + directoryOf(path));
        return false;
    }
    ::fchmod(fd, 0644);  // mkstemp makes the file private; pictures are ordinary files
    size_t written = 0;
    // write may take fewer bytes than it was offered, so the loop goes on from where it stopped.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the final name does not come to stand for
    // bytes still missing from the disk. The folder entry is not flushed here;
    // FileUtils::syncParentDirectory() does that.
    bool ok = written == bytes.size() && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even when writing failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        setError(error, "cannot write " + path);
    }
    return ok;
}

// The caller owns the surface and releases it with cairo_surface_destroy. An empty image or a
// failed creation gives null.
cairo_surface_t* imageToSurface(const Image& image) {
    if (image.empty()) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may go on using stale contents.
    cairo_surface_flush(surface);
    unsigned char* base = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.pixel(x, y);
            uint32_t a = p[3];
            // No channel ends up above alpha, as cairo's format requires. Red 255 at alpha 128
            // becomes 32767 / 255 = 128, and the pixel word is 0x80800000.
            uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            // ARGB32 is a 32-bit word in the machine's own byte order, so it is put together with
            // shifts, not byte by byte.
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Returns an empty image for null, for surfaces that are not image surfaces and for zero sizes.
// Formats other than A8 are read as 32-bit words, so callers should pass A8, RGB24 or ARGB32.
Image surfaceToImage(cairo_surface_t* surface) {
    Image image;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return image;
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) return image;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    const unsigned char* base = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = base + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            unsigned char* out = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (format == CAIRO_FORMAT_A8) {
                // A mask has no colour of its own; it becomes white with the mask value as alpha.
                out[0] = out[1] = out[2] = 255;
                out[3] = row[x];
                continue;
            }
            uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
            // The top byte of an RGB24 pixel is unused and may hold anything, so alpha is set to
            // opaque.
            uint32_t a = format == CAIRO_FORMAT_RGB24 ? 255 : (v >> 24);
            uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            // Avoids a division by zero; a fully transparent pixel has no colour left to recover.
            if (a == 0) {
                r = g = b = 0;
            } else if (a < 255) {
                // Undoes the premultiplication, rounding to nearest. Faint pixels lose precision
                // on the way: 100 at alpha 10 is stored as 4 and comes back as 1025 / 10 = 102.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            // A channel above its alpha would overshoot: 200 at alpha 100 gives 510, which the
            // cast would wrap to 254 without this limit.
            out[0] = static_cast<unsigned char>(r > 255 ? 255 : r);
            out[1] = static_cast<unsigned char>(g > 255 ? 255 : g);
            out[2] = static_cast<unsigned char>(b > 255 ? 255 : b);
            out[3] = static_cast<unsigned char>(a);
        }
    }
    return image;
}

}  // namespace engine
