#pragma once
// The app's stored settings: a key -> text store kept in memory and written whole, as one JSON
// object, to <writable>/StoredSettings.json by flush(). Numbers and switches are held as text.
// The file is read at the first use. Safe from any thread: one mutex covers every operation,
// because the settings cache saves from the worker.

#include <map>
#include <mutex>
#include <string>

namespace engine {

class StoredSettings {
public:
    static StoredSettings& shared();  // never destroyed

    std::string getString(const std::string& key, const std::string& defaultValue = "");
    void setString(const std::string& key, const std::string& value);
    int getInt(const std::string& key, int defaultValue = 0);  // read like atoi, clamped to int
    void setInt(const std::string& key, int value);
    bool getBool(const std::string& key, bool defaultValue = false);  // "true"/"false", else the default
    void setBool(const std::string& key, bool value);

    // Writes the whole store before it returns: a temporary file, fsync, rename. False (and a
    // log line, the old file untouched) when the write fails.
    bool flush();

    // Test controls.
    void useFile(const std::string& path);  // from now on this file; loads it as a restart would
    std::string file();                      // the file in use
    void reset();                            // empty store, counters and failures cleared; same file
    void reload();                           // drops memory and reads the file again (a restart)
    std::string rawText(const std::string& key);  // the text held for key, "" when absent
    void seed(const std::string& key, const std::string& text);  // puts any text under key
    int flushCount();                        // flush() calls since the last reset
    void failNextWrites(int n);              // the next n flushes fail while writing
    void resetForTests();                    // reset(), then back to <writable>/StoredSettings.json

private:
    StoredSettings() = default;
    void bindIfNeeded();  // before taking mutex_: resolves the default file outside the lock
    void load();          // caller holds mutex_
    bool write();         // caller holds mutex_

    std::mutex mutex_;
    bool bound_ = false;
    std::string file_;
    std::map<std::string, std::string> values_;
    int flushCount_ = 0;
    int failingWrites_ = 0;
};

}  // namespace engine
