#pragma once
// Named notifications between engine objects. Observers register a member-function handler
// under a name, optionally filtered by the posting object; a post calls every matching observer
// with that object. Observers are not retained: an observer removes itself before it dies.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/Handlers.h"
#include "engine/RefCounted.h"

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter& shared();  // never destroyed

    // A second (target, name) pair is ignored. With a non-null object the observer hears only
    // posts that carry that object; with null it hears every post of the name.
    void addObserver(RefCounted* target, ObjectHandler handler, const std::string& name,
                     RefCounted* object = nullptr);
    void removeObserver(RefCounted* target, const std::string& name);
    void removeAllObservers(RefCounted* target);

    // Walks the observers registered when the post began; one removed before its turn is
    // skipped, one added meanwhile first hears the next post.
    void post(const std::string& name, RefCounted* object = nullptr);

    // Test controls.
    struct Observer {
        RefCounted* target;
        ObjectHandler handler;
        std::string name;
        RefCounted* object;
    };
    std::vector<Observer> observers(const std::string& name) const;  // in registration order
    struct PostRecord {
        std::string name;
        RefCounted* object;
        int delivered;  // observers called by this post
    };
    const std::vector<PostRecord>& postLog() const { return postLog_; }
    void clearPostLog() { postLog_.clear(); }
    void resetForTests();  // drops every observer and the post log

private:
    NotificationCenter() = default;

    struct Entry {
        Observer observer;
        bool removed = false;
    };
    void removeWhere(RefCounted* target, const std::string* name);

    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<PostRecord> postLog_;
};

}  // namespace engine
