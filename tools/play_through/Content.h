#pragma once
// The stages of one language's content database in a play order: each stage's id, its idiom (the
// answer) and its other characters, from the table "name" of the built database
// (<package>/audio/orgin[_en|_tw|_cn].mp3), in the order of the ids of a stored play order
// ("passname.ini": ids, each followed by a comma).

#include <string>
#include <vector>

struct Stage {
    int id = 0;
    std::string idiom;                    // key1
    std::vector<std::string> answer;      // the idiom's characters (UTF-8, one code point each)
    std::vector<std::string> decoys;      // key2's characters that are not in the answer
};

class Content {
public:
    // The stages of database in the order of the ids in order; false (and a line on stderr) when
    // the database cannot be read, an id names no stage or the order leaves stages out.
    static bool load(const std::string& database, const std::string& orderFile, std::vector<Stage>* stages);

    // The UTF-8 code points of text.
    static std::vector<std::string> characters(const std::string& text);

    // The ids of a stored play order ("2,5,1,"); false for a file that cannot be read or a word
    // that is no id.
    static bool readOrder(const std::string& orderFile, std::vector<int>* ids);
};
