#pragma once
// The app's exit and enter registry. The application object's background and foreground hooks
// tell it; every ad-carrying scene and the server protocol manager listen. Listeners are kept
// by address, neither owned nor retained, and are told outside the registry's lock, so a
// listener may register or unregister listeners (itself included) from its callback.

#include <map>

#include "util/CMutex.h"
#include "util/Singleton.h"

// A listener of the app's moves to the background and back.
class QYNotifyInterface {
public:
    virtual void onAppExit() = 0;   // the app went to the background
    virtual void onAppEnter() {}    // the app came back to the foreground
    virtual void onAdModify() {}    // never sent by the registry

protected:
    ~QYNotifyInterface() = default;  // the registry never deletes a listener
};

class QYNotifyManager : public Singleton<QYNotifyManager> {
public:
    void registerNotify(QYNotifyInterface* listener);    // once per listener; null ignored
    void unregisterNotify(QYNotifyInterface* listener);  // nothing happens when it is absent
    void NotifyAppExist();                               // every listener hears onAppExit()
    void NotifyAppEnter();                               // every listener hears onAppEnter()

    int listenerCount();

protected:
    QYNotifyManager() = default;
    ~QYNotifyManager();

private:
    enum class Event { Exit, Enter };
    void broadcast(Event event);
    bool isRegistered(long key);

    std::map<long, QYNotifyInterface*> m_listeners;  // by address, ascending
    CMutex m_lock;
};
