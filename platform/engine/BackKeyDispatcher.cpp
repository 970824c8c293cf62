/*
 * Keeps an ordered list of handlers and calls each in turn when the key arrives. Entries are
 * shared between that list and the copy a delivery walks, so a handler may add or remove handlers,
 * itself included, from inside its callback. The removed flag carries a removal over to a delivery
 * already under way.
 */
#include "engine/BackKeyDispatcher.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Threads.h"

namespace engine {

BackKeyDispatcher& BackKeyDispatcher::shared() {
    static BackKeyDispatcher* dispatcher = new BackKeyDispatcher;
    return *dispatcher;
}

void BackKeyDispatcher::addHandler(RefCounted* owner, BackKeyHandler* handler) {
    if (!checkMainThread("BackKeyDispatcher::add")) return;
    if (!owner || !handler) {
        assertLog(false, "BackKeyDispatcher::add with a null handler");
        return;
    }
    if (isRegistered(owner)) return;
    auto entry = std::make_shared<Entry>();
    entry->owner = RefPtr<RefCounted>(owner);
    // This pointer holds no reference of its own; it stays valid because owner keeps the same
    // object alive.
    entry->handler = handler;
    entries_.push_back(std::move(entry));
}

void BackKeyDispatcher::remove(RefCounted* owner) {
    if (!checkMainThread("BackKeyDispatcher::remove") || !owner) return;
    // Holds the entries until the list is consistent again: letting go of an owner may destroy it,
    // and its destructor could call back into the dispatcher.
    std::vector<std::shared_ptr<Entry>> dropped;
    // A partition keeps the matching entries intact at the tail, where std::remove_if would leave
    // moved-from pointers that cannot be marked. Being stable, it also preserves the delivery
    // order.
    auto it = std::stable_partition(entries_.begin(), entries_.end(),
                                    [owner](const std::shared_ptr<Entry>& e) { return e->owner.get() != owner; });
    for (auto d = it; d != entries_.end(); ++d) {
        (*d)->removed = true;
        dropped.push_back(*d);
    }
    entries_.erase(it, entries_.end());
}

void BackKeyDispatcher::removeAll() {
    if (!checkMainThread("BackKeyDispatcher::removeAll")) return;
    std::vector<std::shared_ptr<Entry>> dropped;
    dropped.swap(entries_);
    for (auto& entry : dropped) entry->removed = true;
}

bool BackKeyDispatcher::isRegistered(RefCounted* owner) const {
    for (const auto& entry : entries_)
        if (entry->owner.get() == owner) return true;
    return false;
}

bool BackKeyDispatcher::injectBack() {
    if (!checkMainThread("BackKeyDispatcher::injectBack")) return false;
    // A handler added during delivery is not in this copy and first hears the next key.
    const auto snapshot = entries_;
    bool heard = false;
    for (const auto& entry : snapshot) {
        if (entry->removed) continue;
        heard = true;
        entry->handler->onBackKey();
    }
    return heard;
}

}  // namespace engine
