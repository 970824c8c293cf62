#pragma once
// Delivers the back key. Keypad-enabled layers register while they are on the stage; the key
// reaches every registered handler in registration order. Handlers are reference-counted
// objects that also implement BackKeyHandler, retained while registered. Main thread only.

#include <memory>
#include <vector>

#include "engine/RefCounted.h"

namespace engine {

class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
    virtual void onBackKey() = 0;
};

class BackKeyDispatcher {
public:
    static BackKeyDispatcher& shared();  // never destroyed

    template <class T>
    void add(T* handler) {
        addHandler(handler, handler);
    }
    void addHandler(RefCounted* owner, BackKeyHandler* handler);  // a repeat registration is ignored
    void remove(RefCounted* owner);
    void removeAll();
    bool isRegistered(RefCounted* owner) const;
    int handlerCount() const { return static_cast<int>(entries_.size()); }

    // Calls every handler registered when the key arrived, skipping those removed meanwhile.
    // True when at least one handler heard it.
    bool injectBack();

    void resetForTests() { removeAll(); }

private:
    BackKeyDispatcher() = default;

    struct Entry {
        RefPtr<RefCounted> owner;
        BackKeyHandler* handler = nullptr;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
