#pragma once
// One stage record: its id, its difficulty class, the idiom that is the answer and the extra
// characters mixed into the board as decoys. Made by the stage database (DorlumeOriginDb) and
// the content converter (File2DB), ordered by the stage manager and played by the game screen.

#include <string>

#include "engine/RefCounted.h"

class QYDrawStageInfo : public engine::RefCounted {
public:
    QYDrawStageInfo();
    explicit QYDrawStageInfo(int id);  // sets only the id; the picture name stays empty

    int getid() const { return m_id; }
    void setid(int id);  // also rebuilds the picture name "data/imags/question<id>.png"
    const std::string& getpngname() const { return m_pngname; }

    // Whether the picture resolves through the engine's search paths to an existing file.
    bool existpng() const;
    // Reads one converter source value "first text|level|key1[|key2...]"; with checkPicture a
    // missing picture gives false. key3 is left as it is.
    bool parse_data(const std::string& text, int id, bool checkPicture);

    // -1 easy and played first, 0 easy, 1 difficult, anything else hardest and played last.
    int m_level = 0;
    std::string m_key1;  // the idiom, the answer
    std::string m_key2;  // decoy characters
    std::string m_key3;  // more decoy characters, only from the database
    std::string m_first_text;  // field 0 of a source value; never stored or shown

private:
    std::string m_pngname;
    int m_id = 0;
};
