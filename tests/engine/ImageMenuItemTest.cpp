/*
 * Checks a menu item that shows one child picture normally and another while it is pressed. The
 * tests build items from picture files or ready nodes, drive them through selected, unselected and
 * activate, and look at child visibility, size and the callback. Loading failures are seen through
 * a null result together with a captured log line.
 */
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include "support/VisualFixture.h"

namespace {

using engine::Point;
using engine::Size;

// Callback target that counts calls and remembers who made them. The sender pointer is not
// retained; it serves for comparison only.
struct Clicks : engine::RefCounted {
    int count = 0;
    engine::RefCounted* sender = nullptr;
    void clicked(engine::RefCounted* s) {
        ++count;
        sender = s;
    }
};

class ImageMenuItemTest : public testsupport::VisualTest {};

TEST_F(ImageMenuItemTest, PicturesAreChildrenAndThePressedOneShowsWhileSelected) {
    Clicks clicks;
    // The target is a local on the stack, so it is marked before the item gets hold of it:
    // reference counting must not try to delete it.
    clicks.markNotHeap();
    engine::ImageMenuItem* item = engine::ImageMenuItem::create("rect_200x100.png", "photo_200x100.jpg", &clicks,
                                                                engine::handler(&Clicks::clicked));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->contentSize(), Size(200, 100));
    EXPECT_EQ(item->anchorPoint(), Point(0.5f, 0.5f));
    engine::Node* normal = item->normalImage();
    engine::Node* pressed = item->selectedImage();
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->parent(), item);
    EXPECT_EQ(normal->anchorPoint(), Point(0, 0));
    EXPECT_EQ(normal->position(), Point(0, 0));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    // Selecting and unselecting just swap the two pictures. The count of 1 after activate shows
    // that neither of them fired the callback.
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    item->unselected();
    EXPECT_TRUE(normal->isVisible());
    item->activate();
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.sender, item);

    // Fresh pictures replace the old ones; the size follows the normal picture.
    engine::Sprite* dot = engine::Sprite::create("one_1x1.png");
    item->setNormalImage(dot);
    EXPECT_EQ(item->normalImage(), dot);
    EXPECT_EQ(normal->parent(), nullptr);
    EXPECT_EQ(item->contentSize(), Size(1, 1));
    // The new dot and the old pressed picture: replacing must take the former normal picture out,
    // or there would be three.
    EXPECT_EQ(item->childrenCount(), 2);
}

TEST_F(ImageMenuItemTest, MissingPicturesGiveNullAndNoPressedPictureKeepsTheNormalOne) {
    struct Row {
        const char* name;
        const char* normal;
        const char* pressed;
        // A pressed picture that was asked for but cannot load refuses the whole item; leaving it
        // out is allowed.
        bool made;
    };
    const Row rows[] = {
        {"both load", "rect_200x100.png", "one_1x1.png", true},
        {"no pressed picture", "rect_200x100.png", "", true},
        {"normal missing", "absent.png", "one_1x1.png", false},
        {"pressed missing", "rect_200x100.png", "absent.png", false},
        {"normal corrupt", "corrupt.png", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row and before create, so the message found below belongs to this
        // row's failure.
        engine::LogCapture capture;
        engine::ImageMenuItem* item = engine::ImageMenuItem::create(row.normal, row.pressed, nullptr, nullptr);
        EXPECT_EQ(item != nullptr, row.made);
        if (!item) {
            EXPECT_TRUE(capture.contains("ImageMenuItem: picture"));
            continue;
        }
        item->selected();
        // One line covers both kinds of item: with a pressed picture the normal one must hide, and
        // without one it must stay, or the item would vanish while held.
        EXPECT_EQ(item->normalImage()->isVisible(), item->selectedImage() == nullptr);
    }
    // Without a normal node there is nothing to show or take a size from, so no item is made.
    EXPECT_EQ(engine::ImageMenuItem::createWithNodes(nullptr, nullptr, nullptr, nullptr), nullptr);
    // A plain node, not a sprite, is enough as a picture; the item takes over its 100 x 50 size.
    engine::Node* sized = engine::Node::create();
    sized->setContentSize(Size(100, 50));
    engine::ImageMenuItem* fromNodes = engine::ImageMenuItem::createWithNodes(sized, nullptr, nullptr, nullptr);
    ASSERT_NE(fromNodes, nullptr);
    EXPECT_EQ(fromNodes->contentSize(), Size(100, 50));
}

}  // namespace
