/*
 * Keeps m_locked in step with each result of the mutex, so a failed unlock leaves the guard marked
 * as holding and the destructor tries again.
 */
#include "util/CScopeGuard.h"

CScopeGuard::CScopeGuard(CMutex& mutex) : m_mutex(mutex), m_locked(false) {
    m_locked = m_mutex.Lock();
}

CScopeGuard::~CScopeGuard() {
    if (m_locked && m_mutex.Unlock()) m_locked = false;
}

bool CScopeGuard::Lock() {
    m_locked = m_mutex.Lock();
    return m_locked;
}

bool CScopeGuard::Unlock() {
    if (!m_locked) return true;
    if (!m_mutex.Unlock()) return false;
    m_locked = false;
    return true;
}
