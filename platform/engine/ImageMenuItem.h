#pragma once
// A menu item shown by a picture, with a second picture while it is pressed. The pictures are
// children at (0, 0) with anchor (0, 0); the item's content size is the normal picture's.

#include <string>

#include "engine/Menu.h"

namespace engine {

class ImageMenuItem : public MenuItem {
public:
    // From picture files; null (and a log line) when a named picture does not load. An empty
    // selected name means no pressed picture.
    static ImageMenuItem* create(const std::string& normalFile, const std::string& selectedFile, RefCounted* target,
                                 ObjectHandler handler);
    // From nodes (sprites or any sized node); null without a normal node.
    static ImageMenuItem* createWithNodes(Node* normal, Node* selected, RefCounted* target, ObjectHandler handler);
    bool initWithNodes(Node* normal, Node* selected, RefCounted* target, ObjectHandler handler);

    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    void setNormalImage(Node* image);    // replaces (and removes) the previous one
    void setSelectedImage(Node* image);

    void selected() override;
    void unselected() override;

private:
    bool replaceImage(Node*& slot, Node* image);  // false when nothing changed
    void showPressed(bool pressed);

    Node* normal_ = nullptr;    // children, retained through the tree
    Node* selected_ = nullptr;
};

}  // namespace engine
