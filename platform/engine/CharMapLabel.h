#pragma once
// A label drawn from a picture of equal cells, one character each, row-major from startChar
// (digits for scores and stage numbers). Item sizes are in points; a cell in the picture is
// (itemWidth x scale) by (itemHeight x scale) pixels. Content size: (characters x itemWidth,
// itemHeight). A character outside the picture takes its room and draws nothing.

#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class CharMapLabel : public Node {
public:
    // Null (and a log line) when the picture does not load or an item size is not positive.
    static CharMapLabel* create(const std::string& text, const std::string& picture, float itemWidth, float itemHeight,
                                unsigned startChar);
    bool initWithText(const std::string& text, const std::string& picture, float itemWidth, float itemHeight,
                      unsigned startChar);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    Texture* texture() const { return texture_.get(); }

    void draw(DrawContext* context, const Transform& nodeToWorld) override;

private:
    std::string text_;
    RefPtr<Texture> texture_;
    float itemWidth_ = 0;
    float itemHeight_ = 0;
    unsigned startChar_ = 0;
};

}  // namespace engine
