#include "util/QYConfiguration.h"

#include <cstdio>

#include "util/CUtils.h"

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
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string QYConfiguration::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_pairs.find(key);
    return it != m_pairs.end() ? it->second : defaultValue;
}

int QYConfiguration::getInt(const std::string& key, int defaultValue) const {
    auto it = m_pairs.find(key);
    return it != m_pairs.end() ? CUtils::toInt(it->second) : defaultValue;
}
