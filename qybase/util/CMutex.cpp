#include "util/CMutex.h"

#include <cstring>

CMutex::CMutex() : m_locked(false) {
    std::memset(&m_mutex, 0, sizeof m_mutex);
    Init();
}

CMutex::~CMutex() {
    if (m_locked.load()) Unlock();
    pthread_mutex_destroy(&m_mutex);
}

bool CMutex::Init() { return pthread_mutex_init(&m_mutex, nullptr) == 0; }

bool CMutex::Lock() {
    if (pthread_mutex_lock(&m_mutex) != 0) return false;
    m_locked.store(true);
    return true;
}

bool CMutex::TryLock() {
    if (pthread_mutex_trylock(&m_mutex) != 0) return false;
    m_locked.store(true);
    return true;
}

bool CMutex::Unlock() {
    if (!m_locked.load()) return false;
    // The flag is cleared while the mutex is still held, so a new holder's flag is never lost.
    m_locked.store(false);
    if (pthread_mutex_unlock(&m_mutex) != 0) {
        m_locked.store(true);
        return false;
    }
    return true;
}
