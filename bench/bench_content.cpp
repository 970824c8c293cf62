// Opening the content copies and loading every stage record of a generated content set of 2,000
// stages, against the sqlite3 command line reading the same table from the same copy in the same
// run. The "ratio" counter of BM_LoadOverSqlite3CommandLine is our time over the command line's;
// the target is at most 1.5. BM_StagePictureChecks times the one existence check per stage that
// the load makes for its question picture, which the command line has no part of.

#include "DorlumeContentCopy.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Values.h"
#include "util/QYLocalizationFileManager.h"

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
struct ContentSet {
    std::string root;
    std::string package;
    std::string writable;
    std::string stageCopy;  // the stage-record copy the app opens
    bool ok = false;

    ContentSet() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench-content-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) return;
        root = pattern + "/";
        package = root + "package/";
        writable = root + "writable/";
        std::filesystem::create_directories(package + "audio");
        std::filesystem::create_directories(package + "data/imags");
        std::filesystem::create_directories(writable);
        for (int id = 1; id <= kStages; ++id)
            std::ofstream(package + "data/imags/question" + std::to_string(id) + ".png") << "png";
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
    ~ContentSet() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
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
    static ContentSet* set = new ContentSet;  // lives until exit, so its files stay for every run
    return *set;
}

// One launch's content road after the first: open both copies, load every stage record.
int openAndLoad() {
    DorlumeExplainDb explain;
    DorlumeOriginDb origin;
    auto stages = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    origin.load(stages.get());
    return stages->count();
}

// The sqlite3 command line reading every stage row from the same copy, its output discarded.
bool commandLineRead(const std::string& path) {
    static const std::string sql = "select id, level, pngname, key1, key2, key3, isvalid from name";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(path.c_str()),
                          const_cast<char*>(sql.c_str()), nullptr};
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

void BM_OpenCopiesAndLoadStages(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    for (auto _ : state) {
        benchmark::DoNotOptimize(openAndLoad());
        log.tick();
    }
    state.counters["stages"] = kStages;
}
BENCHMARK(BM_OpenCopiesAndLoadStages)->Unit(benchmark::kMillisecond);

void BM_StagePictureChecks(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    std::vector<engine::RefPtr<QYDrawStageInfo>> records;
    for (int id = 1; id <= kStages; ++id) {
        records.push_back(engine::RefPtr<QYDrawStageInfo>::adopt(new QYDrawStageInfo()));
        records.back()->setid(id);
    }
    for (auto _ : state)
        for (const auto& record : records) benchmark::DoNotOptimize(record->existpng());
}
BENCHMARK(BM_StagePictureChecks)->Unit(benchmark::kMillisecond);

void BM_Sqlite3CommandLine(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state)
        if (!commandLineRead(content().stageCopy)) state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_Sqlite3CommandLine)->Unit(benchmark::kMillisecond);

// Both interleaved in one run, so drift of the machine affects them alike.
void BM_LoadOverSqlite3CommandLine(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    Clock::duration ours{0}, commandLine{0};
    for (auto _ : state) {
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
    const double cli = std::chrono::duration<double>(commandLine).count();
    state.counters["ratio"] = cli > 0 ? std::chrono::duration<double>(ours).count() / cli : 0;
}
BENCHMARK(BM_LoadOverSqlite3CommandLine)->Unit(benchmark::kMillisecond);

}  // namespace
