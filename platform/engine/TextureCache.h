#pragma once
// Loads pictures once and keeps them: names resolve through FileUtils, textures are cached by
// full path. A missing or undecodable file gives null and a log line, and is tried again next
// time (a file may appear later). Main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/RefCounted.h"
#include "engine/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& shared();  // never destroyed

    Texture* load(const std::string& name);             // null when missing or undecodable
    Texture* cached(const std::string& name) const;     // only what is already loaded
    void remove(Texture* texture);
    void removeAll();
    int count() const { return static_cast<int>(textures_.size()); }

    // Test controls: one entry per decode attempt, "decoded <path> <w>x<h>" or "failed <path>: <why>".
    const std::vector<std::string>& decodeLog() const { return decodeLog_; }
    void resetForTests();  // empties the cache, the log and the bitmap fonts made from it

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture>> textures_;
    std::vector<std::string> decodeLog_;
};

}  // namespace engine
