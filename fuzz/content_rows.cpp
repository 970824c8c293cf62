// Rows of the content databases (stage records, explanations, the stage table), as the stage
// manager reads them: each column of each row of any SQLite type and value, then every table
// loaded through its reader and the explanations looked up by the idioms read. Also one line of
// the content sources as the converter splits it.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <vector>

#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "DorlumeStageDb.h"
#include "FuzzEnvironment.h"
#include "QYDrawStageInfo.h"
#include "engine/Values.h"

namespace {

// One column value of any storage class.
void bindAny(FuzzedDataProvider& in, sqlite3_stmt* statement, int column) {
    // Once the input is used up, FuzzedDataProvider returns the low end of a range, here 0, so
    // every column still to be bound becomes null.
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: sqlite3_bind_null(statement, column); break;
        case 1: sqlite3_bind_int64(statement, column, in.ConsumeIntegral<sqlite3_int64>()); break;
        case 2: sqlite3_bind_double(statement, column, in.ConsumeFloatingPoint<double>()); break;
        case 3: {
            std::string text = in.ConsumeRandomLengthString(64);
            // SQLITE_TRANSIENT has SQLite copy the bytes during the call, since the string dies
            // with this case, before the row is stepped. The length is passed because the text may
            // hold NUL bytes.
            sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            std::string blob = in.ConsumeRandomLengthString(64);
            sqlite3_bind_blob(statement, column, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// The sql must hold as many placeholders as columns says, numbered from 1. A failed open or
// prepare adds no rows and goes unreported.
void insertRows(FuzzedDataProvider& in, const std::string& path, const char* sql, int columns) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        int rows = in.ConsumeIntegralInRange(0, 8);
        for (int row = 0; row < rows; ++row) {
            for (int column = 1; column <= columns; ++column) bindAny(in, statement, column);
            sqlite3_step(statement);  // a row whose key repeats is refused, as the file would hold it
            // Reset readies the statement for the next row. It keeps the old bindings, but the
            // column loop replaces each of them.
            sqlite3_reset(statement);
        }
    }
    // Finalize comes first, as sqlite3_close refuses a connection with live statements. After a
    // failed prepare the pointer is null, which finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

void writePictures(fuzzsupport::Environment& environment) {
    // A static initializer runs once per process, so later inputs neither rewrite the pictures nor
    // add the search path again.
    static bool written = [&environment] {
        std::string picture = testsupport::readAll(TOVARINE_SOURCE_DIR "/tests/fixtures/pictures/one_1x1.png");
        for (int id : {0, 1, 2, 3, 7, -1}) environment.writeFile("data/imags/question" + std::to_string(id) + ".png", picture);
        engine::FileUtils::shared().addSearchPath(environment.writable());
        return true;
    }();
    (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    writePictures(environment);
    FuzzedDataProvider in(data, size);
    const std::string origin = environment.writable() + "orgin.db";
    const std::string explain = environment.writable() + "explain.db";
    const std::string stage = environment.writable() + "stage.db";
    // The previous input's files go first, so its rows cannot show up in this one. Each database
    // object below is gone again before insertRows opens the same path.
    for (const std::string& path : {origin, explain, stage}) ::unlink(path.c_str());
    { DorlumeOriginDb made(origin); }
    { DorlumeExplainDb made(explain); }
    { DorlumeStageDb made(stage); }
    insertRows(in, origin, "insert into name (id, level, pngname, key1, key2, key3, isvalid) values (?, ?, ?, ?, ?, ?, ?)", 7);
    insertRows(in, explain, "insert into explain (duname, expain, dufrom) values (?, ?, ?)", 3);
    insertRows(in, stage, "insert into stage (id, duid, duname, isvalid) values (?, ?, ?, ?)", 4);

    // Gathers the first key of each stage record and the key of each explanation. Both later
    // databases are asked for all of them, so a lookup can name an idiom that its own table lacks.
    std::vector<std::string> idioms;
    {
        DorlumeOriginDb db(origin);
        auto* stages = new engine::Dictionary;
        db.sql_load(stages);
        for (const engine::Dictionary::Entry& entry : stages->entries()) {
            auto* info = static_cast<QYDrawStageInfo*>(entry.value.get());
            // The idiom is copied out here because info belongs to the dictionary and is not used
            // after the release below.
            idioms.push_back(info->m_key1);
            db.is_exist_dorlume_byid(info->getid());
        }
        stages->release();
    }
    {
        DorlumeExplainDb db(explain);
        auto* explanations = new engine::Dictionary;
        db.sql_load(explanations);
        for (const engine::Dictionary::Entry& entry : explanations->entries()) idioms.push_back(entry.textKey);
        explanations->release();
        // One info serves every lookup, and this loop does not clear it in between.
        auto* info = new DorlumeExplainInfo;
        for (const std::string& idiom : idioms) {
            db.getDorlumeExplain(idiom, info);
            db.is_exist_dorlume_key(idiom);
        }
        info->release();
    }
    {
        DorlumeStageDb db(stage);
        auto* list = new engine::Array;
        db.load(list);
        for (const std::string& idiom : idioms) db.is_exist_dorlume(idiom);
        list->release();
    }

    auto* source = new QYDrawStageInfo(1);
    // Drawn before the call below, because taking the remaining bytes empties the provider and the
    // order of argument evaluation is unspecified. The range also covers ids without a picture,
    // such as -2 and 4; an empty input gives -2.
    const int id = in.ConsumeIntegralInRange(-2, 9);
    source->parse_data(in.ConsumeRemainingBytesAsString(), id, true);
    source->release();
    environment.endInput();
    return 0;
}
