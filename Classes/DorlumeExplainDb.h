#pragma once
// The explanation database: table "explain", one row per idiom with its explanation and origin.
// The stage manager opens the current language's copy (default constructor) and asks for an
// idiom's explanation for the level-pass box and the share chooser; the content converter fills
// a database at a given path. Every statement that carries an idiom or a text binds it.

#include <string>

#include "DorlumeExplainInfo.h"
#include "DorlumeStatement.h"
#include "util/sqlite_base.h"

namespace engine {
class Dictionary;
}

class DorlumeExplainDb : public sqlite_base {
public:
    // Opens the current language's copy for this app version, copying the assets first when it
    // is missing. A copy that cannot be made is not created empty: the object stays closed.
    DorlumeExplainDb();
    // Opens (or creates) the database at path: the converter's form.
    explicit DorlumeExplainDb(const std::string& path);

    bool create_table() override;

    bool is_exist_dorlume_key(const std::string& idiom);  // one KeyCheck for one idiom
    // Whether rows have given idioms, for many idioms in a row (the stage list checks every
    // stage's): the count statement is prepared once, and every check runs in one read
    // transaction, held until the object goes. A statement that fails is logged at every check
    // it fails. A null or closed database has no idiom.
    class KeyCheck {
    public:
        explicit KeyCheck(DorlumeExplainDb* db);
        ~KeyCheck();
        KeyCheck(const KeyCheck&) = delete;
        KeyCheck& operator=(const KeyCheck&) = delete;

        bool has(const std::string& idiom);

    private:
        sqlite3* m_db;
        bool m_in_transaction;
        DorlumeStatement m_count;
    };

    // Clears info's found flag; when the idiom has a row, its texts go into info and the flag
    // becomes true, else info's texts stay as they were. True whenever info is given.
    bool getDorlumeExplain(const std::string& idiom, DorlumeExplainInfo* info);
    bool load(engine::Dictionary* dict);  // sql_load(dict) > 0
    // Every row as a new DorlumeExplainInfo in dict under its idiom; the dictionary's count.
    int sql_load(engine::Dictionary* dict);
    // Inserts (idiom, explanation, origin), replacing a row of the same idiom.
    bool addDorlumeExplain(const std::string& idiom, DorlumeExplainInfo* info);
    void trycommit();  // commit() after more than 100 inserts

private:
    void openPath(const std::string& path, bool create);

    int m_insert_count = 0;
};
