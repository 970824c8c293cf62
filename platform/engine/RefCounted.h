#pragma once
// The engine's reference-counted base. A new object carries one reference and sits in no pool;
// the last release deletes it on the releasing thread. Retain and release are safe from any
// thread; autorelease is main-only (see ReleasePool).
//
// RefCounted is always a non-virtual, unambiguous base so that member-function handlers of any
// derived class convert to handlers on RefCounted (see Handlers.h).

#include <atomic>
#include <string>
#include <utility>

namespace engine {

class RefCounted {
public:
    RefCounted();
    RefCounted(const RefCounted& other);             // a fresh count of 1, in no pool
    RefCounted& operator=(const RefCounted& other);  // keeps this object's own count
    virtual ~RefCounted();

    void retain() { count_.fetch_add(1, std::memory_order_relaxed); }
    // Deletes at 0; a release below 0 is fatal.
    void release() {
        int before = count_.fetch_sub(1, std::memory_order_acq_rel);
        if (before > 1) return;
        lastRelease(before);
    }
    RefCounted* autorelease();      // one release at the next drain of the pool
    int retainCount() const { return count_.load(std::memory_order_acquire); }

    // For function-local statics: the last release becomes an assertion entry, not a delete.
    void markNotHeap() { notHeap_ = true; }

    // Live objects whose dynamic type is `type` ("engine::Node", or "Node" for any namespace).
    static int liveObjectCount(const std::string& type);
    static int liveObjectCount();   // every live object

private:
    friend struct LiveObjects;

    void lastRelease(int before);   // the count was at most 1 before this release

    std::atomic<int> count_{1};
    bool notHeap_ = false;
    // Links in the list of live objects (guarded by its mutex), so that registering an object
    // allocates nothing.
    RefCounted* livePrev_ = nullptr;
    RefCounted* liveNext_ = nullptr;
};

// The end of a two-phase create: the object autoreleased when its init succeeded; otherwise it
// is deleted and the result is null.
template <class T>
T* finishCreate(T* object, bool initialized) {
    if (!initialized) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Holds one reference for as long as it lives. Used inside the engine for snapshots and for
// keeping objects alive across a callback.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    // Takes over a reference the caller already holds.
    static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
