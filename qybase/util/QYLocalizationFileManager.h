#pragma once
// Localized texts and localized resource names. Texts come from per-language string tables
// ("main" for the framework and the shop, "" meaning "Localizable" for the game, "AppParameter"
// for the built-in configuration defaults), each a plist dictionary found through the engine's
// search paths as T_cn.plist, T_tw.plist, T_en.plist or T.plist. The file is chosen by the
// player's language choice and the device's preferred language; a loaded table is cached for
// the run, a missing one is looked for again at every lookup. Resource names get the same
// language variants (name_cn.png ...), chosen anew at every call.
//
// Main thread only; no lock.

#include <string>

#include "engine/RefCounted.h"
#include "util/Singleton.h"

namespace engine {
class Dictionary;
}

// Where the localization learns the language. `languageChoice` is the player's choice
// (LANGUAGETYPE: 0 none, 1 another language, 2 simplified Chinese, 3 traditional Chinese);
// `preferredLanguage` the device's language and country, "zh-CN", "zh-TW", "en-US"...
class QYLanguageSource {
public:
    virtual ~QYLanguageSource() = default;
    virtual int languageChoice() = 0;
    virtual std::string preferredLanguage() = 0;
};

// The device's language as the only source, for as long as no stored choice exists: a Chinese
// language code counts as the choice of simplified (2) or traditional (3) Chinese, any other
// code as another language (1), no code as none (0).
class QYDeviceLanguageSource : public QYLanguageSource {
public:
    int languageChoice() override;
    std::string preferredLanguage() override;  // the engine's current language code
    static int choiceForLanguageCode(const std::string& code);
};

namespace interior {

// One loaded string table: key to text.
class QYLocalizationFile : public engine::RefCounted {
public:
    QYLocalizationFile() = default;
    ~QYLocalizationFile() override;

    // Reads the plist at the full path into the table; false, and no table, when it cannot.
    bool LoadFile(const std::string& path);
    // The text under key, else the default (also when nothing is loaded).
    std::string localizedStringForKey(const std::string& key, const std::string& defaultValue) const;

private:
    engine::Dictionary* m_dict = nullptr;  // one reference
};

class QYLocalizationFileManager : public Singleton<QYLocalizationFileManager> {
public:
    // The text of key in table ("" means "Localizable"); the default when the loaded table has
    // no such key; "" when no file of the table can be loaded.
    std::string localizedStringForKey(const std::string& key, const std::string& defaultValue,
                                      const std::string& table);
    // A new table handed to the release pool, or null when no file of it can be loaded.
    QYLocalizationFile* LoadLocalizationFile(const std::string& table);
    // The language variant of a resource name: "btn.png" -> "btn_cn.png", "btn_tw.png" ...
    std::string LocalizedImageByName(const std::string& fileName);
    std::string LocalizedImageSuffix(const std::string& base, const std::string& ext);

    // The language source; null restores the device's language. The source is not owned.
    void setLanguageSource(QYLanguageSource* source);

    // Test control: forgets every loaded table.
    void resetForTests();

protected:
    QYLocalizationFileManager();
    ~QYLocalizationFileManager();

private:
    QYLanguageSource& language();

    engine::Dictionary* m_tables;  // table name -> QYLocalizationFile, one reference each
    QYLanguageSource* m_source = nullptr;
    QYDeviceLanguageSource m_device_source;
};

// True when the name resolves through the engine's search paths to an existing file.
bool resourceExists(const std::string& name);

}  // namespace interior
