#pragma once
// Finds the node a script or a test means by "tap TEXT" or "tap #TAG": among the nodes of the
// running scene that a person could tap, those whose tag is TAG, or those that are labels (TTF,
// bitmap-font or character-atlas) showing exactly TEXT. A node counts when it is on the stage,
// visible with all its ancestors, has a non-empty box, its centre lies inside the visible area,
// and it or one of its ancestors takes touches: an enabled menu item, or a node registered with
// the touch dispatcher (a touch-enabled layer, a dialog); a disabled menu item counts when the
// touch passes through its menu to such a node. Main thread only.

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
}

struct NodeMatch {
    engine::Node* node = nullptr;
    engine::Point centre;  // the centre of the node's box, in design (world) coordinates
};

class NodeFinder {
public:
    // "#42" asks for tag 42; anything else for the label text. Matches in tree order (parents
    // before children, children in child order).
    static std::vector<NodeMatch> find(engine::Node* root, const std::string& query);
    // The same over the running scene; nothing when no scene runs.
    static std::vector<NodeMatch> findOnScreen(const std::string& query);

    // Whether a query is a tag query, and its tag.
    static bool parseTag(const std::string& query, int* tag);
    // The text a label node shows; false for a node that is no label.
    static bool labelText(const engine::Node* node, std::string* text);
    // One line explaining why a query did not give exactly one node, or with an index from 1,
    // at least index nodes ("" when it did).
    static std::string describeFailure(const std::string& query, size_t matches, int index = 0);
};
