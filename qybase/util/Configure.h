#pragma once
// A reader and writer of key=value text files: one pair a line, the key before the first "=",
// the value after it, both trimmed of blanks (space, tab, carriage return, line feed). Empty
// lines and lines starting with "#" or "//" are skipped. A loaded file is not read again.
// Offered by the base library; the game keeps its settings in the settings cache.

#include <map>
#include <string>

class Configure {
public:
    // True at once when this path is the one already loaded. Otherwise reads the file; false
    // when it cannot be opened or holds no pair (a later Load then reads again).
    bool Load(const std::string& path);
    void ReadLine(const std::string& line);
    // Writes every pair in key order as "key=value" lines, replacing the file only once all of
    // it is written. False, with nothing written, when a pair would not read back the same (a
    // line break, blanks at an end, a key with "=" or starting a comment) or the write failed.
    bool Save(const std::string& path) const;

    std::string getString(const std::string& key, const std::string& defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;  // atoi's reading, clamped

private:
    bool canRoundTrip(const std::string& key, const std::string& value) const;

    std::map<std::string, std::string> m_pairs;
    bool m_loaded = false;
    std::string m_loaded_path;  // the file whose pairs these are, while m_loaded
};
