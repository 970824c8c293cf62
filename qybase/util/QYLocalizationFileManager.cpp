/*
 * Chooses the language variant of string tables and resource names. Both paths ask the language
 * source for the player's choice first and consult the preferred language when that choice is
 * neither simplified nor traditional Chinese. A text lookup goes through the table cache, loads
 * the chosen plist on a miss and then reads the key. A cached table therefore keeps the language
 * it was loaded in after the source changes, while resource names follow the new language at the
 * next call.
 */
#include "util/QYLocalizationFileManager.h"

#include <cctype>

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Values.h"

namespace {

// These values are compared with the plain ints a QYLanguageSource returns, so the numbering must
// stay equal to the one documented there.
enum Language { kNone = 0, kOther = 1, kSimplified = 2, kTraditional = 3 };

std::string lower(std::string text) {
    // The cast to unsigned char is required: tolower is undefined for negative values other than
    // EOF, which bytes above 127 can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

int QYDeviceLanguageSource::choiceForLanguageCode(const std::string& code) {
    if (code.empty()) return kNone;
    std::string c = lower(code);
    for (char& ch : c) {
        if (ch == '_') ch = '-';
    }
    // The dash in the prefix keeps other codes that merely begin with the same letters, such as
    // "zha", out of the Chinese branch.
    if (c != "zh" && c.rfind("zh-", 0) != 0) return kOther;
    // Prefixes are compared, so "zh_Hant_HK", by now "zh-hant-hk", is traditional; "zh", "zh-cn"
    // and "zh-hans-tw" match none and end as simplified.
    for (const char* traditional : {"zh-tw", "zh-hk", "zh-mo", "zh-hant"}) {
        if (c.rfind(traditional, 0) == 0) return kTraditional;
    }
    return kSimplified;
}

int QYDeviceLanguageSource::languageChoice() {
    return choiceForLanguageCode(engine::Application::currentLanguageCode());
}

std::string QYDeviceLanguageSource::preferredLanguage() { return engine::Application::currentLanguageCode(); }

namespace interior {

bool resourceExists(const std::string& name) {
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string full = files.fullPath(name);
    return !full.empty() && files.exists(full);
}

QYLocalizationFile::~QYLocalizationFile() {
    if (m_dict) m_dict->release();
}

bool QYLocalizationFile::LoadFile(const std::string& path) {
    engine::Dictionary* dict = engine::plist::readDictionary(path);
    if (m_dict) {
        m_dict->release();
        m_dict = nullptr;
    }
    if (dict == nullptr) return false;
    m_dict = dict;  // the reader's one reference becomes the table's
    return true;
}

std::string QYLocalizationFile::localizedStringForKey(const std::string& key, const std::string& defaultValue) const {
    if (m_dict == nullptr) return defaultValue;
    // A value that is not a text (a nested dictionary or array) counts as missing.
    auto* text = dynamic_cast<engine::String*>(m_dict->get(key));
    return text ? text->str() : defaultValue;
}

QYLocalizationFileManager::QYLocalizationFileManager() : m_tables(new engine::Dictionary()) {}

QYLocalizationFileManager::~QYLocalizationFileManager() { m_tables->release(); }

QYLanguageSource& QYLocalizationFileManager::language() {
    return m_source ? *m_source : static_cast<QYLanguageSource&>(m_device_source);
}

// The raw pointer is used at later lookups, so the source must stay alive until it is replaced.
// Tables already cached are not reloaded.
void QYLocalizationFileManager::setLanguageSource(QYLanguageSource* source) { m_source = source; }

void QYLocalizationFileManager::resetForTests() { m_tables->clear(); }

std::string QYLocalizationFileManager::localizedStringForKey(const std::string& key, const std::string& defaultValue,
                                                             const std::string& table) {
    // Mapped before the cache is asked, so "" and "Localizable" share one entry.
    const std::string name = table.empty() ? "Localizable" : table;
    auto* file = dynamic_cast<QYLocalizationFile*>(m_tables->get(name));
    if (file == nullptr) {
        file = LoadLocalizationFile(name);
        // Nothing is cached, so the next lookup looks for the table again.
        if (file == nullptr) return "";
        // The cache's own reference keeps the table alive once the release pool drops the
        // loader's.
        m_tables->set(name, file);
    }
    return file->localizedStringForKey(key, defaultValue);
}

QYLocalizationFile* QYLocalizationFileManager::LoadLocalizationFile(const std::string& table) {
    const std::string cn = table + "_cn.plist";
    const std::string tw = table + "_tw.plist";
    std::string chosen;
    const int choice = language().languageChoice();
    if (choice == kSimplified) {
        if (resourceExists(cn)) chosen = cn;
    } else if (choice == kTraditional) {
        if (resourceExists(tw)) {
            chosen = tw;
        } else if (resourceExists(cn)) {
            // Traditional Chinese falls back to the simplified table before English; a simplified
            // choice has no such step to the traditional one.
            chosen = cn;
        }
    } else {
        const std::string preferred = language().preferredLanguage();
        // An exact, case-sensitive match: "zh-Hans" would go on to the English table. With the
        // device source, Chinese codes have already been turned into choice 2 or 3 above.
        if (preferred == "zh-CN") {
            engine::log("prefer zhs");
            if (resourceExists(cn)) chosen = cn;
        } else if (preferred == "zh-TW") {
            if (resourceExists(tw)) {
                chosen = tw;
            } else if (resourceExists(cn)) {
                chosen = cn;
            }
        }
    }
    // Shared fallback for every choice: with choice 2 and no main_cn.plist, "main" tries
    // main_en.plist and then main.plist.
    if (chosen.empty()) {
        const std::string en = table + "_en.plist";
        const std::string plain = table + ".plist";
        if (resourceExists(en)) {
            chosen = en;
        } else if (resourceExists(plain)) {
            chosen = plain;
        } else {
            engine::log("missing %s!", plain.c_str());
            return nullptr;
        }
    }

    auto* file = new QYLocalizationFile();
    if (!file->LoadFile(engine::FileUtils::shared().fullPath(chosen))) {
        file->release();
        return nullptr;
    }
    // Whoever wants to keep the table past the pool's next release has to retain it, as the cache
    // does.
    file->autorelease();
    return file;
}

std::string QYLocalizationFileManager::LocalizedImageByName(const std::string& fileName) {
    // Split at the last dot: "icons/btn.v2.png" becomes base "icons/btn.v2" and extension "png".
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return LocalizedImageSuffix(fileName, "");
    return LocalizedImageSuffix(fileName.substr(0, dot), fileName.substr(dot + 1));
}

std::string QYLocalizationFileManager::LocalizedImageSuffix(const std::string& base, const std::string& ext) {
    const std::string cn = base + "_cn." + ext;
    const std::string tw = base + "_tw." + ext;
    const std::string en = base + "_en." + ext;
    const std::string plain = base + "." + ext;

    std::string first;
    const int choice = language().languageChoice();
    if (choice == kSimplified) {
        first = cn;
    } else if (choice == kTraditional) {
        first = tw;
    } else {
        const std::string preferred = language().preferredLanguage();
        if (preferred == "zh-CN") {
            first = cn;
        } else if (preferred == "zh-TW") {
            first = tw;
        } else if (preferred == "ja") {
            // Japanese has a variant for resource names only; string tables go to the English
            // file.
            first = base + "_jp." + ext;
        } else {
            first = en;
        }
    }
    if (resourceExists(first)) return first;
    if (first == tw && resourceExists(cn)) return cn;
    // The plain name goes before the English one here, the reverse of the order for string tables.
    if (resourceExists(plain)) return plain;
    if (resourceExists(en)) return en;
    // Reached when no candidate exists, so the result may name a missing file and callers have to
    // test it.
    return cn;
}

}  // namespace interior
