// The stored-settings file as a restart reads it: any bytes in the file, then every key's text
// read through the three getters, changed, written and read again. What was written must read
// back as it was.

#include <cstdlib>
#include <map>

#include "FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    engine::StoredSettings& store = engine::StoredSettings::shared();
    const std::string file = environment.writeFile("StoredSettings.json", fuzzsupport::text(data, size));
    store.useFile(file);  // loads it as a restart would

    const char* keys[] = {"stage.coinnum", "local.tools.json", ".base.config.json", "conf_data", "a", ""};
    for (const char* key : keys) {
        store.getString(key, "none");
        store.getInt(key, -1);
        store.getBool(key, true);
    }
    store.setString("fuzz.text", fuzzsupport::text(data, size < 64 ? size : 64));
    store.setInt("fuzz.count", static_cast<int>(size));
    if (store.flush()) {
        std::map<std::string, std::string> before;
        for (const char* key : keys) before[key] = store.rawText(key);
        before["fuzz.text"] = store.rawText("fuzz.text");
        store.reload();
        for (const auto& [key, text] : before)
            if (store.rawText(key) != text) std::abort();  // a stored text came back changed
        if (store.getInt("fuzz.count", -1) != static_cast<int>(size)) std::abort();
    }
    environment.endInput();
    return 0;
}
