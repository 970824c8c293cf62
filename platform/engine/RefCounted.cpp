#include "engine/RefCounted.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/ReleasePool.h"

namespace engine {
namespace {

// Every live object, so that tests can count them by dynamic type.
struct Registry {
    std::mutex mutex;
    std::unordered_set<const RefCounted*> live;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: objects may die during static teardown
    return *r;
}

void registerObject(const RefCounted* object) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.insert(object);
}

void unregisterObject(const RefCounted* object) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.erase(object);
}

std::string demangled(const std::type_info& info) {
    int status = 0;
    char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : info.name();
    std::free(name);
    return out;
}

bool typeMatches(const std::string& name, const std::string& type) {
    if (name == type) return true;
    return name.size() > type.size() + 2 && name.compare(name.size() - type.size(), type.size(), type) == 0 &&
           name.compare(name.size() - type.size() - 2, 2, "::") == 0;
}

}  // namespace

RefCounted::RefCounted() { registerObject(this); }

RefCounted::RefCounted(const RefCounted&) { registerObject(this); }

RefCounted& RefCounted::operator=(const RefCounted&) { return *this; }

RefCounted::~RefCounted() { unregisterObject(this); }

void RefCounted::retain() { count_.fetch_add(1, std::memory_order_relaxed); }

void RefCounted::release() {
    int before = count_.fetch_sub(1, std::memory_order_acq_rel);
    if (before > 1) return;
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
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    int n = 0;
    for (const RefCounted* object : r.live)
        if (typeMatches(demangled(typeid(*object)), type)) ++n;
    return n;
}

int RefCounted::liveObjectCount() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<int>(r.live.size());
}

}  // namespace engine
