// A nine-patch picture: the picture's bytes with the rectangle and cap rectangle it is cut by and
// the size it is stretched to; the nine slices computed and the sprite drawn.

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "FuzzEnvironment.h"
#include "engine/ImageIO.h"
#include "engine/NinePatchSprite.h"
#include "engine/RenderTarget.h"
#include "engine/Texture.h"

namespace {

// Sizes may be negative and edges may lie outside the picture. Separate locals fix the order in
// which the input is read, which constructor arguments would not. With no input left, all four
// values are -64.
engine::Rect rect(FuzzedDataProvider& in) {
    float x = in.ConsumeFloatingPointInRange<float>(-64.f, 256.f);
    float y = in.ConsumeFloatingPointInRange<float>(-64.f, 256.f);
    float w = in.ConsumeFloatingPointInRange<float>(-64.f, 256.f);
    float h = in.ConsumeFloatingPointInRange<float>(-64.f, 256.f);
    return engine::Rect(x, y, w, h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    FuzzedDataProvider in(data, size);
    const bool whole = in.ConsumeBool();
    // The frame is read even when whole will replace it, so the fields after it are read the same
    // way in both cases.
    engine::Rect frame = rect(in);
    engine::Rect cap = rect(in);
    float width = in.ConsumeFloatingPointInRange<float>(0.f, 512.f);
    float height = in.ConsumeFloatingPointInRange<float>(0.f, 512.f);
    std::vector<unsigned char> bytes = in.ConsumeRemainingBytes<unsigned char>();

    engine::Image image;
    // The limit of 512 a side is checked after decoding and before a texture is made from the
    // picture.
    if (engine::decodeImage(bytes.data(), bytes.size(), image) && image.width <= 512 && image.height <= 512) {
        engine::Texture* texture = engine::Texture::createWithImage(image);
        // The cap rectangle stays as read, so it may reach beyond the full picture.
        if (whole) frame = engine::Rect(0, 0, static_cast<float>(image.width), static_cast<float>(image.height));
        if (engine::NinePatchSprite* sprite = engine::NinePatchSprite::createWithTexture(texture, frame, cap)) {
            sprite->setPreferredSize(engine::Size(width, height));
            sprite->slices();
            // The target stays small whatever the preferred size: a sprite stretched to 512 by 512
            // is far larger than these 64 by 64 pixels.
            engine::RenderTarget* target = engine::RenderTarget::create(64, 64);
            sprite->setPosition(engine::Point(32, 32));
            target->begin();
            target->draw(sprite);
            target->end();
        }
    }
    environment.endInput();
    return 0;
}
