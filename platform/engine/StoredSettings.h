#pragma once
// The app's stored settings: a key -> text store kept in memory and written whole, as one JSON
// object, to <writable>/StoredSettings.json by flush(). Numbers and switches are held as text.
// The file is read at the first use. Safe from any thread: one mutex covers every operation,
// because the settings cache saves from the worker.
//
// One step of the game often saves more than once (coins paid and the stage cleared, a tool
// bought with its coins); a Batch makes those saves one write, so that a kill between them
// cannot leave half a step stored. Whoever takes the settings cache's lock as well takes the
// store's first (a Batch), so the two locks are always taken in one order.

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
    // log line, the old file untouched) when the write fails. Inside a Batch on this thread it
    // only asks the batch to write, and is true.
    bool flush();

    // The flushes of one step written as one. While a batch is open its thread holds the store:
    // other threads wait to use it, so none writes half the step either. Batches nest; the end
    // of the outermost writes the store once when any flush was asked for inside.
    class Batch {
    public:
        Batch();
        ~Batch();  // commit() unless done
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch: the outermost writes, and gives flush()'s result; an inner one is true.
        bool commit();

    private:
        bool open_;
    };

    // Test controls.
    void useFile(const std::string& path);  // from now on this file; loads it as a restart would
    std::string file();                      // the file in use
    void reset();                            // empty store, counters and failures cleared; same file
    void reload();                           // drops memory and reads the file again (a restart)
    std::string rawText(const std::string& key);  // the text held for key, "" when absent
    void seed(const std::string& key, const std::string& text);  // puts any text under key
    int flushCount();                        // flush() calls since the last reset
    int writeCount();                        // writes of the file begun since the last reset
    void failNextWrites(int n);              // the next n flushes fail while writing
    void resetForTests();                    // reset(), then back to <writable>/StoredSettings.json

private:
    StoredSettings() = default;
    void bindIfNeeded();  // before taking mutex_: resolves the default file outside the lock
    void load();          // caller holds mutex_
    bool write();         // caller holds mutex_

    std::recursive_mutex mutex_;  // recursive: a Batch holds it while its thread goes on using the store
    bool bound_ = false;
    std::string file_;
    std::map<std::string, std::string> values_;
    int flushCount_ = 0;
    int writeCount_ = 0;
    int failingWrites_ = 0;
    int batchDepth_ = 0;         // open batches of the thread that holds mutex_
    bool batchFlushed_ = false;  // a flush was asked for inside them
};

}  // namespace engine
