/*
 * Exercises the singleton, mutex and scope guard helpers with real threads, then a small counter
 * class on one thread. The singleton tests race two first calls and let one constructor throw; the
 * mutex and guard tests combine the result of Unlock with freeForOtherThread, which asks a second
 * thread whether the mutex can be taken. The two singleton classes count constructions in statics
 * that last for the whole process, so each test expects to be the first user of its class.
 */
#include "util/CMutex.h"
#include "util/CScopeGuard.h"
#include "util/QYCount_Imp.h"
#include "util/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace {

// Counts its constructions; the constructor is slow so that racing callers overlap inside it.
class SlowManager : public Singleton<SlowManager> {
public:
    static std::atomic<int> constructions;
    int value = 0;

protected:
    SlowManager() {
        constructions.fetch_add(1);
        // The sleep sits between the count and the write to value, so a caller handed the pointer
        // too early would read 0 instead of 42.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        value = 42;
    }
};
std::atomic<int> SlowManager::constructions{0};

class FailsOnceManager : public Singleton<FailsOnceManager> {
public:
    static int attempts;

protected:
    FailsOnceManager() {
        // The first call raises attempts to 1 and throws; the second raises it to 2 and completes.
        if (++attempts == 1) throw std::runtime_error("first construction fails");
    }
};
int FailsOnceManager::attempts = 0;

TEST(Singleton, RacingFirstCallsGetOneObjectBuiltOnce) {
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    // The lambda holds its own copy of the shared future, so both threads wait for one signal and
    // reach Instance at nearly the same time.
    auto racer = [start] {
        start.wait();
        SlowManager* m = SlowManager::Instance();
        return std::make_pair(m, m->value);
    };
    // The async policy forces a separate thread; a deferred task would run inside get(), one after
    // the other, with no race.
    auto a = std::async(std::launch::async, racer);
    auto b = std::async(std::launch::async, racer);
    go.set_value();
    auto ra = a.get();
    auto rb = b.get();

    EXPECT_EQ(ra.first, rb.first);
    EXPECT_EQ(ra.second, 42);  // neither caller saw a half-built object
    EXPECT_EQ(rb.second, 42);
    EXPECT_EQ(SlowManager::constructions.load(), 1);
    EXPECT_EQ(SlowManager::Instance(), SlowManager::Get());
}

TEST(Singleton, ThrowingConstructorIsRetriedOnTheNextCall) {
    EXPECT_THROW(FailsOnceManager::Instance(), std::runtime_error);
    FailsOnceManager* m = FailsOnceManager::Instance();
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(FailsOnceManager::Instance(), m);
    // One attempt threw and one built the object; the third Instance call must return the kept
    // object without running the constructor again.
    EXPECT_EQ(FailsOnceManager::attempts, 2);
}

// Whether another thread could take the mutex right now (it releases it again at once).
bool freeForOtherThread(CMutex& m) {
    // The probe needs its own thread because the caller may hold the mutex itself; get() waits, so
    // the probe has finished and let go before the result is returned.
    return std::async(std::launch::async, [&m] {
               if (!m.TryLock()) return false;
               m.Unlock();
               return true;
           }).get();
}

TEST(CMutex, HeldFlagDecidesWhatUnlockDoes) {
    CMutex m;
    EXPECT_FALSE(m.Unlock()) << "nobody locked it";
    EXPECT_TRUE(m.Lock()) << "still usable after the refused unlock";
    EXPECT_FALSE(freeForOtherThread(m));
    EXPECT_TRUE(m.Unlock());
    EXPECT_FALSE(m.Unlock()) << "a second unlock releases nothing";
    EXPECT_TRUE(freeForOtherThread(m));
}

TEST(CMutex, TryLockFailsAtOnceWhileAnotherThreadHoldsIt) {
    CMutex m;
    std::mutex step;
    std::condition_variable cv;
    bool held = false, done = false;
    std::thread holder([&] {
        // The mutex is taken before held is set, so once the main thread sees held, the mutex is
        // certainly locked.
        m.Lock();
        std::unique_lock<std::mutex> lock(step);
        held = true;
        cv.notify_all();
        // Waiting releases step but not the mutex under test, which stays locked until done is
        // set.
        cv.wait(lock, [&] { return done; });
        m.Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(step);
        cv.wait(lock, [&] { return held; });
    }
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(m.TryLock());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    {
        // Setting done under step keeps the change from falling between the holder's check of it
        // and its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(step);
        done = true;
    }
    cv.notify_all();
    holder.join();

    ASSERT_TRUE(m.TryLock());
    EXPECT_FALSE(freeForOtherThread(m));
    EXPECT_TRUE(m.Unlock());
    EXPECT_TRUE(freeForOtherThread(m));
}

TEST(CMutex, FlagFollowsTheMutexAcrossHandOvers) {
    // Two threads take turns many times; every unlock of a holder must succeed.
    CMutex m;
    std::atomic<int> failedUnlocks{0};
    auto worker = [&] {
        for (int i = 0; i < 2000; ++i) {
            m.Lock();
            // If Unlock cleared its flag after releasing the mutex, it could wipe the flag the
            // other thread had just set, and that thread's Unlock would fail and be counted here.
            if (!m.Unlock()) failedUnlocks.fetch_add(1);
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(failedUnlocks.load(), 0);
    EXPECT_FALSE(m.Unlock());
    EXPECT_TRUE(freeForOtherThread(m));
}

TEST(CMutex, DestroyingAHeldMutexReleasesItFirst) {
    // The POSIX mutex is the object's first member, so its state can be read after the object
    // is gone: glibc refuses to destroy a locked mutex, and marks one it destroyed as kind -1.
    static_assert(std::is_standard_layout_v<CMutex>);
    // Raw storage lets the destructor be called by hand while the bytes stay in place to be
    // inspected, and no second destructor runs at the end of the test.
    alignas(CMutex) unsigned char storage[sizeof(CMutex)];
    CMutex* m = new (storage) CMutex;
    ASSERT_TRUE(m->Lock());
    m->~CMutex();
    const pthread_mutex_t* raw = reinterpret_cast<const pthread_mutex_t*>(storage);
    EXPECT_EQ(raw->__data.__lock, 0) << "destroyed while still locked";
    EXPECT_EQ(raw->__data.__kind, -1) << "the POSIX mutex was not destroyed";
}

TEST(CScopeGuard, HoldsForTheBlockAndNeverUnlocksTwice) {
    CMutex m;
    {
        CScopeGuard guard(m);
        EXPECT_FALSE(freeForOtherThread(m));
    }
    EXPECT_TRUE(freeForOtherThread(m)) << "released at the end of the block";

    {
        CScopeGuard guard(m);
        EXPECT_TRUE(guard.Unlock());
        EXPECT_TRUE(freeForOtherThread(m));
        EXPECT_TRUE(guard.Unlock()) << "a guard that holds nothing reports true and does nothing";
        // Someone else takes the mutex; the guard's end must not release it.
        ASSERT_TRUE(m.Lock());
    }
    EXPECT_FALSE(freeForOtherThread(m)) << "the guard released a mutex it no longer held";
    // Success here also shows that the lock taken inside the block was still held.
    EXPECT_TRUE(m.Unlock());

    {
        CScopeGuard guard(m);
        guard.Unlock();
        // Locking again through the guard makes it responsible once more, so the end of this block
        // has to release the mutex.
        EXPECT_TRUE(guard.Lock());
        EXPECT_FALSE(freeForOtherThread(m));
    }
    EXPECT_TRUE(freeForOtherThread(m));
}

TEST(QYCount_Imp, DefaultsAndSignedAssignmentWrap) {
    QYCount_Imp fresh;
    EXPECT_EQ(fresh.count(), 1u);
    QYCount_Imp given(7u);
    EXPECT_EQ(given.count(), 7u);
    // A negative value wraps modulo 2^32, so -1 becomes 4294967296 - 1 = 4294967295.
    given = -1;
    EXPECT_EQ(given.count(), 4294967295u);
    given = 5u;
    EXPECT_EQ(given.count(), 5u);
}

}  // namespace
