#pragma once
// An engine array of engine strings, as the framework takes lists of texts (button titles, keys).

#include <string>
#include <vector>

#include "engine/Values.h"

namespace testsupport {

inline engine::Array* arrayOf(const std::vector<std::string>& items) {
    engine::Array* array = engine::Array::create();
    for (const std::string& item : items) array->add(engine::String::create(item));
    return array;
}

}  // namespace testsupport
