#pragma once
// An unsigned 32-bit count guarded by its own mutex.

#include <pthread.h>

#include <cstdint>

class QYCount_Imp {
public:
    QYCount_Imp();  // holds 1
    explicit QYCount_Imp(unsigned int count);
    ~QYCount_Imp();
    QYCount_Imp(const QYCount_Imp&) = delete;

    QYCount_Imp& operator=(int count);  // a negative value wraps, as unsigned arithmetic does
    QYCount_Imp& operator=(unsigned int count);

    uint32_t count();  // read under the mutex

private:
    uint32_t m_count;
    pthread_mutex_t m_mutex;
};
