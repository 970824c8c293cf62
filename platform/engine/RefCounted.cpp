/*
 * Handles the end of an object's life and keeps all live objects in one linked list for counting.
 * Constructors link an object and the destructor unlinks it, both under the list's mutex. The
 * inline release works on the atomic count alone until no reference is left, and then lastRelease
 * decides between deletion and an assertion.
 */
#include "engine/RefCounted.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/ReleasePool.h"

namespace engine {

// Every live object, so that tests can count them by dynamic type: an intrusive list, so a
// construction or destruction costs one uncontended lock and no allocation.
struct LiveObjects {
    std::mutex mutex;
    RefCounted* head = nullptr;
    int size = 0;

    static LiveObjects& shared() {
        static LiveObjects* r = new LiveObjects;  // never destroyed: objects may die during static teardown
        return *r;
    }

    void add(RefCounted* object) {
        std::lock_guard<std::mutex> lock(mutex);
        object->livePrev_ = nullptr;
        object->liveNext_ = head;
        if (head) head->livePrev_ = object;
        head = object;
        ++size;
    }

    void remove(RefCounted* object) {
        std::lock_guard<std::mutex> lock(mutex);
        // An object without a predecessor is the head, so the head moves on to the next one.
        if (object->livePrev_)
            object->livePrev_->liveNext_ = object->liveNext_;
        else
            head = object->liveNext_;
        if (object->liveNext_) object->liveNext_->livePrev_ = object->livePrev_;
        object->livePrev_ = object->liveNext_ = nullptr;
        --size;
    }

    // The mutex is not recursive, so f must not create or destroy a RefCounted object: that would
    // lock it again on the same thread.
    template <class F>
    void forEach(F f) {  // caller holds mutex
        for (const RefCounted* o = head; o; o = o->liveNext_) f(o);
    }
};

namespace {

std::string demangled(const std::type_info& info) {
    int status = 0;
    char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : info.name();
    std::free(name);
    return out;
}

bool typeMatches(const std::string& name, const std::string& type) {
    if (name == type) return true;
    // For type "Node", "engine::Node" matches because "::" stands before the tail, while
    // "engine::MyNode" has "My" there and fails. The size test comes first so that the
    // subtractions cannot wrap around.
    return name.size() > type.size() + 2 && name.compare(name.size() - type.size(), type.size(), type) == 0 &&
           name.compare(name.size() - type.size() - 2, 2, "::") == 0;
}

}  // namespace

RefCounted::RefCounted() { LiveObjects::shared().add(this); }

// Nothing is copied from the source: the count starts at 1, and the list links must be this
// object's own or the list would be corrupted.
RefCounted::RefCounted(const RefCounted&) { LiveObjects::shared().add(this); }

RefCounted& RefCounted::operator=(const RefCounted&) { return *this; }

RefCounted::~RefCounted() { LiveObjects::shared().remove(this); }

void RefCounted::lastRelease(int before) {
    // The argument is the count before the subtraction, so 1 is the normal last release. At 0 the
    // count has just become -1, and the increment puts it back to 0 before the failure is
    // reported.
    if (before <= 0) {
        count_.fetch_add(1, std::memory_order_relaxed);
        log("release of an object whose count is already 0: %p", static_cast<void*>(this));
        fatalAssert(__FILE__, __LINE__);
        return;
    }
    if (notHeap_) {
        assertLog(false, "last release of an object that is not on the heap");
        return;
    }
    delete this;
}

RefCounted* RefCounted::autorelease() {
    ReleasePool::shared().add(this);
    return this;
}

int RefCounted::liveObjectCount(const std::string& type) {
    LiveObjects& r = LiveObjects::shared();
    std::lock_guard<std::mutex> lock(r.mutex);
    int n = 0;
    r.forEach([&](const RefCounted* object) {
        // Compares the exact dynamic type, so a NinePatchSprite is not counted as a "Node".
        if (typeMatches(demangled(typeid(*object)), type)) ++n;
    });
    return n;
}

int RefCounted::liveObjectCount() {
    LiveObjects& r = LiveObjects::shared();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.size;
}

}  // namespace engine
