#pragma once
// Reading XML property lists into the engine's value objects: <dict> becomes a Dictionary (a
// later duplicate key wins), <array> an Array, <string> a String with its text as written,
// <integer> and <real> a String of their trimmed text, <true/> "1" and <false/> "0".
// Nothing is fetched from the network and no entity is expanded. Safe from any thread.

#include <string>

#include "engine/Values.h"

namespace engine {
namespace plist {

// The file's top-level dictionary or array, as a new object carrying one reference for the
// caller (in no pool). Null and a log line when the file is missing, unreadable, not a plist,
// or holds the other kind of top-level value. The path is absolute or under the package root;
// the bytes are read through FileUtils.
Dictionary* readDictionary(const std::string& fullPath);
Array* readArray(const std::string& fullPath);

}  // namespace plist
}  // namespace engine
