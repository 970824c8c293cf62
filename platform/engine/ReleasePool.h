#pragma once
// The deferred-release pool. Main-only: the director drains it at the end of every tick, and an
// object autoreleased n times is released n times at the drain.

#include <vector>

namespace engine {

class RefCounted;

class ReleasePool {
public:
    static ReleasePool& shared();   // never destroyed

    void add(RefCounted* object);   // what autorelease() calls; off main: fatal in debug builds, else logged and leaked
    void drain();                   // releases every entry, including those added while draining
    int poolSize() const { return static_cast<int>(objects_.size()); }

    void resetForTests();           // drains whatever is left

private:
    ReleasePool() = default;
    std::vector<RefCounted*> objects_;
    std::vector<RefCounted*> spare_;  // an emptied batch, kept for its capacity
};

}  // namespace engine
