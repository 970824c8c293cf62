#pragma once
// A package root and a writable directory in a fresh temporary directory, a fixed language for
// the localization's variant choice, and small helpers to write content sources and pictures and
// to read a database file as a peer would (through SQLite itself).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DorlumeContentCopy.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/FixedLanguage.h"
#include "util/QYLocalizationFileManager.h"

namespace gametest {

using Rows = std::vector<std::vector<std::string>>;

using testsupport::FixedLanguage;

// Every row of a query on the file at path, a NULL column as "<null>". The file is opened
// read-only and never created.
inline Rows query(const std::string& path, const std::string& sql) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << path;
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                row.push_back(text != nullptr ? reinterpret_cast<const char*>(text) : "<null>");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Runs statements on the file at path, creating it when missing.
inline void run(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// A property list of key to string, as the stage sources are written.
inline std::string stagePlist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) xml += "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
    return xml + "</dict>\n</plist>\n";
}

class ContentTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    FixedLanguage language;
    std::string package;   // the package root, ending in "/"
    std::string writable;  // the writable directory, ending in "/"

    void SetUp() override {
        package = dir.mkdir("package") + "/";
        writable = dir.mkdir("writable") + "/";
        engine::FileUtils::shared().setPackageRoot(package);
        engine::FileUtils::shared().setWritablePath(writable);
        localization()->setLanguageSource(&language);
    }
    void TearDown() override {
        localization()->setLanguageSource(nullptr);
        localization()->resetForTests();
        DorlumeContentCopy::setAppVersionForTests(nullptr);
        engine::FileUtils::shared().resetForTests();
    }

    static interior::QYLocalizationFileManager* localization() {
        return Singleton<interior::QYLocalizationFileManager>::Instance();
    }

    // A stand-in question picture in the package ("data/imags/question<id>.png").
    void writePicture(int id) const { dir.write("package/data/imags/question" + std::to_string(id) + ".png", "png"); }
    std::string writePackageFile(const std::string& rel, const std::string& bytes) const {
        return dir.write("package/" + rel, bytes);
    }
    // The files in the writable directory, sorted.
    std::vector<std::string> writableFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(writable))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace gametest
