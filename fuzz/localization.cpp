// Localization tables (Localizable, main, AppParameter in each language): a table file loaded as
// the localization loads one, and its texts asked for, with the keys the game asks and keys the
// table itself holds.

#include "FuzzEnvironment.h"
#include "engine/Plist.h"
#include "engine/Values.h"
#include "util/QYLocalizationFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    const std::string path = environment.writeFile("Fuzz_cn.plist", fuzzsupport::text(data, size));
    auto* table = new interior::QYLocalizationFile;
    if (table->LoadFile(path)) {
        for (const char* key : {"goldcoin", "present_get", "tools_life", "", "%s%d%n"})
            table->localizedStringForKey(key, "default");
        if (engine::Dictionary* dict = engine::plist::readDictionary(path)) {
            if (dict->keyKind() == engine::Dictionary::KeyKind::Text)
                for (const engine::Dictionary::Entry& entry : dict->entries())
                    table->localizedStringForKey(entry.textKey, "");
            dict->release();
        }
    }
    table->release();
    environment.endInput();
    return 0;
}
