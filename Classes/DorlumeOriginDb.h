#pragma once
// The stage-record database: table "name", one row per stage (id, difficulty class, idiom and
// decoy characters). The stage manager opens the current language's copy (default constructor)
// and loads every stage whose question picture exists; the content converter fills a database at
// a given path. Every statement that carries an id or a text binds it.

#include <string>
#include <vector>

#include "QYDrawStageInfo.h"
#include "util/sqlite_base.h"

namespace engine {
class Dictionary;
}

class DorlumeOriginDb : public sqlite_base {
public:
    // Opens the current language's copy for this app version, copying the assets first when it
    // is missing. A copy that cannot be made is not created empty: the object stays closed.
    DorlumeOriginDb();
    // Opens (or creates) the database at path: the converter's form.
    explicit DorlumeOriginDb(const std::string& path);

    bool create_table() override;

    bool is_exist_dorlume_byid(int id);
    bool load(engine::Dictionary* dict);  // sql_load(dict) > 0
    // Every row whose picture exists as a new QYDrawStageInfo in dict under its id (an int key);
    // the picture name is rebuilt from the id. The dictionary's count.
    int sql_load(engine::Dictionary* dict);
    // The records sql_load puts into an empty dictionary, in the dictionary's order: the order of
    // the rows, a row whose id an earlier row has replacing that record in its place.
    void load_records(std::vector<engine::RefPtr<QYDrawStageInfo>>& records);
    // False, with no statement, for a null record or an id below 1; else inserts the row,
    // replacing one of the same id.
    bool addDorlume(QYDrawStageInfo* info);
    void reCheckImageName() {}
    void trycommit();  // commit() after more than 100 inserts

private:
    void openPath(const std::string& path, bool create);

    int m_insert_count = 0;
};
