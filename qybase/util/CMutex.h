#pragma once
// A thin, non-recursive mutex over a POSIX mutex, with a flag that records that somebody holds
// it (not which thread). The managers that share data with the worker thread hold one each.

#include <pthread.h>

#include <atomic>

class CMutex {
public:
    CMutex();
    ~CMutex();  // unlocks first when the held flag is set
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    bool Init();     // default attributes, so locking twice from one thread blocks for ever
    bool Lock();     // blocks; sets the held flag on success
    bool TryLock();  // takes the mutex only when it is free
    bool Unlock();   // false, and nothing released, when the held flag is clear

private:
    pthread_mutex_t m_mutex;
    std::atomic<bool> m_locked;
};
