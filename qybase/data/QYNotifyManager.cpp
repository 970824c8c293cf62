/*
 * Keeps a locked map of raw listener addresses and calls each listener when the app goes to the
 * background or comes back. A broadcast copies the map under the lock and then works from the copy
 * with the lock free, checking each address against the live map just before its call. The calls
 * run on the thread that reports the event, in ascending order of address.
 */
#include "data/QYNotifyManager.h"

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "util/CScopeGuard.h"

namespace {
long keyOf(QYNotifyInterface* listener) { return reinterpret_cast<long>(listener); }
}  // namespace

QYNotifyManager::~QYNotifyManager() {
    CScopeGuard guard(m_lock);
    m_listeners.clear();
}

void QYNotifyManager::registerNotify(QYNotifyInterface* listener) {
    if (listener == nullptr) {
        engine::log("QYNotifyManager::registerNotify null listener");
        return;
    }
    engine::log("QYNotifyManager::registerNotify %p", static_cast<void*>(listener));
    CScopeGuard guard(m_lock);
    // emplace() leaves an entry that is already there, so registering twice still gives one call
    // per event.
    m_listeners.emplace(keyOf(listener), listener);
}

void QYNotifyManager::unregisterNotify(QYNotifyInterface* listener) {
    CScopeGuard guard(m_lock);
    m_listeners.erase(keyOf(listener));
}

int QYNotifyManager::listenerCount() {
    CScopeGuard guard(m_lock);
    return static_cast<int>(m_listeners.size());
}

void QYNotifyManager::NotifyAppExist() { broadcast(Event::Exit); }

void QYNotifyManager::NotifyAppEnter() {
    engine::log("NotifyAppEnter");
    broadcast(Event::Enter);
}

bool QYNotifyManager::isRegistered(long key) {
    CScopeGuard guard(m_lock);
    return m_listeners.count(key) != 0;
}

void QYNotifyManager::broadcast(Event event) {
    std::vector<std::pair<long, QYNotifyInterface*>> listeners;
    {
        CScopeGuard guard(m_lock);
        listeners.assign(m_listeners.begin(), m_listeners.end());
    }
    const int count = static_cast<int>(listeners.size());
    // A listener added during this loop is not in the copy: it first hears the next event.
    for (const auto& [key, listener] : listeners) {
        // A listener removed by an earlier one in this broadcast is not told any more.
        if (!isRegistered(key)) continue;
        if (event == Event::Exit) {
            listener->onAppExit();
        } else {
            listener->onAppEnter();
            engine::log("NotifyAppEnter enter..... %p num=%d", static_cast<void*>(listener), count);
        }
    }
}
