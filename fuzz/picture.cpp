// Picture files (PNG, JPEG) as the texture cache decodes them, then turned into the premultiplied
// surface the renderer draws and back.

#include <cairo.h>

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "engine/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    engine::Image image;
    std::string error;
    if (engine::decodeImage(data, size, image, &error)) {
        if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) std::abort();
        // The surface round trip on pictures of a screen's size or less: the largest ones the
        // decoder takes (64 megapixels) would only make the harness slow.
        const bool screenSized = image.width <= 2048 && image.height <= 2048;
        if (cairo_surface_t* surface = screenSized ? engine::imageToSurface(image) : nullptr) {
            engine::Image back = engine::surfaceToImage(surface);
            if (back.width != image.width || back.height != image.height) std::abort();
            cairo_surface_destroy(surface);
        }
    }
    environment.endInput();
    return 0;
}
