#pragma once
// One process-lifetime instance per manager class, built on first use.
// A manager derives publicly from Singleton<itself> and is reached only through Instance().
//
// The instance is destroyed at process exit, in the reverse order of creation, unless the
// manager declares `static bool leftAtExit()` and it answers true then: a manager that a thread
// still running at exit uses (the worker thread's) is left undestroyed.

#include <atomic>
#include <new>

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
        static Holder holder;
        return holder.object();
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

    // The storage of the one object: built in place, destroyed at exit unless it is left.
    class Holder {
    public:
        Holder() { ::new (static_cast<void*>(storage_)) MyT; }
        ~Holder() {
            if (!leftAtExit<T>(0)) std::launder(reinterpret_cast<MyT*>(storage_))->~MyT();
        }
        T* object() { return std::launder(reinterpret_cast<MyT*>(storage_)); }

    private:
        alignas(MyT) unsigned char storage_[sizeof(MyT)];
    };

    template <class U>
    static auto leftAtExit(int) -> decltype(U::leftAtExit()) {
        return U::leftAtExit();
    }
    template <class U>
    static bool leftAtExit(long) {
        return false;
    }

    static std::atomic<T*> instance_;  // a race-free shortcut to the object
};

template <class T>
std::atomic<T*> Singleton<T>::instance_{nullptr};
