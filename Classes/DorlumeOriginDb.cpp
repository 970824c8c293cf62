/*
 * Turns the rows of table "name" into stage records and writes such records back. Loading runs
 * from load() through sql_load() to load_records(), which drops rows without a picture, settles
 * repeated ids and leaves a list that sql_load() files by id. Writing counts its inserts so that
 * trycommit() can commit in batches.
 */
#include "DorlumeOriginDb.h"

#include "DorlumeContentCopy.h"
#include "DorlumeStatement.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Values.h"

#include <algorithm>
#include <utility>

namespace {

// load_records() reads these columns by position (0, 1, 3, 4, 5), so a column added or moved here
// shifts its indexes.
const char kReadAll[] = "select id, level, pngname, key1, key2, key3, isvalid from name";

}  // namespace

DorlumeOriginDb::DorlumeOriginDb() {
    openPath(DorlumeContentCopy::prepare("orgin", DorlumeContentCopy::appVersion()), false);
}

DorlumeOriginDb::DorlumeOriginDb(const std::string& path) { openPath(path, true); }

void DorlumeOriginDb::openPath(const std::string& path, bool create) {
    m_tbname = "name";
    opendb(path, create);
    create_table();
}

bool DorlumeOriginDb::create_table() {
    return exec("CREATE TABLE IF NOT EXISTS name (id int(11) PRIMARY KEY, level int(11), pngname varchar(200), "
                "key1 varchar(40), key2 varchar(40), key3 varchar(40), isvalid int(11))");
}

bool DorlumeOriginDb::is_exist_dorlume_byid(int id) {
    // Stays 0 when the query fails, so a closed database answers that the id does not exist.
    int count = 0;
    exec_bound("select count(*) from name where id = ?", {id}, callback_count, &count);
    return count > 0;
}

bool DorlumeOriginDb::load(engine::Dictionary* dict) { return sql_load(dict) > 0; }

int DorlumeOriginDb::sql_load(engine::Dictionary* dict) {
    if (dict == nullptr) return 0;
    std::vector<engine::RefPtr<QYDrawStageInfo>> records;
    load_records(records);
    // Entries already in dict under other ids stay there and are part of the returned count.
    for (const auto& info : records) dict->set(info->getid(), info.get());
    return dict->count();
}

void DorlumeOriginDb::load_records(std::vector<engine::RefPtr<QYDrawStageInfo>>& records) {
    records.clear();
    {
        // Every row checks its picture: the picture folder is read once for all of them. The
        // columns are read straight from the statement; pngname and isvalid are not used.
        engine::FileUtils::ListingScope pictures;
        // Lives only inside this block, so the statement is finalized before the duplicates are
        // sorted out. On a closed database step() is false at once and the list stays empty.
        DorlumeStatement rows(m_db, kReadAll);
        while (rows.step()) {
            auto info = engine::RefPtr<QYDrawStageInfo>::adopt(new QYDrawStageInfo());
            info->setid(rows.columnInt(0));
            info->m_level = rows.columnInt(1);
            info->m_key1 = rows.columnText(3);
            info->m_key2 = rows.columnText(4);
            info->m_key3 = rows.columnText(5);
            if (info->existpng())
                records.push_back(std::move(info));
            else
                engine::log("eeeeerrrrrrrooooorrrr 图片不存在 %s(%d)", info->m_key1.c_str(), info->getid());
        }
    }

    // Rows of one id (ids are read as numbers, so '3', 3 and 3.5 are one id): the last one's
    // record stands in the first one's place.
    std::vector<std::pair<int, size_t>> byId;  // (id, place), sorted
    byId.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) byId.emplace_back(records[i]->getid(), i);
    // Pairs sort by id and then by place, so the places within one id ascend. Ids 7, 3, 7 become
    // (3,1), (7,0), (7,2): the record at place 2 moves to place 0, and the result is the later 7,
    // then 3.
    std::sort(byId.begin(), byId.end());
    bool repeated = false;
    for (size_t i = 1, first = 0; i < byId.size(); ++i) {
        // first stays at the start of a run of equal ids, so a third record overwrites the second
        // in the same place and the last one wins.
        if (byId[i].first != byId[first].first) {
            first = i;
            continue;
        }
        records[byId[first].second] = std::move(records[byId[i].second]);  // leaves an empty place
        repeated = true;
    }
    // Only moved-from places are null here, and remove_if keeps the order of the rest.
    if (repeated)
        records.erase(std::remove_if(records.begin(), records.end(), [](const auto& info) { return !info; }),
                      records.end());
}

bool DorlumeOriginDb::addDorlume(QYDrawStageInfo* info) {
    if (info == nullptr || info->getid() <= 0) return false;
    ++m_insert_count;
    // The six values must stand in the order of the six question marks; isvalid is written as a
    // constant 1.
    return exec_bound(
        "insert or replace into name (id, level, pngname, key1, key2, key3, isvalid) values (?, ?, ?, ?, ?, ?, 1)",
        {info->getid(), info->m_level, info->getpngname(), info->m_key1, info->m_key2, info->m_key3});
}

void DorlumeOriginDb::trycommit() {
    if (m_insert_count <= 100) return;
    commit();
    m_insert_count = 0;
}
