#include "util/QYConfiguration.h"

#include <cstdio>

#include "util/KeyValuePairs.h"

QYConfiguration::~QYConfiguration() { m_pairs.clear(); }

bool QYConfiguration::load(const char* path) {
    if (path != nullptr) m_path = path;
    std::FILE* f = std::fopen(m_path.c_str(), "r");
    if (f == nullptr) return false;
    m_pairs.clear();
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) loadLine(line);
    std::fclose(f);
    return true;
}

bool QYConfiguration::loadLine(const std::string& line) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    std::string key = line.substr(0, equals);
    size_t lineFeed = line.rfind('\n');
    size_t end = lineFeed != std::string::npos && lineFeed > equals ? lineFeed : line.size();
    std::string value = line.substr(equals + 1, end - equals - 1);
    trim(key);
    trim(value);
    if (key.empty()) return false;
    if (key[0] == '#' || key[0] == '/') return true;  // a comment
    m_pairs[key] = value;
    return true;
}

void QYConfiguration::trim(std::string& text) {
    text.erase(0, text.find_first_not_of(' '));  // all of a text of spaces
    text.erase(text.find_last_not_of(' ') + 1);  // npos + 1 is 0: nothing is left
}

std::string QYConfiguration::getString(const std::string& key, const std::string& defaultValue) const {
    return keyvalue::getString(m_pairs, key, defaultValue);
}

int QYConfiguration::getInt(const std::string& key, int defaultValue) const {
    return keyvalue::getInt(m_pairs, key, defaultValue);
}
