/*
 * Keeps stage ids and idioms in an SQLite table under a running number. The number comes from a
 * static maximum that opening sets to 0, loading raises and adding increments, so all objects of
 * the class share it.
 */
#include "DorlumeStageDb.h"

#include "DorlumeStageInfo.h"
#include "engine/FileUtils.h"
#include "engine/Values.h"
#include "util/CUtils.h"

int DorlumeStageDb::m_max_stageid = 0;

namespace {

int loadRow(void* arg, int argc, char** argv, char** /*names*/) {
    if (argc < 2) return 0;
    auto* array = static_cast<engine::Array*>(arg);
    // A NULL idiom becomes empty text, and the id goes through CUtils::toInt because SQLite hands
    // each column over as text.
    auto* info = new DorlumeStageInfo(CUtils::toInt(argv[0]), argv[1] != nullptr ? argv[1] : "");
    // Rows come in order of the running number, not of duid, so the largest duid has to be
    // searched for: 5, 40, 12 leaves 40.
    if (info->m_duid > DorlumeStageDb::m_max_stageid) DorlumeStageDb::m_max_stageid = info->m_duid;
    array->add(info);
    info->release();
    return 0;
}

}  // namespace

DorlumeStageDb::DorlumeStageDb() { openPath(engine::FileUtils::shared().writablePath() + "stage.mp3"); }

DorlumeStageDb::DorlumeStageDb(const std::string& path) { openPath(path); }

void DorlumeStageDb::openPath(const std::string& path) {
    m_tbname = "stage";
    // Done before any row is read, so that a maximum from another database does not carry over
    // into this one.
    m_max_stageid = 0;
    opendb(path);
    create_table();
}

bool DorlumeStageDb::create_table() {
    return exec("CREATE TABLE IF NOT EXISTS stage (id int(11) NOT NULL PRIMARY KEY, duid int(11), "
                "duname varchar(200), isvalid int(11))");
}

bool DorlumeStageDb::is_exist_dorlume_byid(int duid) {
    int count = 0;
    exec_bound("select count(*) from stage where duid = ?", {duid}, callback_count, &count);
    return count > 0;
}

bool DorlumeStageDb::is_exist_dorlume(const std::string& idiom) {
    int count = 0;
    exec_bound("select count(*) from stage where duname = ?", {idiom}, callback_count, &count);
    return count > 0;
}

bool DorlumeStageDb::load(engine::Array* array) {
    if (array == nullptr) return false;
    exec("select duid, duname from stage order by id", loadRow, array);
    return array->count() > 0;
}

bool DorlumeStageDb::addDorlume(QYDrawStageInfo* info) {
    if (info == nullptr || info->getid() <= 0) return false;
    // Counted up before it is used: after a load whose largest duid was 40, the next row gets id
    // 41.
    ++m_max_stageid;
    ++m_insert_count;
    return exec_bound("insert or ignore into stage (id, duid, duname, isvalid) values (?, ?, ?, 1)",
                      {m_max_stageid, info->getid(), info->m_key1});
}

void DorlumeStageDb::trycommit() {
    if (m_insert_count <= 100) return;
    commit();
    m_insert_count = 0;
}
