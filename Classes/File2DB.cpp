/*
 * Turns text sources into the two content databases. A stage source is read as a property list and
 * each value parsed into a record, while an explanation source is split into lines and fields;
 * both then go row by row through the add methods of the database classes. WriteAll runs the four
 * conversions, compares the two stage sets and only then copies the pictures.
 */
#include "File2DB.h"

#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Values.h"
#include "util/CUtils.h"
#include "util/OSUtils.h"
#include "util/QYFileManager.h"

#include <vector>

namespace {

// Idioms are stored without single quotes, so a lookup has to use the text without them too.
std::string withoutQuotes(const std::string& text) { return CUtils::replaceString(text, "'", ""); }

}  // namespace

QYDrawStageInfo* File2DB::parseDrawStageInfo(const std::string& text, int id) {
    auto* record = new QYDrawStageInfo(id);
    // The constructor sets the id alone; parse_data builds the picture name and, because of the
    // true, also refuses a record whose picture is missing.
    if (!record->parse_data(text, id, true)) {
        engine::log("what happen can't parse data=%s", text.c_str());
        record->release();
        return nullptr;
    }
    if (record->m_key1.empty()) {
        record->release();
        return nullptr;
    }
    return record;
}

bool File2DB::BaseInfoFile2DB(const std::string& dbPath, const std::string& sourcePath, engine::Dictionary* dict) {
    DorlumeOriginDb db(dbPath);
    if (!db.isOpen()) return false;
    auto source = engine::RefPtr<engine::Dictionary>::adopt(engine::plist::readDictionary(sourcePath));
    if (!source) return false;
    db.clear();

    for (const engine::Dictionary::Entry& entry : source->entries()) {
        // A value that is not a string gives null and is read as empty text, which has too few
        // fields to parse, so the entry is logged and skipped.
        const auto* value = dynamic_cast<const engine::String*>(entry.value.get());
        const std::string data = CUtils::deleteGoogleRubbishChar(value != nullptr ? value->c_str() : "");
        const int id = CUtils::toInt(entry.textKey);
        auto record = engine::RefPtr<QYDrawStageInfo>::adopt(parseDrawStageInfo(data, id));
        if (!record) {
            engine::log("what happen can't parse data key=%s data=%s", entry.textKey.c_str(), data.c_str());
            continue;
        }
        // The row is written before the repeat check below, so when a repeated id stops the run,
        // the table already holds the later record.
        db.addDorlume(record.get());
        // Without a dictionary there is no check for repeats, and the later row simply replaces
        // the earlier one.
        if (dict == nullptr) continue;
        if (dict->get(id) != nullptr) {
            engine::log("dumplcate id = %d", id);
            return false;
        }
        dict->set(id, record.get());
    }
    return true;
}

bool File2DB::ExplainInfoFile2DB(const std::string& dbPath, const std::string& sourcePath) {
    DorlumeExplainDb db(dbPath);
    if (!db.isOpen()) return false;
    engine::log("QYStageManager filename = %s", sourcePath.c_str());
    // The source is read before the table is emptied, so an unreadable one loses nothing.
    std::string text;
    if (!QYFileManager::Instance()->load_file(text, sourcePath)) return false;
    db.clear();

    std::vector<std::string> lines;
    CUtils::split_string(text, "\n", lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = CUtils::deleteGoogleRubbishChar(lines[i].c_str());
        CUtils::trim_str(line);
        std::vector<std::string> fields;
        CUtils::split_string(line, "||", fields);
        // A blank line or one without "||" is skipped without stopping the conversion; a third
        // field is optional and the origin is then empty.
        if (fields.size() < 2) {
            engine::log("%d error File2DB::ExplainInfoFile2DB [%s]\n", static_cast<int>(i), line.c_str());
            continue;
        }
        // This record lives on the stack, which works because addDorlumeExplain only reads it and
        // keeps no reference.
        DorlumeExplainInfo info(withoutQuotes(fields[1]), fields.size() > 2 ? withoutQuotes(fields[2]) : "");
        db.addDorlumeExplain(withoutQuotes(fields[0]), &info);
        engine::log("%d succ File2DB::ExplainInfoFile2DB [%s]\n", static_cast<int>(i), line.c_str());
    }
    return true;
}

bool File2DB::WriteAll() {
    engine::log("File2DB::WriteAll");
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string data = OSUtils::getUserDataDirectory();
    const std::string writable = files.writablePath();

    // A conversion that fails makes the whole run fail: its output is not usable.
    if (!ExplainInfoFile2DB(data + "explain_parse_cn.mp3", files.fullPath("audio/jieshi_cn.plist"))) return false;
    // Despite the plist name, the explanation sources are read as plain lines; only the stage
    // sources below go through the property-list reader.
    if (!ExplainInfoFile2DB(data + "explain_parse.mp3", files.fullPath("audio/jieshi.plist"))) return false;

    auto chinese = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    auto fallback = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    if (!BaseInfoFile2DB(data + "orgin_parse_cn.mp3", files.fullPath("audio/dorlume_cn.plist"), chinese.get()))
        return false;
    if (!BaseInfoFile2DB(data + "orgin_parse.mp3", files.fullPath("audio/dorlume.plist"), fallback.get()))
        return false;
    // Only the number of records is compared, not their ids.
    if (chinese->count() != fallback->count()) {
        engine::log("eeror dict not same");
        return false;
    }

    QYFileManager* fileManager = QYFileManager::Instance();
    for (const engine::Dictionary::Entry& entry : chinese->entries()) {
        // The cast holds because BaseInfoFile2DB puts nothing but stage records into this
        // dictionary. Record 7 is read from data/imags/question7.png and written as question7.png.
        const auto* record = static_cast<const QYDrawStageInfo*>(entry.value.get());
        std::string picture;
        fileManager->load_file(picture, files.fullPath(record->getpngname()));
        fileManager->save_file(picture, engine::format("%squestion%d.png", writable.c_str(), record->getid()));
    }
    return true;
}
