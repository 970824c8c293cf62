#include "util/word2spell.h"

#include <cstddef>

#include "engine/Log.h"

namespace {

struct Row {
    int code;
    const char* spell;
};

const Row kRows[] = {
#include "util/word2spellTable.inc"
};

}  // namespace

std::vector<word2spell::WORDINFO> word2spell::m_Table;
bool word2spell::m_bInit = false;

void word2spell::GenTable() {
    m_Table.clear();
    m_Table.reserve(sizeof kRows / sizeof kRows[0]);
    for (const Row& row : kRows) {
        WORDINFO info;
        info.code = static_cast<int16_t>(row.code);
        info.spell = row.spell;
        m_Table.push_back(info);
    }
}

void word2spell::clear() {
    m_Table.clear();
    m_bInit = false;
}

void word2spell::Output(std::string& out, int16_t code) {
    // Two characters beyond level 1 have syllables of their own.
    if (code == -9804) {
        out = "qiu";
        return;
    }
    if (code == -6992) {
        out = "hu";
        return;
    }
    if (m_Table.empty()) {
        engine::log("word2spell::Output the table is not built");
        out.clear();
        return;
    }
    size_t low = 0;
    size_t high = m_Table.size() - 1;
    while (high - low >= 2) {
        size_t mid = (low + high) / 2;
        if (m_Table[mid].code < code) {
            low = mid;
        } else if (m_Table[mid].code > code) {
            high = mid;
        } else {
            out = m_Table[mid].spell;
            return;
        }
    }
    out = m_Table[high].code <= code ? m_Table[high].spell : m_Table[low].spell;
}

void word2spell::buildOnce() {
    if (m_bInit) return;
    GenTable();
    m_bInit = true;
}

void word2spell::GetAllSpell(std::string& out, const std::string& in) {
    buildOnce();
    out += in;
}

void word2spell::GetHeadSpell(std::string& out, const std::string& in) {
    buildOnce();
    out += in;
}
