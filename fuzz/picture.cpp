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
        if (cairo_surface_t* surface = engine::imageToSurface(image)) {
            engine::Image back = engine::surfaceToImage(surface);
            if (back.width != image.width || back.height != image.height) std::abort();
            cairo_surface_destroy(surface);
        }
    }
    environment.endInput();
    return 0;
}
