/*
 * Keeps a flat list of registrations and delivers each post to the matching ones by calling a
 * member function on the target. A post copies the matching shared entries first, so handlers may
 * add, remove or post again while it runs. Removal both flags an entry and erases it, and the flag
 * is what reaches a post already walking its copy. The changing calls return early when the
 * main-thread check fails, as the list has no lock.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Threads.h"

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(RefCounted* target, ObjectHandler handler, const std::string& name,
                                     RefCounted* object) {
    if (!checkMainThread("NotificationCenter::addObserver")) return;
    if (!target || !handler) {
        assertLog(false, "NotificationCenter::addObserver without a target or handler");
        return;
    }
    // Handler and object take no part in the comparison: registering the same target and name with
    // another filter object leaves the first registration as it was.
    for (const auto& entry : entries_)
        if (entry->observer.target == target && entry->observer.name == name) return;
    auto entry = std::make_shared<Entry>();
    entry->observer = Observer{target, handler, name, object};
    entries_.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(RefCounted* target, const std::string& name) {
    if (!checkMainThread("NotificationCenter::removeObserver")) return;
    removeWhere(target, &name);
}

void NotificationCenter::removeAllObservers(RefCounted* target) {
    if (!checkMainThread("NotificationCenter::removeAllObservers")) return;
    removeWhere(target, nullptr);
}

void NotificationCenter::removeWhere(RefCounted* target, const std::string* name) {
    auto matches = [&](const std::shared_ptr<Entry>& entry) {
        return entry->observer.target == target && (!name || entry->observer.name == *name);
    };
    // The flags must be set before remove_if, which moves entries around and leaves the tail
    // unspecified.
    for (auto& entry : entries_)
        if (matches(entry)) entry->removed = true;  // a post in progress skips it
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), matches), entries_.end());
}

void NotificationCenter::post(const std::string& name, RefCounted* object) {
    if (!checkMainThread("NotificationCenter::post")) return;
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& entry : entries_)
        if (entry->observer.name == name) snapshot.push_back(entry);
    // An index rather than a reference, because a handler that posts again appends to postLog_ and
    // may reallocate it.
    size_t record = postLog_.size();
    postLog_.push_back(PostRecord{name, object, 0});
    for (const auto& entry : snapshot) {
        if (entry->removed) continue;
        // The reference stays valid even if the handler removes this observer, since the snapshot
        // shares ownership of the entry.
        const Observer& o = entry->observer;
        // A post with a null object therefore reaches only observers registered without a filter.
        if (o.object && o.object != object) continue;
        (o.target->*o.handler)(object);
        if (record < postLog_.size()) ++postLog_[record].delivered;
    }
}

std::vector<NotificationCenter::Observer> NotificationCenter::observers(const std::string& name) const {
    std::vector<Observer> out;
    for (const auto& entry : entries_)
        if (entry->observer.name == name) out.push_back(entry->observer);
    return out;
}

void NotificationCenter::resetForTests() {
    for (auto& entry : entries_) entry->removed = true;
    entries_.clear();
    postLog_.clear();
}

}  // namespace engine
