/*
 * Makes a menu item whose picture follows its pressed state. The create functions lead to
 * initWithNodes, which installs the nodes through the setters; these share replaceImage, which
 * keeps the child list and the slot pointers in step. Visibility is decided in showPressed alone.
 */
#include "engine/ImageMenuItem.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

ImageMenuItem* ImageMenuItem::create(const std::string& normalFile, const std::string& selectedFile,
                                     RefCounted* target, ObjectHandler handler) {
    Sprite* normal = Sprite::create(normalFile);
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    if (!normal || (!selectedFile.empty() && !selected)) {
        log("ImageMenuItem: picture %s does not load", normal ? selectedFile.c_str() : normalFile.c_str());
        return nullptr;
    }
    return createWithNodes(normal, selected, target, handler);
}

ImageMenuItem* ImageMenuItem::createWithNodes(Node* normal, Node* selected, RefCounted* target,
                                              ObjectHandler handler) {
    ImageMenuItem* item = new ImageMenuItem;
    return finishCreate(item, item->initWithNodes(normal, selected, target, handler));
}

bool ImageMenuItem::initWithNodes(Node* normal, Node* selected, RefCounted* target, ObjectHandler handler) {
    if (!normal) {
        log("ImageMenuItem: no normal picture");
        return false;
    }
    if (!MenuItem::init(target, handler)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    return true;
}

void ImageMenuItem::setNormalImage(Node* image) {
    // The size follows a new picture only when the swap took place; removing the picture keeps the
    // old size.
    if (replaceImage(normal_, image) && image) setContentSize(image->contentSize());
}

void ImageMenuItem::setSelectedImage(Node* image) { replaceImage(selected_, image); }

bool ImageMenuItem::replaceImage(Node*& slot, Node* image) {
    // Setting the current picture again must stop here, because its parent is this item and the
    // next check would reject it. That check also refuses one node for both slots.
    if (image == slot) return false;
    if (image && image->parent()) {
        assertLog(false, "ImageMenuItem: the picture already has a parent");
        return false;
    }
    if (image) {
        image->setAnchorPoint(Point::zero);
        image->setPosition(Point::zero);
        addChild(image);
    }
    // The slots do not retain, so the old child is removed while its pointer is still held and the
    // slot is overwritten at once.
    if (slot) removeChild(slot, true);
    slot = image;
    // Gives the new node the visibility that fits the current state, even when swapped during a
    // press.
    showPressed(isSelected());
    return true;
}

void ImageMenuItem::selected() {
    MenuItem::selected();
    showPressed(true);
}

void ImageMenuItem::unselected() {
    MenuItem::unselected();
    showPressed(false);
}

void ImageMenuItem::showPressed(bool pressed) {
    // Without a pressed picture the normal one stays up.
    bool pressedShown = pressed && selected_;
    if (normal_) normal_->setVisible(!pressedShown);
    if (selected_) selected_->setVisible(pressedShown);
}

}  // namespace engine
