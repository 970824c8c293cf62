// The settings cache's stored text (".base.config.json"), as a launch loads it into a fresh
// cache: then read, changed, saved and loaded by another fresh cache, which must hold the same
// entries.

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "support/FreshCache.h"

namespace {

const char* const kKeys[] = {"stage.coinnum", "buycoin", "base.nick", "first.enter.time", "", "key"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.reset();
    store.seed(".base.config.json", fuzzsupport::text(data, size));

    testsupport::FreshCache cache;  // a cache of its own for each input, as each launch has
    cache.loadConf();
    for (const char* key : kKeys) {
        cache.get(key, -1);
        cache.get(key, std::string("none"));
        cache.haskey(key);
    }
    cache.putInt(static_cast<int>(size), "fuzz.size");
    cache.putString(fuzzsupport::text(data, size < 32 ? size : 32), "fuzz.text");
    if (cache.saveConf()) {
        testsupport::FreshCache next;
        if (!next.loadConf()) std::abort();  // the saved text does not load
        for (const char* key : kKeys)
            if (next.get(key, std::string("none")) != cache.get(key, std::string("none"))) std::abort();
        if (next.get("fuzz.text", std::string()) != cache.get("fuzz.text", std::string())) std::abort();
        if (next.get("fuzz.size", -1) != static_cast<int>(size)) std::abort();
    }
    environment.endInput();
    return 0;
}
