// The configuration server's answer to "CONF": handed to the main thread as the worker hands it,
// parsed into the server's values and stored; then every value is read back through the three
// configuration getters, and a launch parses the stored answer again.

#include <json/json.h>

#include <memory>

#include "FuzzEnvironment.h"
#include "data/QYRegisterManager.h"
#include "data/QYServerJson.h"

namespace {

class FuzzManager : public QYRegisterManager {
public:
    FuzzManager() : QYRegisterManager(TestInstance()) {}
};

void readValues(QYRegisterManager& manager, const std::string& text) {
    Json::Value root;
    if (QYServerJson::parse(text, root) != QYServerJson::Parsed::Value || !root.isArray()) return;
    for (const Json::Value& element : root) {
        std::string key;
        if (!QYServerJson::stringMember(element, "k", key, true)) continue;
        std::string value;
        if (!QYServerJson::stringMember(element, "v", value, true)) continue;
        manager.getConfigInt(key, 0);
        manager.getConfigString(key, "");
        manager.getConfigDouble(key, 0.0);
        manager.getConfigIntOnlyServer(key, 0);
    }
}

QYRegisterManager& manager() {
    static QYRegisterManager* instance = [] {
        fuzzsupport::Environment::shared();
        QYRegisterManager::setFactsSourceForTests([] { return QYRequestFacts{}; });
        QYRegisterManager::setEventSinkForTests([](const std::string&, const std::string&) {});
        QYRegisterManager::setSleeperForTests([](int) {});
        return new FuzzManager;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    QYRegisterManager& server = manager();
    const std::string text = fuzzsupport::text(data, size);
    auto* answer = new QYServerAnswer("127.0.0.1:8080", text);
    server.updateConfigSucc(answer);
    answer->release();
    readValues(server, text);

    // What a launch reads back.
    std::string stored = engine::StoredSettings::shared().getString("conf_data", "");
    if (!stored.empty()) server.parseServerConfig(stored);
    environment.endInput();
    return 0;
}
