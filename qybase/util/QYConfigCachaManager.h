#pragma once
// The common store of small persistent values: text keys to text values, held in memory and
// saved whole as one JSON text under the stored-settings key ".base.config.json". Every
// subsystem keeps its switches, counters, dates and cached answers here. Used from the main
// thread and the worker; every operation holds the cache's mutex for its whole duration.

#include "util/CMutex.h"
#include "util/Singleton.h"

#include <map>
#include <string>

class QYConfigCachaManager : public Singleton<QYConfigCachaManager> {
public:
    // Adds the stored entries to the map (a later duplicate key wins; nothing is cleared).
    // False for no text, text that is not JSON, or JSON that is not an array.
    bool loadConf();
    // Writes the whole map in key order and flushes the store; false when the flush failed.
    bool saveConf();

    int get(const std::string& key, int defaultValue);  // atol's reading, clamped to int
    std::string get(const std::string& key, const std::string& defaultValue);
    bool haskey(const std::string& key);

    // Value first, key second.
    void putString(const std::string& value, const std::string& key, bool saveNow = false);
    void putInt(int value, const std::string& key, bool saveNow = false);

    // Left undestroyed at exit while the worker thread, which reads and saves it too, still runs.
    static bool leftAtExit();

protected:
    QYConfigCachaManager();

private:
    bool loadLocked();
    void saveLocked();  // puts the text into the stored settings and flushes: inside a batch

    CMutex m_mutex;
    std::map<std::string, std::string> m_conf;  // byte-wise key order
};
