/*
 * Walks a node tree depth first and keeps the nodes a tap could reach whose tag or label text
 * equals the query. The query is parsed once; the recursive walk then tests for a match before the
 * opacity, position and touch checks, and each hit carries its box's centre in world coordinates.
 * Nothing is remembered between calls, so the caller passes the match count back in to get a
 * failure message.
 */
#include "NodeFinder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/BitmapFontLabel.h"
#include "engine/CharMapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

namespace {

using engine::Node;

// The node and its ancestors are all visible.
bool shown(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

// A touch on the node reaches something: the nearest menu item on the way up takes it when it
// is enabled in an enabled menu; a disabled one lets it through its menu to whatever takes
// touches above the menu. Without an item, any ancestor registered for touches.
bool touchable(Node* node) {
    Node* from = node;
    for (Node* n = node; n; n = n->parent()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(n)) {
            auto* menu = dynamic_cast<engine::Menu*>(item->parent());
            if (item->isEnabled() && (!menu || menu->isEnabled())) return true;
            // The search resumes above the menu, so a menu that is itself registered with the
            // dispatcher does not make its disabled item count. An enabled item in a disabled menu
            // ends up here too.
            from = menu ? menu->parent() : item->parent();
            break;
        }
    }
    const engine::TouchDispatcher& dispatcher = engine::TouchDispatcher::shared();
    for (Node* n = from; n; n = n->parent())
        if (dispatcher.isRegistered(n)) return true;
    return false;
}

// The centre of the node's box in world coordinates; false for an empty box.
bool worldCentre(const Node* node, engine::Point* centre) {
    const engine::Size& size = node->contentSize();
    if (size.width <= 0 || size.height <= 0) return false;
    *centre = node->worldTransform().apply(engine::Point(size.width / 2, size.height / 2));
    return true;
}

bool insideVisibleArea(const engine::Point& p) {
    const engine::View& view = engine::View::shared();
    const engine::Point origin = view.visibleOrigin();
    const engine::Size size = view.visibleSize();
    return engine::Rect(origin.x, origin.y, size.width, size.height).containsPoint(p);
}

void collect(Node* node, bool byTag, int tag, const std::string& text, std::vector<NodeMatch>& out) {
    if (!node->isVisible()) return;  // nothing under a hidden node shows
    std::string shownText;
    const bool wanted = byTag ? node->tag() == tag : NodeFinder::labelText(node, &shownText) && shownText == text;
    NodeMatch match;
    // The walk already skips hidden nodes from the root down, but the root may itself sit under a
    // hidden ancestor, which only shown() notices.
    if (wanted && node->isRunning() && node->opacity() > 0 && shown(node) && worldCentre(node, &match.centre) &&
        insideVisibleArea(match.centre) && touchable(node)) {
        match.node = node;
        out.push_back(match);
    }
    // Children are visited whether or not this node matched, so a parent and its child can both be
    // hits; zero opacity here does not exclude them.
    for (Node* child : node->children()) collect(child, byTag, tag, text, out);
}

}  // namespace

bool NodeFinder::parseTag(const std::string& query, int* tag) {
    if (query.size() < 2 || query[0] != '#') return false;
    const char* digits = query.c_str() + 1;
    char* end = nullptr;
    // strtol leaves errno alone on success, so an ERANGE left by an earlier call would reject a
    // good tag.
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    // "#-5" gives -5, while "#12a" stops at the a and is refused; the INT bounds matter where long
    // is wider than int.
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    *tag = static_cast<int>(value);
    return true;
}

bool NodeFinder::labelText(const Node* node, std::string* text) {
    if (auto* label = dynamic_cast<const engine::TextLabel*>(node)) {
        *text = label->string();
        return true;
    }
    if (auto* label = dynamic_cast<const engine::BitmapFontLabel*>(node)) {
        *text = label->string();
        return true;
    }
    if (auto* label = dynamic_cast<const engine::CharMapLabel*>(node)) {
        *text = label->string();
        return true;
    }
    return false;
}

std::vector<NodeMatch> NodeFinder::find(Node* root, const std::string& query) {
    std::vector<NodeMatch> out;
    // An empty text would otherwise match labels that show nothing.
    if (!root || query.empty()) return out;
    int tag = 0;
    const bool byTag = parseTag(query, &tag);
    collect(root, byTag, tag, query, out);
    return out;
}

std::vector<NodeMatch> NodeFinder::findOnScreen(const std::string& query) {
    return find(engine::Director::shared().runningScene(), query);
}

std::string NodeFinder::describeFailure(const std::string& query, size_t matches, int index) {
    // Index 0 or below demands exactly one match; with index 3, two matches give a message and
    // three give "".
    if (index > 0 ? matches >= static_cast<size_t>(index) : matches == 1) return "";
    int tag = 0;
    const std::string what = parseTag(query, &tag) ? "with the tag " + std::to_string(tag)
                                                   : "with the text \"" + query + "\"";
    if (matches == 0) return "no visible, touchable node " + what;
    if (index > 0)
        return std::to_string(matches) + " visible, touchable nodes " + what + "; there is no node " +
               std::to_string(index);
    return std::to_string(matches) + " visible, touchable nodes " + what + "; the tap is ambiguous";
}
