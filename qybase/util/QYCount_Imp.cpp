/*
 * Holds one number that several threads may read and replace; both happen under the mutex, while
 * the constructors write before the object can be shared.
 */
#include "util/QYCount_Imp.h"

QYCount_Imp::QYCount_Imp() : m_count(1) { pthread_mutex_init(&m_mutex, nullptr); }

QYCount_Imp::QYCount_Imp(unsigned int count) : m_count(count) {
    pthread_mutex_init(&m_mutex, nullptr);
}

QYCount_Imp::~QYCount_Imp() { pthread_mutex_destroy(&m_mutex); }

// The cast picks the unsigned overload, which does the locking; -1 is stored as 4294967295.
QYCount_Imp& QYCount_Imp::operator=(int count) { return *this = static_cast<unsigned int>(count); }

QYCount_Imp& QYCount_Imp::operator=(unsigned int count) {
    pthread_mutex_lock(&m_mutex);
    m_count = count;
    pthread_mutex_unlock(&m_mutex);
    return *this;
}

uint32_t QYCount_Imp::count() {
    pthread_mutex_lock(&m_mutex);
    uint32_t value = m_count;
    pthread_mutex_unlock(&m_mutex);
    return value;
}
