/*
 * Joins a stored play order with the database's "name" table into a list of stages in playing
 * order. load reads the order first, then gathers the rows by id and takes each one out as the
 * order names it, so the two must match one to one. The same UTF-8 split serves the answer and the
 * decoys, which lets them be compared character by character. A failure prints a line on stderr
 * and returns false.
 */
#include "Content.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

std::vector<std::string> Content::characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0x41 is one byte, 0xC3 two, 0xE4 three, 0xF0 four. A
        // sequence broken off at the end of the text is cut to the bytes left.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

bool Content::readOrder(const std::string& orderFile, std::vector<int>* ids) {
    std::ifstream in(orderFile);
    if (!in) {
        std::fprintf(stderr, "play_through: cannot read the play order %s\n", orderFile.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string word;
    ids->clear();
    while (std::getline(text, word, ',')) {
        if (word.empty()) continue;
        // Nine digits at most keep stoi within int, as 999999999 is below 2147483647. A space or
        // line break counts as part of the word and makes it no id.
        if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9) {
            std::fprintf(stderr, "play_through: %s: \"%s\" is no stage id\n", orderFile.c_str(), word.c_str());
            return false;
        }
        ids->push_back(std::stoi(word));
    }
    return true;
}

bool Content::load(const std::string& database, const std::string& orderFile, std::vector<Stage>* stages) {
    std::vector<int> order;
    if (!readOrder(orderFile, &order)) return false;

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "play_through: cannot open %s: %s\n", database.c_str(), sqlite3_errmsg(db));
        // SQLite usually hands out a handle even when opening fails; it carries the message and
        // still has to be closed.
        sqlite3_close(db);
        return false;
    }
    std::map<int, Stage> byId;
    sqlite3_stmt* rows = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select id, key1, key2 from name", -1, &rows, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(rows) == SQLITE_ROW) {
        Stage stage;
        stage.id = sqlite3_column_int(rows, 0);
        const unsigned char* key1 = sqlite3_column_text(rows, 1);
        const unsigned char* key2 = sqlite3_column_text(rows, 2);
        // The column text belongs to the statement and lasts until the next step, so it is copied
        // here. An SQL NULL arrives as a null pointer and becomes an empty idiom.
        stage.idiom = key1 != nullptr ? reinterpret_cast<const char*>(key1) : "";
        stage.answer = characters(stage.idiom);
        for (const std::string& c : characters(key2 != nullptr ? reinterpret_cast<const char*>(key2) : ""))
            if (std::find(stage.answer.begin(), stage.answer.end(), c) == stage.answer.end()) stage.decoys.push_back(c);
        byId[stage.id] = stage;
    }
    // The message is read while the connection is open, and the statement is finalized before the
    // close, which refuses while a statement is alive.
    if (!ok) std::fprintf(stderr, "play_through: %s: %s\n", database.c_str(), sqlite3_errmsg(db));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    if (!ok) return false;

    stages->clear();
    for (int id : order) {
        auto it = byId.find(id);
        if (it == byId.end()) {
            std::fprintf(stderr, "play_through: the play order names stage %d, which %s does not hold\n", id,
                         database.c_str());
            return false;
        }
        stages->push_back(it->second);
        // With the stage erased, a second mention of its id fails the lookup above, and what
        // remains after the loop is what the order left out.
        byId.erase(it);
    }
    if (!byId.empty()) {
        std::fprintf(stderr, "play_through: the play order leaves out %zu stages of %s (stage %d first)\n",
                     byId.size(), database.c_str(), byId.begin()->first);
        return false;
    }
    return true;
}
