#pragma once
// One process-lifetime instance per manager class, built on first use.
// A manager derives publicly from Singleton<itself> and is reached only through Instance().

#include <atomic>

template <class T>
class Singleton {
public:
    // The one object; the first call builds it (once, under the run time's guard).
    static T* Instance() {
        T* object = instance_.load(std::memory_order_acquire);
        if (object == nullptr) {
            object = Get();
            instance_.store(object, std::memory_order_release);
        }
        return object;
    }

    // Address of the function-local object; built on the first call, destroyed at exit.
    // A constructor that throws leaves it unbuilt, and the next call tries again.
    static T* Get() {
        static MyT my_t;
        return &my_t;
    }

protected:
    Singleton() {}

private:
    // Lets the manager keep its constructor protected.
    class MyT : public T {
    public:
        MyT() {}
        ~MyT() {}
    };

    static std::atomic<T*> instance_;  // a race-free shortcut to my_t
};

template <class T>
std::atomic<T*> Singleton<T>::instance_{nullptr};
