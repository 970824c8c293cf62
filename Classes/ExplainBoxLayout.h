#pragma once
// The layout the level-pass box and the share chooser share: a container that slides up from
// below the visible area with the box's nine-patch background, the idiom with its explanation and
// origin, the bottom button, and the coins just earned beside it. Positions are the visible
// area's left-bottom corner plus an offset; `y` is the running distance from the box's top edge.
// Main thread only.

#include <string>

#include "engine/Handlers.h"

namespace engine {
class Array;
class MenuItem;
class Node;
}  // namespace engine

class DialogLayer;
class DorlumeExplainInfo;

class ExplainBoxLayout {
public:
    static constexpr int kBackgroundTag = 9832;
    static constexpr int kIdiomTag = 9833;  // the idiom, or the chooser's title
    static constexpr float kBoxWidth = 1396;
    static constexpr float kExplainHeight = 350 + 840;  // a box that shows an explanation

    // Fills info with the idiom's explanation and origin from the stage manager; when both stay
    // empty (no row, or empty texts), the built-in placeholders.
    static void fillExplainInfo(const std::string& idiom, DorlumeExplainInfo* info);

    // The container at (0, -height) in the box, holding the background of the given height.
    static engine::Node* addContainer(engine::Node* box, float height);
    // A centred white title line (the idiom at 80, a title at 70) at the top of what is left.
    static engine::Node* addHeadline(engine::Node* container, const std::string& text, float fontSize,
                                     float height, float y);
    // The "explain" and "from" titles with their texts, starting `y` below the box's top (the
    // line under the idiom), and the divider; y becomes 840.
    static void addExplanation(engine::Node* container, const DorlumeExplainInfo* info, float height, float& y);
    // The bottom button, fitted into 500 x 320 and centred on the next line; pushed on the box.
    static engine::MenuItem* addBottomButton(DialogLayer* box, const std::string& normal, const std::string& pressed,
                                             engine::ObjectHandler callback, float& y);
    // "+coins" with a coin, level with the bottom button; nothing for coins of 0 or below.
    static void addCoins(engine::Node* container, int coins, float height, float y);
    // The container and every pushed button move up by height + 100 in 0.7 s.
    static void slideIn(engine::Node* container, engine::Array* pushed, float height);

    // The click sound of every button of the boxes.
    static void playClick();
};
