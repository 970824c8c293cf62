#pragma once
// The lookups that both key=value file readers (QYConfiguration, Configure) offer over their pairs.

#include <map>
#include <string>

#include "util/CUtils.h"

namespace keyvalue {

using Pairs = std::map<std::string, std::string>;

// The value under key, or the default when the key is absent.
inline std::string getString(const Pairs& pairs, const std::string& key, const std::string& defaultValue) {
    auto it = pairs.find(key);
    return it != pairs.end() ? it->second : defaultValue;
}

// The value read as atoi reads it (clamped to the int range), or the default when absent.
inline int getInt(const Pairs& pairs, const std::string& key, int defaultValue) {
    auto it = pairs.find(key);
    return it != pairs.end() ? CUtils::toInt(it->second) : defaultValue;
}

}  // namespace keyvalue
