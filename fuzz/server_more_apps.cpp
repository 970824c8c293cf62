// The configuration server's answer to "MOREAPPV" (the recommended apps), as the main thread takes
// it: parsed, stored as the saved list, every app and its icon asked for as the screens ask, and
// the saved list read by the next launch's manager, which must hold the same apps.

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "data/QYPushAppManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Values.h"

namespace {

class FuzzServer : public QYRegisterManager {
public:
    FuzzServer() : QYRegisterManager(TestInstance()) {}
};

class FuzzApps : public QYPushAppManager {
public:
    explicit FuzzApps(QYRegisterManager* server) : QYPushAppManager(server) {}
};

QYRegisterManager* server() {
    static QYRegisterManager* instance = [] {
        fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
        QYRegisterManager::setFactsSourceForTests([] { return QYRequestFacts{}; });
        QYRegisterManager::setEventSinkForTests([](const std::string&, const std::string&) {});
        QYRegisterManager::setSleeperForTests([](int) {});
        QYPushAppManager::setHostForTests({[dir = environment.writable()] { return dir; },
                                           [](const std::string& appid) { return appid.size() % 2 == 0; },
                                           [] { return 7u; }});
        return new FuzzServer;
    }();
    return instance;
}

int useList(QYPushAppManager& apps) {
    const int count = apps.getPushAppInfoCount();
    for (int i = -1; i <= count; ++i)
        if (STPushAppInfo* info = apps.getPushAppInfo(i)) apps.getPushAppIconFilePathByAppinfo(info);
    const int notInstalled = apps.getNotDownloadPushAppInfoCount();
    for (int i = -1; i <= notInstalled; ++i) apps.getNotDownloadPushAppInfo(i);
    apps.getRecommendAppinfo();
    apps.getSelfPushAppInfo();
    apps.getPlayOtherPushAppInfo();
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    QYRegisterManager* protocol = server();
    const std::string saved = environment.writable() + ".moreapp.json";
    std::remove(saved.c_str());

    auto* apps = new FuzzApps(protocol);
    auto* answer = new engine::String(fuzzsupport::text(data, size));
    apps->loadPushAppListFinish(answer);
    answer->release();
    const int count = useList(*apps);

    auto* next = new FuzzApps(protocol);  // the next launch reads the saved list
    next->loadMoreAppFromLocal();
    if (testsupport::fileExists(saved) && useList(*next) != count) std::abort();  // the saved list reads otherwise
    next->release();
    apps->release();
    environment.endInput();
    return 0;
}
