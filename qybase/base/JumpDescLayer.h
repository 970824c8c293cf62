#pragma once
// A line of words in a bitmap font, centred across the visible width, whose words jump one after
// another in a wave: at once, then every `interval` seconds while the layer is in the scene
// graph. Each word is drawn with one trailing space that the next word overlaps; a word that
// begins with a space jumps together with the word after it. Every jump ends at the word's home
// on the line, so a wave that starts while the last one still runs never moves a word off it.
// Main thread only.

#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class Array;
class BitmapFontLabel;
}

class JumpDescLayer : public engine::Layer {
public:
    JumpDescLayer();
    ~JumpDescLayer() override;

    // Autoreleased; null when the words are missing or the font does not load.
    static JumpDescLayer* create(const char** words, int count, int interval, const char* fontFile);
    bool initWithWords(const char** words, int count, int interval, const char* fontFile);

    // One wave.
    void playJumpAniamtion();

    int labelCount() const;
    engine::BitmapFontLabel* label(int index) const;
    engine::Point homeOf(int index) const;  // where the word rests on the line

    static constexpr int kWaveActionTag = 0x4a44;  // each word's running jump

private:
    void onWaveTimer(float dt);

    engine::Array* m_labels;  // BitmapFontLabel, held
    std::vector<engine::Point> m_homes;
};
