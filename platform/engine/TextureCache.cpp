/*
 * Maps full paths to loaded textures. load resolves the name, returns a held texture if there is
 * one, and otherwise reads, decodes and stores the picture. Failures are logged but not stored,
 * which is why a later call tries again. The map's references keep textures alive after their
 * autorelease.
 */
#include "engine/TextureCache.h"

#include "engine/BitmapFont.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache* cache = new TextureCache;
    return *cache;
}

Texture* TextureCache::load(const std::string& name) {
    if (name.empty()) {
        log("TextureCache: no picture name given");
        return nullptr;
    }
    std::string path = FileUtils::shared().fullPath(name);
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();

    std::string bytes;
    std::string error;
    Image image;
    if (!FileUtils::shared().readFile(path, bytes)) {
        error = "missing or unreadable";
    } else if (!decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image, &error)) {
        // error says why
    }
    // Checks the picture itself, so createWithImage below never receives an empty one and cannot
    // return null.
    if (image.empty()) {
        decodeLog_.push_back("failed " + path + ": " + error);
        log("TextureCache: cannot load picture %s (%s)", name.c_str(), error.c_str());
        return nullptr;
    }
    // Logged before the picture is moved into the texture.
    decodeLog_.push_back(format("decoded %s %dx%d", path.c_str(), image.width, image.height));
    Texture* texture = Texture::createWithImage(std::move(image), path);
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::cached(const std::string& name) const {
    auto it = textures_.find(FileUtils::shared().fullPath(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

// Searches by pointer because the map is keyed by path; a later load of that path decodes it
// again.
void TextureCache::remove(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeAll() { textures_.clear(); }

void TextureCache::resetForTests() {
    BitmapFont::resetForTests();  // fonts hold their pages from this cache
    textures_.clear();
    decodeLog_.clear();
}

}  // namespace engine
