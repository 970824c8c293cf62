#pragma once
// The product's built-in settings: server hosts, SDK keys and ids, the registration record's
// default ad keys. They live in the packaged file "res/product_settings.json", an object of text
// values, read once on first use through the engine's file utilities. Safe from any thread: the
// worker reads the server hosts.
//
// The values are logged once when the file is read, except that a secret setting (a name holding
// "secret", or ending in "srt") and any setting with the same value as a secret are hidden.

#include <mutex>
#include <string>
#include <unordered_map>

class ProductSettings {
public:
    // The value of a setting; "" (and a log line) when the file or the setting is missing.
    static std::string get(const std::string& name);
    static bool has(const std::string& name);

    static bool isSecretName(const std::string& name);
    // A key as a log line may show it: at most its first 4 characters (never more than half of
    // it) and "…".
    static std::string mask(const std::string& value);

    static const char* const kFileName;  // "res/product_settings.json"

    // Test control: forget what was read, so the next lookup reads the file again.
    static void resetForTests();

private:
    static ProductSettings& shared();
    void loadLocked();  // caller holds mutex_

    std::mutex mutex_;
    bool loaded_ = false;
    std::unordered_map<std::string, std::string> values_;
};
