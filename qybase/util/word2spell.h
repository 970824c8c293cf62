#pragma once
// Pinyin syllables of GB2312 characters: a class-wide table of 396 rows, one per syllable, each
// with the signed GB2312 code of the first level-1 character read so (GB2312 orders its level-1
// characters by pinyin), and the lookup of a code's syllable. The table is built on first use
// by the spelling operations, or by GenTable(). Offered by the base library; nothing calls it.

#include <cstdint>
#include <string>
#include <vector>

class word2spell {
public:
    struct WORDINFO {
        int16_t code = 0;  // first byte x 256 + second byte, as a signed 16-bit number
        std::string spell;
    };

    word2spell() {}
    ~word2spell() {}

    static void GenTable();  // the 396 rows, in ascending code order
    static void clear();     // an empty table, not built
    // The syllable of a code: the last row whose code is not above it ("a" below the first row);
    // -9804 gives "qiu" and -6992 "hu". The table must have been built.
    static void Output(std::string& out, int16_t code);
    // Build the table when it is not built yet, then append the in text's bytes unchanged.
    static void GetAllSpell(std::string& out, const std::string& in);
    static void GetHeadSpell(std::string& out, const std::string& in);

    static std::vector<WORDINFO> m_Table;
    static bool m_bInit;

private:
    static void buildOnce();
};
