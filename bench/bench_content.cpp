// Opening the content copies and loading every stage record of a generated content set of 2,000
// stages, against the sqlite3 command line reading the same table from the same copy in the same
// run. The "ratio" counter of BM_LoadOverSqlite3CommandLine is our time over the command line's;
// the target is at most 1.5.
//
// What each figure holds (every file is in the page cache after the first round, for both):
// - our load: opening the explanation and stage-record copies (with the check that they exist),
//   reading every row, one picture check per stage, the records in a dictionary, and freeing it
//   all again. In-process: no process start-up. "launch" empties the engine's resolved-path cache
//   first, as at a launch; "reload" keeps it from the round before.
// - sqlite3: starting the command line (exec, dynamic loading), opening the copy, reading every
//   row and printing it to /dev/null, exiting, as timed by the parent from spawn to wait.
// - BM_Sqlite3CommandLine/0: the same command line opening the same copy for "select 1": its
//   start-up, schema read and exit without the rows; the difference to /1 is its row reading.
// BM_StagePictureChecks times the picture checks alone, which the command line has no part of.

#include "DorlumeContentCopy.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Values.h"
#include "util/QYLocalizationFileManager.h"

#include "ScratchPackage.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStages = 2000;

class SimplifiedChinese : public QYLanguageSource {
public:
    int languageChoice() override { return 2; }
    std::string preferredLanguage() override { return "zh-CN"; }
};

// The generated content set: a package root with the eight asset databases and a picture per
// stage, a writable directory holding this version's copies after the first launch.
struct ContentSet : ScratchPackage {
    std::string stageCopy;  // the stage-record copy the app opens
    bool ok = false;

    ContentSet() : ScratchPackage("bench-content", kStages) {
        if (!made) return;
        for (const char* variant : {"", "_cn", "_tw", "_en"}) {
            if (!writeStages(package + "audio/orgin" + variant + ".mp3")) return;
            if (!writeExplanations(package + "audio/explain" + variant + ".mp3")) return;
        }

        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(package);
        files.setWritablePath(writable);
        files.addSearchPath("res");
        files.addSearchPath("data/imags");
        static SimplifiedChinese language;
        Singleton<interior::QYLocalizationFileManager>::Instance()->setLanguageSource(&language);
        DorlumeContentCopy::setAppVersionForTests("1.0");
        stageCopy = writable + "orgin_1.0_cn.mp3";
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

    // The tables are made by the database classes; the rows go in one transaction.
    static bool fill(const std::string& path, const char* sql, int (*bind)(sqlite3_stmt*, int)) {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* stmt = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
        for (int id = 1; ok && id <= kStages; ++id) {
            ok = bind(stmt, id) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
    static bool writeStages(const std::string& path) {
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
    static bool writeExplanations(const std::string& path) {
        { DorlumeExplainDb create(path); }
        return fill(path, "insert into explain values (?, ?, ?)", [](sqlite3_stmt* s, int id) {
            const std::string key = idiom(id), text(240, 'e'), origin(360, 'o');
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            return sqlite3_bind_text(s, 3, origin.c_str(), -1, SQLITE_TRANSIENT);
        });
    }
};

ContentSet& content() {
    // Lives until exit, so its files stay for every run; they are removed at exit.
    static ContentSet* set = [] {
        auto* made = new ContentSet;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(content().root, ec);
        });
        return made;
    }();
    return *set;
}

// As at a launch: no picture name has been resolved yet.
void forgetResolvedPaths() {
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setPackageRoot(files.packageRoot());
}

// One launch's content road after the first: open both copies, load every stage record.
int openAndLoad() {
    DorlumeExplainDb explain;
    DorlumeOriginDb origin;
    auto stages = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    origin.load(stages.get());
    return stages->count();
}

const char kReadRows[] = "select id, level, pngname, key1, key2, key3, isvalid from name";
const char kReadNoRows[] = "select 1";

// The sqlite3 command line running sql on the same copy, its output discarded.
bool commandLineRead(const std::string& path, const char* sql = kReadRows) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(path.c_str()),
                          const_cast<char*>(sql), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The content step logs a few lines per launch; they go to a quiet capture, emptied as it fills.
struct QuietLog {
    engine::LogCapture capture{true};
    int launches = 0;
    void tick() {
        if (++launches % 64 == 0) capture.clear();
    }
};

bool ready(benchmark::State& state) {
    if (!content().ok) {
        state.SkipWithError("cannot generate the content set");
        return false;
    }
    QuietLog log;
    if (openAndLoad() != kStages) {  // the first launch makes the copies
        state.SkipWithError("the stage records did not load");
        return false;
    }
    return true;
}

enum Paths { kReload = 0, kLaunch = 1 };

const char* pathsLabel(const benchmark::State& state) {
    return state.range(0) == kLaunch ? "launch: resolved-path cache empty" : "reload: resolved-path cache warm";
}

void BM_OpenCopiesAndLoadStages(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    for (auto _ : state) {
        if (state.range(0) == kLaunch) {
            state.PauseTiming();
            forgetResolvedPaths();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(openAndLoad());
        log.tick();
    }
    state.counters["stages"] = kStages;
    state.SetLabel(pathsLabel(state));
}
BENCHMARK(BM_OpenCopiesAndLoadStages)->Arg(kLaunch)->Arg(kReload)->Unit(benchmark::kMillisecond);

// The 2,000 picture checks alone, paths already resolved: one stat per picture, or one read of
// the picture folder for all of them as the load does.
void BM_StagePictureChecks(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    std::vector<engine::RefPtr<QYDrawStageInfo>> records;
    for (int id = 1; id <= kStages; ++id) {
        records.push_back(engine::RefPtr<QYDrawStageInfo>::adopt(new QYDrawStageInfo()));
        records.back()->setid(id);
    }
    const bool listing = state.range(0) == 1;
    for (auto _ : state) {
        std::unique_ptr<engine::FileUtils::ListingScope> scope;
        if (listing) scope = std::make_unique<engine::FileUtils::ListingScope>();
        for (const auto& record : records) benchmark::DoNotOptimize(record->existpng());
    }
    state.SetLabel(listing ? "one folder read for all" : "one stat per picture");
}
BENCHMARK(BM_StagePictureChecks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Wall time from spawn to wait; the CPU column is this process's only.
void BM_Sqlite3CommandLine(benchmark::State& state) {
    if (!ready(state)) return;
    const bool rows = state.range(0) == 1;
    for (auto _ : state)
        if (!commandLineRead(content().stageCopy, rows ? kReadRows : kReadNoRows))
            state.SkipWithError("sqlite3 failed");
    state.SetLabel(rows ? "start-up, every row, exit" : "start-up and schema only (select 1), exit");
}
BENCHMARK(BM_Sqlite3CommandLine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ours and the command line interleaved in one run, so drift of the machine affects them alike.
// The counters are per round, in milliseconds. Each of our loads here follows a process spawn
// and runs slower than in BM_OpenCopiesAndLoadStages, so this ratio is the stricter one.
void BM_LoadOverSqlite3CommandLine(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    Clock::duration ours{0}, commandLine{0};
    for (auto _ : state) {
        if (state.range(0) == kLaunch) forgetResolvedPaths();
        auto t0 = Clock::now();
        int loaded = openAndLoad();
        auto t1 = Clock::now();
        bool read = commandLineRead(content().stageCopy);
        auto t2 = Clock::now();
        if (loaded != kStages || !read) state.SkipWithError("load or sqlite3 failed");
        log.tick();
        ours += t1 - t0;
        commandLine += t2 - t1;
    }
    auto ms = [&](Clock::duration d) {
        return state.iterations() ? std::chrono::duration<double, std::milli>(d).count() / state.iterations() : 0;
    };
    state.counters["ours_ms"] = ms(ours);
    state.counters["sqlite3_ms"] = ms(commandLine);
    state.counters["ratio"] = commandLine.count() > 0 ? ms(ours) / ms(commandLine) : 0;
    state.SetLabel(pathsLabel(state));
}
BENCHMARK(BM_LoadOverSqlite3CommandLine)->Arg(kLaunch)->Arg(kReload)->Unit(benchmark::kMillisecond);

}  // namespace
