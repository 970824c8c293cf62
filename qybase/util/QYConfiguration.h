#pragma once
// A reader of key=value text files: one pair a line, the key before the first "=", the value
// after it, both trimmed of spaces (only the space character, so a carriage return stays at the
// end of a value). A key starting with "#" or "/" marks a comment. Lines are read with a
// 256-byte buffer: a longer line arrives in pieces, each read as a line of its own.
// Offered by the base library; the game keeps its settings in the settings cache.

#include <map>
#include <string>

class QYConfiguration {
public:
    QYConfiguration() {}
    explicit QYConfiguration(const std::string& path) : m_path(path) {}
    virtual ~QYConfiguration();

    // A non-null path replaces the remembered one. False, with the pairs kept, when the file
    // cannot be opened; otherwise the pairs are the file's.
    bool load(const char* path);
    // False for a line without "=" or with an empty key; true otherwise, comments included.
    bool loadLine(const std::string& line);
    static void trim(std::string& text);  // spaces at both ends

    std::string getString(const std::string& key, const std::string& defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;  // atoi's reading, clamped

private:
    std::string m_path;
    std::map<std::string, std::string> m_pairs;
};
