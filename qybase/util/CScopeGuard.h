#pragma once
// Holds a CMutex for one block: locks in the constructor, unlocks at the end of the block
// only if it still holds the mutex (an early Unlock() is not repeated).

#include "util/CMutex.h"

class CScopeGuard {
public:
    explicit CScopeGuard(CMutex& mutex);
    ~CScopeGuard();
    CScopeGuard(const CScopeGuard&) = delete;
    CScopeGuard& operator=(const CScopeGuard&) = delete;

    bool Lock();    // locks again after an early Unlock(); returns whether it now holds it
    bool Unlock();  // false only when an unlock failed; true also when the guard held nothing

private:
    CMutex& m_mutex;
    bool m_locked;
};
