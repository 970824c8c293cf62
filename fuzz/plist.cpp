// Property-list files as the engine reads them (string tables, sprite sheets): the file as a
// top-level dictionary and as a top-level array, and every value in it walked.

#include "FuzzEnvironment.h"
#include "engine/Plist.h"
#include "engine/Values.h"

namespace {

void walk(engine::RefCounted* value, int depth) {
    if (value == nullptr || depth > 200) return;
    if (auto* dict = dynamic_cast<engine::Dictionary*>(value)) {
        for (const engine::Dictionary::Entry& entry : dict->entries()) {
            if (dict->keyKind() == engine::Dictionary::KeyKind::Text) dict->get(entry.textKey);
            walk(entry.value.get(), depth + 1);
        }
    } else if (auto* array = dynamic_cast<engine::Array*>(value)) {
        for (int i = 0; i < array->count(); ++i) walk(array->at(i), depth + 1);
    } else if (auto* text = dynamic_cast<engine::String*>(value)) {
        text->str().size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    const std::string path = environment.writeFile("fuzz.plist", fuzzsupport::text(data, size));
    if (engine::Dictionary* dict = engine::plist::readDictionary(path)) {
        walk(dict, 0);
        dict->release();
    }
    if (engine::Array* array = engine::plist::readArray(path)) {
        walk(array, 0);
        array->release();
    }
    environment.endInput();
    return 0;
}
