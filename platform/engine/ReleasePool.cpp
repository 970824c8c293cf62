#include "engine/ReleasePool.h"

#include "engine/Log.h"
#include "engine/RefCounted.h"
#include "engine/Threads.h"

namespace engine {

ReleasePool& ReleasePool::shared() {
    static ReleasePool* pool = new ReleasePool;
    return *pool;
}

void ReleasePool::add(RefCounted* object) {
    if (!object) return;
    if (!isMainThread()) {
        // No pool off the main thread: a fatal error in debug builds; in release builds the
        // object keeps the reference and is leaked.
        log("autorelease called off the main thread: object %p leaked", static_cast<void*>(object));
#ifndef NDEBUG
        fatalAssert(__FILE__, __LINE__);
#endif
        return;
    }
    objects_.push_back(object);
}

void ReleasePool::drain() {
    if (!checkMainThread("ReleasePool::drain")) return;
    // A destructor may autorelease more objects; they are released in the same drain.
    // The two lists trade places, so a warm pool drains and fills again without allocating.
    while (!objects_.empty()) {
        std::vector<RefCounted*> batch;
        batch.swap(spare_);
        batch.swap(objects_);
        for (RefCounted* object : batch) object->release();
        batch.clear();
        if (batch.capacity() > spare_.capacity()) spare_.swap(batch);
    }
}

void ReleasePool::resetForTests() { drain(); }

}  // namespace engine
