/*
 * Keeps the pairs of one text file in an ordered map: Load trims each line and hands it to
 * ReadLine, the getters read the map, and Save writes it back. Save tests each pair against
 * ReadLine's rules, so a change to the parsing must be matched in canRoundTrip.
 */
#include "util/Configure.h"

#include <cstdio>
#include <vector>

#include "engine/Log.h"
#include "util/CUtils.h"
#include "util/KeyValuePairs.h"
#include "util/QYFileManager.h"

namespace {
// fgets stores at most 102399 characters plus the terminator, so a pair of exactly that length
// still fits; its line feed then arrives as an empty line and is skipped.
constexpr size_t kLineBuffer = 102400;

bool startsComment(const std::string& text) {
    return (!text.empty() && text[0] == '#') || text.compare(0, 2, "//") == 0;
}
}  // namespace

bool Configure::Load(const std::string& path) {
    if (m_loaded && path == m_loaded_path) return true;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return false;
    // The old pairs go only after the new file has opened; a failed open leaves the earlier file
    // loaded.
    m_pairs.clear();
    m_loaded = false;
    m_loaded_path.clear();
    std::vector<char> buffer(kLineBuffer);
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), f) != nullptr) {
        std::string line(buffer.data());
        CUtils::trim_str(line);
        ReadLine(line);
    }
    std::fclose(f);
    if (m_pairs.empty()) return false;
    m_loaded = true;
    m_loaded_path = path;
    return true;
}

void Configure::ReadLine(const std::string& line) {
    if (line.empty() || startsComment(line)) return;
    // Only the first "=" separates: "a=b=c" gives key a and value "b=c". A repeated key keeps its
    // last value.
    size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    CUtils::trim_str(key);
    CUtils::trim_str(value);
    if (key.empty()) return;
    m_pairs[key] = value;
}

bool Configure::canRoundTrip(const std::string& key, const std::string& value) const {
    for (const std::string* text : {&key, &value}) {
        // The explicit length 2 keeps the zero byte in the set; the reader would take it as the
        // line's end.
        if (text->find_first_of(std::string("\n\0", 2)) != std::string::npos) return false;
        if (CUtils::trim_string(*text) != *text) return false;
    }
    if (key.empty() || key.find('=') != std::string::npos || startsComment(key)) return false;
    // A longer line would be read back in pieces.
    return key.size() + 1 + value.size() < kLineBuffer;
}

bool Configure::Save(const std::string& path) const {
    std::string text;
    for (const auto& [key, value] : m_pairs) {
        if (!canRoundTrip(key, value)) {
            engine::log("Configure::Save %s: the pair of key [%s] would not read back; nothing written",
                        path.c_str(), key.c_str());
            return false;
        }
        text += key + "=" + value + "\n";
    }
    if (!text.empty()) return QYFileManager::Instance()->save_file(text, path);
    // No pairs: an empty file, with nothing to lose.
    std::FILE* f = std::fopen(path.c_str(), "w+");
    return f != nullptr && std::fclose(f) == 0;
}

std::string Configure::getString(const std::string& key, const std::string& defaultValue) const {
    return keyvalue::getString(m_pairs, key, defaultValue);
}

int Configure::getInt(const std::string& key, int defaultValue) const {
    return keyvalue::getInt(m_pairs, key, defaultValue);
}
