// The exit and enter registry: one entry per listener, address order, and listeners that
// change the registry from inside a broadcast.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "data/QYNotifyManager.h"
#include "engine/Log.h"

namespace {

// One journal is shared by all listeners of a test, so it shows the order of calls across them and
// not just what each one heard.
struct Journal {
    std::vector<std::string> heard;  // "<listener name> exit" / "<listener name> enter"
};

// Both callbacks write to the journal before they run the test's action. A listener that
// unregisters itself inside the action is thus still on record as having been told.
class Listener : public QYNotifyInterface {
public:
    Listener() = default;
    void setup(Journal* journal, std::string name) {
        journal_ = journal;
        name_ = std::move(name);
    }
    void onAppExit() override {
        journal_->heard.push_back(name_ + " exit");
        if (onExit) onExit();
    }
    void onAppEnter() override {
        journal_->heard.push_back(name_ + " enter");
        if (onEnter) onEnter();
    }
    // An empty function means that the listener just records the call. Tests assign nullptr to
    // take an action away again.
    std::function<void()> onExit;
    std::function<void()> onEnter;

private:
    // Not owned. setup() must have run before a broadcast reaches this listener, because the
    // callbacks use the pointer without a check.
    Journal* journal_ = nullptr;
    std::string name_;
};

// Listeners live in one array, so their addresses ascend with their index.
class QYNotifyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kCount; ++i) listeners_[i].setup(&journal_, "L" + std::to_string(i));
    }
    void TearDown() override {
        // The registry is a singleton that outlives the fixture, so it must not keep pointers into
        // the array that is about to be destroyed. Listeners that a test never registered, or has
        // already removed, may be passed here as well.
        for (Listener& l : listeners_) registry()->unregisterNotify(&l);
        EXPECT_EQ(registry()->listenerCount(), 0);
    }
    static QYNotifyManager* registry() { return Singleton<QYNotifyManager>::Instance(); }

    static constexpr int kCount = 4;
    Journal journal_;
    Listener listeners_[kCount];
};

TEST_F(QYNotifyManagerTest, RegisteringTwiceKeepsOneEntryAndOneUnregisterRemovesIt) {
    engine::LogCapture capture;
    registry()->registerNotify(&listeners_[0]);
    registry()->registerNotify(&listeners_[0]);
    EXPECT_EQ(registry()->listenerCount(), 1);
    char line[64];
    std::snprintf(line, sizeof line, "QYNotifyManager::registerNotify %p", static_cast<void*>(&listeners_[0]));
    // The log line is written for each call, the repeated one included, although just one entry is
    // kept.
    EXPECT_EQ(capture.count(line), 2);

    registry()->NotifyAppExist();
    EXPECT_EQ(journal_.heard, (std::vector<std::string>{"L0 exit"}));

    registry()->unregisterNotify(&listeners_[0]);
    EXPECT_EQ(registry()->listenerCount(), 0);
    registry()->unregisterNotify(&listeners_[0]);  // absent: nothing happens
    registry()->registerNotify(nullptr);
    EXPECT_EQ(registry()->listenerCount(), 0);
    registry()->NotifyAppExist();
    // The size is still 1 from the first broadcast, so the second one reached nobody.
    EXPECT_EQ(journal_.heard.size(), 1u);
}

TEST_F(QYNotifyManagerTest, ListenersHearExitAndEnterInAddressOrder) {
    // Registering in the order 2, 0, 3, 1 makes address order differ from registration order, so
    // the expected 0, 1, 2, 3 can only come from sorting.
    for (int i : {2, 0, 3, 1}) registry()->registerNotify(&listeners_[i]);
    // Starting the capture after the registrations keeps their log lines out. The exit broadcast
    // adds no line either, which is why exactly five are expected below.
    engine::LogCapture capture;
    registry()->NotifyAppExist();
    registry()->NotifyAppEnter();
    EXPECT_EQ(journal_.heard, (std::vector<std::string>{"L0 exit", "L1 exit", "L2 exit", "L3 exit", "L0 enter",
                                                       "L1 enter", "L2 enter", "L3 enter"}));
    // "NotifyAppEnter" first, then one line after each listener's call.
    std::vector<std::string> lines = capture.texts();
    // Stops the test when the count is wrong, because the loop below indexes lines up to kCount.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "NotifyAppEnter");
    for (int i = 0; i < kCount; ++i) {
        char line[80];
        // The number after num= is the count of registered listeners, four here, and is the same
        // on each line.
        std::snprintf(line, sizeof line, "NotifyAppEnter enter..... %p num=4", static_cast<void*>(&listeners_[i]));
        EXPECT_EQ(lines[i + 1], line);
    }
}

TEST_F(QYNotifyManagerTest, EnterOnAnEmptyRegistryLogsAndCallsNothing) {
    engine::LogCapture capture;
    registry()->NotifyAppEnter();
    registry()->NotifyAppExist();
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"NotifyAppEnter"}));
    EXPECT_TRUE(journal_.heard.empty());
}

// Changes made by a listener during a broadcast, and who hears what in that broadcast and the next.
TEST_F(QYNotifyManagerTest, ListenersChangingTheRegistryDuringABroadcast) {
    // The set-up of a row is a function, so that its registrations happen when the loop reaches
    // the row and not while the table is being built.
    struct Row {
        const char* name;
        std::function<void()> arrange;  // registers and sets the actions
        std::vector<std::string> first;                      // heard in the first exit broadcast
        std::vector<std::string> second;                     // heard in the next one
    };
    auto reg = [this](std::initializer_list<int> ids) {
        for (int i : ids) registry()->registerNotify(&listeners_[i]);
    };
    // Together the rows fix one rule: a listener is told if it was registered when the broadcast
    // began and is registered when its turn comes. L2 removed by L0 hears nothing, L3 added by L1
    // waits for the next broadcast, and L2 removed and added again by L0 is still told.
    const Row rows[] = {
        {"a listener unregisters itself: the broadcast goes on, the next one skips it",
         [&] {
             reg({0, 1, 2});
             listeners_[1].onExit = [this] { registry()->unregisterNotify(&listeners_[1]); };
         },
         {"L0 exit", "L1 exit", "L2 exit"},
         {"L0 exit", "L2 exit"}},
        {"a later listener unregistered before its turn is not told",
         [&] {
             reg({0, 1, 2});
             listeners_[0].onExit = [this] { registry()->unregisterNotify(&listeners_[2]); };
         },
         {"L0 exit", "L1 exit"},
         {"L0 exit", "L1 exit"}},
        {"an earlier listener unregistered after its turn was told once",
         [&] {
             reg({0, 1});
             listeners_[1].onExit = [this] { registry()->unregisterNotify(&listeners_[0]); };
         },
         {"L0 exit", "L1 exit"},
         {"L1 exit"}},
        {"a listener added during a broadcast is first told at the next one",
         [&] {
             reg({1});
             listeners_[1].onExit = [this] { registry()->registerNotify(&listeners_[3]); };
         },
         {"L1 exit"},
         {"L1 exit", "L3 exit"}},
        {"removed and added again before its turn: it is told",
         [&] {
             reg({0, 2});
             listeners_[0].onExit = [this] {
                 registry()->unregisterNotify(&listeners_[2]);
                 registry()->registerNotify(&listeners_[2]);
             };
         },
         {"L0 exit", "L2 exit"},
         {"L0 exit", "L2 exit"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        registry()->NotifyAppExist();
        EXPECT_EQ(journal_.heard, row.first);
        journal_.heard.clear();
        // Without their actions the listeners leave the registry alone, so the second broadcast
        // shows just what the first one left behind.
        for (Listener& l : listeners_) l.onExit = nullptr;
        registry()->NotifyAppExist();
        EXPECT_EQ(journal_.heard, row.second);
        journal_.heard.clear();
        // Empties the registry for the next row. The rows register different listeners, and a
        // leftover one would appear in the next row's journal.
        for (Listener& l : listeners_) registry()->unregisterNotify(&l);
    }
}

TEST_F(QYNotifyManagerTest, ListenerMayChangeTheRegistryFromOnAppEnter) {
    registry()->registerNotify(&listeners_[0]);
    registry()->registerNotify(&listeners_[1]);
    // L0 removes itself and then L1, whose turn has not come yet. The broadcast must end there
    // without calling L1, although the registry became empty while it was running.
    listeners_[0].onEnter = [this] {
        registry()->unregisterNotify(&listeners_[0]);
        registry()->unregisterNotify(&listeners_[1]);
    };
    registry()->NotifyAppEnter();
    EXPECT_EQ(journal_.heard, (std::vector<std::string>{"L0 enter"}));
    EXPECT_EQ(registry()->listenerCount(), 0);
}

}  // namespace
