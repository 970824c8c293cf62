#pragma once
// A generated content set for the benchmarks: a scratch package root (ScratchPackage.h) whose
// eight content databases, the four language variants of "audio/orgin*.mp3" and
// "audio/explain*.mp3", hold `stages` stages, every one with its question picture and its
// explanation. Made over a shipped package root, the rest of that root (the screens' pictures,
// the settings and texts) is copied beside the generated content, so that the whole game runs on
// it; otherwise the root holds the content alone.

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "ScratchPackage.h"

struct ContentSet : ScratchPackage {
    int stages;
    bool ok = false;

    ContentSet(const char* name, int stageCount, const std::string& shippedRoot = "")
        : ScratchPackage(name, stageCount), stages(stageCount) {
        if (!made) return;
        if (!shippedRoot.empty() && !copyShipped(shippedRoot)) return;
        for (const char* variant : {"", "_cn", "_tw", "_en"}) {
            if (!writeStages(package + "audio/orgin" + variant + ".mp3")) return;
            if (!writeExplanations(package + "audio/explain" + variant + ".mp3")) return;
        }
        ok = true;
    }

    static std::string idiom(int id) {
        // Four CJK characters that differ per stage.
        std::string text;
        for (int i = 0; i < 4; ++i) {
            const int code = 0x4E00 + (id * 4 + i) % 0x5000;
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        return text;
    }

private:
    // Everything of the shipped root but its content databases and question pictures.
    bool copyShipped(const std::string& shippedRoot) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(shippedRoot, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "data") continue;
            if (name == "audio") {
                for (const fs::directory_entry& file : fs::directory_iterator(entry.path(), ec))
                    if (file.path().extension() != ".mp3")
                        fs::copy(file.path(), package + "audio/" + file.path().filename().string(), ec);
            } else {
                fs::copy(entry.path(), package + name, fs::copy_options::recursive, ec);
            }
            if (ec) return false;
        }
        return !ec;
    }

    // The tables are made by the database classes; the rows go in one transaction.
    bool fill(const std::string& path, const char* sql, int (*bind)(sqlite3_stmt*, int)) const {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* stmt = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
        for (int id = 1; ok && id <= stages; ++id) {
            ok = bind(stmt, id) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
    bool writeStages(const std::string& path) const {
        { DorlumeOriginDb create(path); }
        return fill(path, "insert into name values (?, ?, ?, ?, ?, '', 1)", [](sqlite3_stmt* s, int id) {
            const std::string picture = "data/imags/question" + std::to_string(id) + ".png";
            const std::string key1 = idiom(id), key2 = idiom(id + 7919);
            sqlite3_bind_int(s, 1, id);
            sqlite3_bind_int(s, 2, id % 4 - 1);
            sqlite3_bind_text(s, 3, picture.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, key1.c_str(), -1, SQLITE_TRANSIENT);
            return sqlite3_bind_text(s, 5, key2.c_str(), -1, SQLITE_TRANSIENT);
        });
    }
    bool writeExplanations(const std::string& path) const {
        { DorlumeExplainDb create(path); }
        return fill(path, "insert into explain values (?, ?, ?)", [](sqlite3_stmt* s, int id) {
            const std::string key = idiom(id), text(240, 'e'), origin(360, 'o');
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            return sqlite3_bind_text(s, 3, origin.c_str(), -1, SQLITE_TRANSIENT);
        });
    }
};
