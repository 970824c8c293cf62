/*
 * The tests follow objects through manual reference counting: created with one reference, retained
 * and released directly, or entered in the shared ReleasePool, whose drain gives one release for
 * each entry. Probe reports its destruction through a counter that outlives it, so a test can tell
 * when the object was really freed. Pool, recorded main thread and assertion count are global
 * state, which is why the fixture sets them before each test. The later tests cover the count of
 * live objects by type name and the use of counts from several threads.
 */
#include "engine/Testing.h"
#include "engine/RefCounted.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/ReleasePool.h"
#include "engine/Threads.h"

namespace {

using engine::RefCounted;
using engine::ReleasePool;

// The counter belongs to the test and must outlive the probe, since the destructor writes to it.
// With no counter given, the destruction goes unreported.
class Probe : public RefCounted {
public:
    explicit Probe(int* deaths = nullptr) : deaths_(deaths) {}
    ~Probe() override {
        if (deaths_) ++*deaths_;
    }

private:
    int* deaths_;
};

class RefCountedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Autorelease is accepted only on the recorded main thread, so the thread that runs the
        // test body has to be recorded first.
        engine::setMainThread();
        ReleasePool::shared().resetForTests();
        // Tests compare the assertion count with an exact number, so it has to start from zero in
        // each of them.
        engine::resetAssertionCount();
    }
    void TearDown() override { ReleasePool::shared().resetForTests(); }
};

TEST_F(RefCountedTest, NewObjectHasOneReferenceAndIsInNoPool) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    EXPECT_EQ(p->retainCount(), 1);
    EXPECT_EQ(ReleasePool::shared().poolSize(), 0);
    p->retain();
    EXPECT_EQ(p->retainCount(), 2);
    p->release();
    // The creator's own reference still holds the object here; only the release that takes the
    // count from 1 to 0 frees it.
    EXPECT_EQ(deaths, 0);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefCountedTest, EachAutoreleaseGivesOneReleaseAtTheDrain) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->retain();
    p->retain();
    // The same object is entered twice on purpose. Entering it leaves the count at 3, and the
    // drain then takes off one for each entry, so 3 - 2 = 1 and the object survives until the
    // autorelease below.
    p->autorelease();
    p->autorelease();
    EXPECT_EQ(ReleasePool::shared().poolSize(), 2);
    EXPECT_EQ(p->retainCount(), 3);
    ReleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->retainCount(), 1);
    EXPECT_EQ(ReleasePool::shared().poolSize(), 0);
    p->autorelease();
    ReleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
}

// An object whose destructor autoreleases another: both go in the same drain.
class Chained : public RefCounted {
public:
    // Takes over the caller's reference without retaining, and gives it up through the autorelease
    // in the destructor.
    explicit Chained(RefCounted* next) : next_(next) {}
    ~Chained() override { next_->autorelease(); }

private:
    RefCounted* next_;
};

TEST_F(RefCountedTest, ObjectsAutoreleasedDuringTheDrainAreReleasedInIt) {
    int deaths = 0;
    Probe* inner = new Probe(&deaths);
    (new Chained(inner))->autorelease();
    // Releasing the Chained entry destroys it, and its destructor adds the inner probe while the
    // drain is under way. The drain has to go on until the pool is empty: one that handled only
    // the entries present at its start would leave one behind and deaths at 0.
    ReleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(ReleasePool::shared().poolSize(), 0);
}

TEST_F(RefCountedTest, CopyGetsAFreshCountAndNoPool) {
    Probe original;
    original.retain();
    original.retain();
    // The count tells how many owners one particular object has, so a copy starts at 1 although
    // the original stands at 3. Likewise, assignment leaves the count of its target alone.
    Probe copy(original);
    EXPECT_EQ(copy.retainCount(), 1);
    Probe assigned;
    assigned = original;
    EXPECT_EQ(assigned.retainCount(), 1);
    EXPECT_EQ(original.retainCount(), 3);
    EXPECT_EQ(ReleasePool::shared().poolSize(), 0);
}

TEST_F(RefCountedTest, LastReleaseOfANotHeapObjectIsAnAssertionEntry) {
    // Declares the one assertion that is provoked on purpose below.
    engine::testing::expectAssertions(1);
    engine::LogCapture capture;
    Probe onStack;
    onStack.markNotHeap();
    onStack.release();  // would delete a stack object without the mark
    EXPECT_EQ(engine::assertionCount(), 1);
    EXPECT_TRUE(capture.contains("engine assertion:"));
    // The count does reach 0, but the marked object is not deleted; the assertion entry takes the
    // place of the deletion.
    EXPECT_EQ(onStack.retainCount(), 0);
    onStack.retain();  // leave it consistent for its destructor
}

TEST_F(RefCountedTest, ReleaseBelowZeroIsFatal) {
    engine::testing::expectAssertions(1);
    engine::LogCapture capture;
    int fatal = 0;
    // The handler counts the fatal call so that the test can go on after it. It refers to a local
    // variable and therefore has to be removed again before the test returns.
    engine::setFatalHandler([&](const char*, int) { ++fatal; });
    Probe onStack;
    onStack.markNotHeap();
    // This release goes from 1 to 0 and gives the one expected assertion entry. The next one finds
    // the count already at 0 and is the fatal case.
    onStack.release();
    onStack.release();  // below 0
    engine::setFatalHandler(nullptr);
    EXPECT_EQ(fatal, 1);
    EXPECT_TRUE(capture.contains("ASSERT in", "fennick"));
}

#ifdef NDEBUG
TEST_F(RefCountedTest, AutoreleaseOffTheMainThreadIsLoggedAndLeakedInReleaseBuilds) {
    engine::LogCapture capture;
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    // The join makes sure that the other thread is done before the pool and the count are looked
    // at.
    std::thread([p] { p->autorelease(); }).join();
    EXPECT_EQ(ReleasePool::shared().poolSize(), 0);
    ReleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->retainCount(), 1);
    EXPECT_TRUE(capture.contains("autorelease called off the main thread"));
    // The refused autorelease took no reference away, so the creator still owns the object and has
    // to release it for it to be freed.
    p->release();
    EXPECT_EQ(deaths, 1);
}
#else
TEST(RefCountedDeathTest, AutoreleaseOffTheMainThreadIsFatalInDebugBuilds) {
    // The statement starts a thread, so the style that runs the test binary afresh for the child
    // process is chosen over a plain fork. The main thread is recorded inside the statement
    // because this test does not use the fixture.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::setMainThread();
            Probe* p = new Probe;
            std::thread([p] { p->autorelease(); }).join();
        },
        "autorelease called off the main thread(.|\n)*ASSERT in '.*ReleasePool.cpp'");
}
#endif

TEST_F(RefCountedTest, RetainAndReleaseAreSafeAcrossThreads) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    std::vector<std::thread> threads;
    // Each of the 4 threads makes 20000 balanced pairs. The creator's reference keeps the count
    // above 0 throughout, so a lost update would show as a final count other than 1 or as an early
    // death.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([p] {
            for (int i = 0; i < 20000; ++i) {
                p->retain();
                p->release();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(p->retainCount(), 1);
    EXPECT_EQ(deaths, 0);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefCountedTest, LiveObjectCountFollowsTheDynamicType) {
    int before = RefCounted::liveObjectCount("Probe");
    Probe* a = new Probe;
    Probe* b = new Probe;
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before + 2);
    // The type is found by its bare name or by its full qualified name. A mere tail of the name,
    // such as "robe", matches nothing.
    EXPECT_EQ(RefCounted::liveObjectCount("(anonymous namespace)::Probe"), before + 2);
    EXPECT_EQ(RefCounted::liveObjectCount("robe"), 0);
    a->release();
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before + 1);
    b->release();
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before);
}

TEST_F(RefCountedTest, LiveObjectCountKeepsCopiesAndObjectsOfOtherThreads) {
    // Both counts are compared with what was there before, one for the type and one for all types,
    // so objects that other code keeps alive do not disturb the test.
    const int before = RefCounted::liveObjectCount("Probe");
    const int allBefore = RefCounted::liveObjectCount();
    {
        // The three objects live in their own block so that their destructors have run by the next
        // count.
        Probe original;
        Probe copy(original);
        Probe assigned;
        assigned = original;  // assignment makes no new object
        EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before + 3);
    }
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before);

    // Objects made on several threads at once, half of them released on another thread than
    // the one that made them; the removal of any one leaves the others counted.
    constexpr int kThreads = 4, kEach = 500;
    // The outer vector gets its full size before the threads start, and each thread appends only
    // to its own list, so the lists need no lock.
    std::vector<std::vector<Probe*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i) made[t].push_back(new Probe);
        });
    for (auto& t : threads) t.join();
    threads.clear();
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before + kThreads * kEach);
    EXPECT_EQ(RefCounted::liveObjectCount(), allBefore + kThreads * kEach);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            // Thread t takes the list of thread t + 1, with the last one wrapping round to list 0.
            // Releasing the even indexes frees 250 of the 500 in each list, so 1000 of the 2000
            // probes stay counted.
            std::vector<Probe*>& other = made[(t + 1) % kThreads];
            for (int i = 0; i < kEach; i += 2) other[i]->release();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before + kThreads * kEach / 2);
    for (auto& list : made)
        for (int i = 1; i < kEach; i += 2) list[i]->release();
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before);
    EXPECT_EQ(RefCounted::liveObjectCount(), allBefore);
}

TEST_F(RefCountedTest, MainThreadIsTheOneRecorded) {
    EXPECT_TRUE(engine::isMainThread());
    // Starts as true, so a false result can only come from the thread having written it.
    bool other = true;
    std::thread([&] { other = engine::isMainThread(); }).join();
    EXPECT_FALSE(other);
}

}  // namespace
