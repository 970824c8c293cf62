#pragma once
// The "stage" table in the writable file "stage.mp3": stage ids with their idioms under a running
// number. The stage manager only opens and closes it; nothing fills or reads it in the game.

#include <string>

#include "QYDrawStageInfo.h"
#include "util/sqlite_base.h"

namespace engine {
class Array;
}

class DorlumeStageDb : public sqlite_base {
public:
    DorlumeStageDb();                               // opens, or creates, <writable>/stage.mp3
    explicit DorlumeStageDb(const std::string& path);

    bool create_table() override;

    bool is_exist_dorlume_byid(int duid);
    bool is_exist_dorlume(const std::string& idiom);
    // Appends every row, in id order, as a DorlumeStageInfo and raises m_max_stageid to the
    // largest duid; true when the array then holds an entry.
    bool load(engine::Array* array);
    // False for a null record or an id below 1; else the next running number becomes the row's
    // id (an existing row of that id is kept) with the record's id and idiom.
    bool addDorlume(QYDrawStageInfo* info);
    void trycommit();  // commit() after more than 100 inserts

    static int m_max_stageid;  // reset to 0 by every constructor

private:
    void openPath(const std::string& path);

    int m_insert_count = 0;
};
