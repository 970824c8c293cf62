/*
 * Checks how the notification center delivers posts: filtering by object, ignoring duplicates, and
 * coping with observers that come and go while a post is under way. Listeners append their name to
 * one shared list, so a single comparison covers both who heard a post and in what order. The
 * center is a process-wide singleton, so the fixture resets it before and after each test.
 */
#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::NotificationCenter;
using engine::RefCounted;

std::vector<std::string> g_heard;

// An observer that records what it hears and can act on the center from inside its handler.
class Listener : public RefCounted {
public:
    explicit Listener(std::string name) : name_(std::move(name)) {}
    // Records first and changes the center afterwards, so a listener that removes itself still
    // shows up for the current post. The "+obj" suffix tells a post that carried an object from
    // one without.
    void onNote(RefCounted* object) {
        g_heard.push_back(name_ + (object ? "+obj" : ""));
        if (removeOther) NotificationCenter::shared().removeObserver(removeOther, "note");
        if (addOther) NotificationCenter::shared().addObserver(addOther, engine::handler(&Listener::onNote), "note");
        if (removeSelf) NotificationCenter::shared().removeAllObservers(this);
    }
    Listener* removeOther = nullptr;
    Listener* addOther = nullptr;
    bool removeSelf = false;

private:
    std::string name_;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        NotificationCenter::shared().resetForTests();
        g_heard.clear();
    }
    void TearDown() override { NotificationCenter::shared().resetForTests(); }
    // A null object means no filter: the listener hears every "note", whatever object it carries.
    void observe(Listener& l, RefCounted* object = nullptr) {
        NotificationCenter::shared().addObserver(&l, engine::handler(&Listener::onNote), "note", object);
    }
    NotificationCenter& center = NotificationCenter::shared();
};

TEST_F(NotificationCenterTest, ObjectFilterAndDuplicates) {
    Listener any("any"), filtered("filtered"), other("other");
    RefCounted sender, stranger;
    observe(any);
    observe(any);  // duplicate (target, name): ignored
    observe(filtered, &sender);
    center.addObserver(&other, engine::handler(&Listener::onNote), "other-note");

    struct Row {
        const char* name;
        RefCounted* object;
        std::vector<std::string> heard;
    } rows[] = {
        {"no object reaches only the unfiltered observer", nullptr, {"any"}},
        {"the filtered object reaches both", &sender, {"any+obj", "filtered+obj"}},
        {"another object reaches only the unfiltered observer", &stranger, {"any+obj"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_heard.clear();
        center.post("note", row.object);
        EXPECT_EQ(g_heard, row.heard);
    }
    // The repeated registration left no second entry, and the listener on "other-note" is not
    // counted under this name.
    EXPECT_EQ(center.observers("note").size(), 2u);
    ASSERT_EQ(center.postLog().size(), 3u);
    // The log keeps one entry per post in order, so index 1 is the post with the sender, which
    // reached both listeners.
    EXPECT_EQ(center.postLog()[1].delivered, 2);
}

TEST_F(NotificationCenterTest, PostWalksSnapshot) {
    Listener first("first"), second("second"), late("late");
    first.removeOther = &second;  // removed before its turn: skipped
    first.addOther = &late;       // added during the post: heard from the next post
    observe(first);
    observe(second);

    center.post("note");
    EXPECT_EQ(g_heard, std::vector<std::string>({"first"}));

    g_heard.clear();
    // Turns the second post into a plain one. The changes from the first remain: second is gone
    // for good and late is now registered.
    first.removeOther = nullptr;
    first.addOther = nullptr;
    center.post("note");
    EXPECT_EQ(g_heard, std::vector<std::string>({"first", "late"}));
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfDuringPost) {
    Listener once("once"), stays("stays");
    once.removeSelf = true;
    observe(once);
    observe(stays);
    // Removing the current observer must not make the walk skip the next one: this post reaches
    // once and then stays, the following one only stays.
    center.post("note");
    center.post("note");
    EXPECT_EQ(g_heard, std::vector<std::string>({"once", "stays", "stays"}));
    EXPECT_EQ(center.observers("note").size(), 1u);
}

TEST_F(NotificationCenterTest, ObserversAreNotRetained) {
    auto* listener = new Listener("temp");
    observe(*listener);
    EXPECT_EQ(listener->retainCount(), 1);
    // The count of 1 shows that the center took no reference, so an observer has to be removed
    // before its last release, or the center would keep a pointer to a freed object.
    center.removeAllObservers(listener);
    listener->release();
    center.post("note");
    EXPECT_TRUE(g_heard.empty());
}

}  // namespace
