/*
 * Reads the master in one pass: the file is loaded whole, cut at newlines, then each line is cut
 * at tabs into a row. Nothing here throws on bad data; the first fault stops the reading and
 * leaves its text in the result. A caller therefore asserts that the result is ok before using the
 * rows, since rows read before a bad line stay in the list. The tests share one loaded copy.
 */
#pragma once
// The idiom master (tools/content/idioms.tsv) as the content tests read it: one row per stage,
// tab-separated, under a fixed header.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "util/CUtils.h"

namespace contenttest {

struct MasterRow {
    int id = 0;
    int level = 0;
    std::string idiom, pinyin, decoys, glossEn, explainZh, originZh, explainEn, originEn;
    std::string picture;  // the question picture's description
};

struct Master {
    bool ok = false;
    std::string error;
    std::vector<MasterRow> rows;  // in file order
};

inline std::string sourcePath(const std::string& relative) {
    return std::string(TOVARINE_SOURCE_DIR) + "/" + relative;
}

inline bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return true;
}

// A whole decimal number, nothing else; false otherwise.
inline bool parseDecimal(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // An overflowing number comes back from strtol as the limit of long, so the range check
    // refuses it before the cast to int can cut it.
    if (*end != '\0' || parsed < -1000000 || parsed > 1000000) return false;
    value = static_cast<int>(parsed);
    // strtol also takes leading spaces, a plus sign and leading zeros; writing the value back
    // refuses them, so "7" passes and "07" or "+7" does not.
    return std::to_string(value) == text;
}

inline Master readMaster(const std::string& path) {
    static const char* const kHeader =
        "id\tlevel\tidiom\tpinyin\tdecoys\tgloss_en\texplain_zh\torigin_zh\texplain_en\torigin_en\tpicture";
    Master master;
    std::string text;
    if (!readWholeFile(path, text)) {
        master.error = "cannot read " + path;
        return master;
    }
    std::vector<std::string> lines;
    CUtils::split_string(text, "\n", lines);
    if (lines.empty() || lines[0] != kHeader) {
        master.error = "the header is not: " + std::string(kHeader);
        return master;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f;
        CUtils::split_string(lines[i], "\t", f);
        MasterRow row;
        // The count is that of the header's columns and is tested first, so f[0] to f[10] exist
        // below.
        if (f.size() != 11 || !parseDecimal(f[0], row.id) || !parseDecimal(f[1], row.level)) {
            master.error = "malformed line " + std::to_string(i + 1) + ": " + lines[i];
            return master;
        }
        row.idiom = f[2];
        row.pinyin = f[3];
        row.decoys = f[4];
        row.glossEn = f[5];
        row.explainZh = f[6];
        row.originZh = f[7];
        row.explainEn = f[8];
        row.originEn = f[9];
        row.picture = f[10];
        master.rows.push_back(row);
    }
    master.ok = true;
    return master;
}

// Loaded once for the whole test program.
inline const Master& theMaster() {
    // Read on the first call; a failed read is kept too and not tried again.
    static const Master master = readMaster(sourcePath("tools/content/idioms.tsv"));
    return master;
}

}  // namespace contenttest
