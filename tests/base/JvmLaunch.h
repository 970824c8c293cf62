#pragma once
// For the suites that launch the application on the VM. The launch starts the server protocol
// manager, whose road waits on the worker for the app id; here the worker never sees one, so it
// stays waiting (and off the VM) until the suite ends, when it is shut down.

#include <chrono>
#include <string>
#include <thread>

#include "support/jvm/JvmEnvironment.h"
#include "util/QYThreadManager.h"

namespace basetest {

inline void keepWorkerWaiting() {
    static const bool done = [] {
        QYBackThread::setAppFactSources([] { return std::string(); }, [] { return std::string(); });
        QYBackThread::setFactsWaitSleeperForTests(
            [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        jvm::addGlobalTeardown([] { QYThreadManager::Instance()->shutdown(5.0); });
        return true;
    }();
    (void)done;
}

}  // namespace basetest
