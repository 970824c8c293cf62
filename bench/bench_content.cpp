// The whole stage-list step of a launch over a generated content set of 2,000 stages, every one
// with its picture and its explanation, and a saved play order naming them all: opening the three
// content databases (with the checks that the copies exist), reading every stage record, one
// picture check and one explanation check per stage, and the saved order restored. Beside it, in
// the same run, a floor: the same two copies opened through the SQLite C interface, the same
// queries (every stage record; the explanation count per idiom, prepared once, in one read
// transaction), the picture folder read once, the order file read and the records put in its
// order, into plain structs. The "ratio" counter of BM_StageListOverFloor is ours over the
// floor; the target is at most 1.3.
//
// Every file is in the page cache after the first round, for both. "launch" empties the engine's
// resolved-path cache first, as at a launch; "reload" keeps it from the round before. The stage
// list of the round before is freed outside the timed part, as a launch starts without one.
// BM_StagePictureChecks times the picture checks alone.

#include "DorlumeContentCopy.h"
#include "QYDrawStageInfo.h"
#include "QYStageManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "engine/Values.h"
#include "util/QYLocalizationFileManager.h"

#include "ContentSet.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// This thread's CPU time, user and system (the file reads and the folder read are system time):
// on a busy machine, time spent waiting for a processor stays out of both figures.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    static duration now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }
};

constexpr int kStages = 2000;

// The statements of the stage step, as the database classes run them.
const char kCreateExplain[] =
    "CREATE TABLE IF NOT EXISTS explain (duname int(20) PRIMARY KEY, expain varchar(2048), dufrom varchar(2048))";
const char kCreateName[] =
    "CREATE TABLE IF NOT EXISTS name (id int(11) PRIMARY KEY, level int(11), pngname varchar(200), "
    "key1 varchar(40), key2 varchar(40), key3 varchar(40), isvalid int(11))";
const char kCreateStage[] =
    "CREATE TABLE IF NOT EXISTS stage (id int(11) NOT NULL PRIMARY KEY, duid int(11), duname varchar(200), "
    "isvalid int(11))";
const char kReadRows[] = "select id, level, pngname, key1, key2, key3, isvalid from name";
const char kCountKey[] = "select count(*) from explain where duname = ?";

class SimplifiedChinese : public QYLanguageSource {
public:
    int languageChoice() override { return 2; }
    std::string preferredLanguage() override { return "zh-CN"; }
};

// The generated content set, set up as at a launch: a writable directory holding this
// version's copies after the first launch.
struct LaunchContent : ContentSet {
    std::string stageCopy;    // the files the app opens
    std::string explainCopy;
    std::string stageTable;
    std::string orderFile;

    LaunchContent() : ContentSet("bench-content", kStages) {
        if (!ok) return;
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(package);
        files.setWritablePath(writable);
        files.addSearchPath("res");
        files.addSearchPath("data/imags");
        static SimplifiedChinese language;
        Singleton<interior::QYLocalizationFileManager>::Instance()->setLanguageSource(&language);
        engine::StoredSettings::shared().resetForTests();
        DorlumeContentCopy::setAppVersionForTests("1.0");
        stageCopy = writable + "orgin_1.0_cn.mp3";
        explainCopy = writable + "explain_1.0_cn.mp3";
        stageTable = writable + "stage.mp3";
        orderFile = writable + "passname.ini";
    }
};

LaunchContent& content() {
    // Lives until exit, so its files stay for every run; they are removed at exit.
    static LaunchContent* set = [] {
        auto* made = new LaunchContent;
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

// glibc merges the small blocks freed before into its free lists at the next large request;
// made here, outside the timed parts, the merge of what the round before freed is not paid by
// whichever load happens to run next.
void settleFreedBlocks() {
    void* block = std::malloc(4096);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// A stage manager whose stage step can run again and again, each time as at a launch.
class LaunchedStageManager : public QYStageManager {
public:
    // Closes the databases and frees the list, as before the stage step of a launch.
    void unload() {
        closeDatabases();
        m_stage_list->clear();
        m_mix_words->clear();
    }
};

// The content step logs a few lines per launch; they go to a quiet capture, emptied as it fills.
struct QuietLog {
    engine::LogCapture capture{true};
    int launches = 0;
    void tick() {
        if (++launches % 64 == 0) capture.clear();
    }
};

// One manager for the run. Its first load is a first start: it makes the copies and writes the
// order file that every later load restores. Past the first levels, so a load saves nothing.
LaunchedStageManager* manager() {
    static LaunchedStageManager* loaded = [] {
        QuietLog log;
        auto* m = new LaunchedStageManager();
        m->load();
        m->m_max_open_stage = 100;
        return m;
    }();
    return loaded;
}

// Ours: the stage step of a launch; the number of stages in the list.
int stageStep(LaunchedStageManager* m) {
    m->initStageData();
    return m->m_total_stage_index;
}

struct FloorStage {
    int id = 0;
    int level = 0;
    std::string key1, key2, key3;
    bool explained = false;
};

// Opens the file and runs create on it, as each database class does when it opens.
sqlite3* openCopy(const std::string& path, const char* create) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, create, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The floor: the same statements and files through the C interfaces, into plain structs; the
// number of stages in the ordered list, or -1 when a step failed.
int floorStep() {
    const LaunchContent& set = content();
    sqlite3* explain = openCopy(set.explainCopy, kCreateExplain);
    sqlite3* origin = openCopy(set.stageCopy, kCreateName);
    sqlite3* stageTable = openCopy(set.stageTable, kCreateStage);

    std::unordered_set<std::string> pictures;
    if (DIR* folder = opendir((set.package + "data/imags").c_str())) {
        while (const dirent* entry = readdir(folder)) pictures.emplace(entry->d_name);
        closedir(folder);
    }
    std::vector<FloorStage> stages;
    sqlite3_stmt* stmt = nullptr;
    bool ok = explain != nullptr && origin != nullptr && stageTable != nullptr &&
              sqlite3_prepare_v2(origin, kReadRows, -1, &stmt, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
        FloorStage stage;
        stage.id = sqlite3_column_int(stmt, 0);
        if (pictures.count("question" + std::to_string(stage.id) + ".png") == 0) continue;
        stage.level = sqlite3_column_int(stmt, 1);
        stage.key1 = columnText(stmt, 3);
        stage.key2 = columnText(stmt, 4);
        stage.key3 = columnText(stmt, 5);
        stages.push_back(std::move(stage));
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;

    ok = ok && sqlite3_exec(explain, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(explain, kCountKey, -1, &stmt, nullptr) == SQLITE_OK;
    for (FloorStage& stage : stages) {
        if (!ok) break;
        sqlite3_bind_text(stmt, 1, stage.key1.data(), static_cast<int>(stage.key1.size()), SQLITE_STATIC);
        stage.explained = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (explain != nullptr) sqlite3_exec(explain, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(explain);
    sqlite3_close(origin);
    sqlite3_close(stageTable);

    std::unordered_map<int, FloorStage*> byId;
    for (FloorStage& stage : stages)
        if (stage.explained) byId.emplace(stage.id, &stage);
    std::string order;
    if (FILE* file = std::fopen(set.orderFile.c_str(), "rb")) {
        char buffer[16384];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) order.append(buffer, n);
        std::fclose(file);
    }
    std::vector<FloorStage*> list;
    for (const char* at = order.c_str(); *at != '\0';) {
        char* end = nullptr;
        const long id = std::strtol(at, &end, 10);
        auto found = byId.find(static_cast<int>(id));
        if (end != at && found != byId.end()) {
            list.push_back(found->second);
            byId.erase(found);
        }
        at = *end == ',' ? end + 1 : end + (*end != '\0');
    }
    return ok ? static_cast<int>(list.size()) : -1;
}

bool ready(benchmark::State& state) {
    if (!content().ok) {
        state.SkipWithError("cannot generate the content set");
        return false;
    }
    if (manager()->m_total_stage_index != kStages) {
        state.SkipWithError("the stages did not load");
        return false;
    }
    if (floorStep() != kStages) {
        state.SkipWithError("the floor did not load the stages");
        return false;
    }
    return true;
}

enum Paths { kReload = 0, kLaunch = 1 };

const char* pathsLabel(const benchmark::State& state) {
    return state.range(0) == kLaunch ? "launch: resolved-path cache empty" : "reload: resolved-path cache warm";
}

void BM_StageListLoad(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    LaunchedStageManager* m = manager();
    for (auto _ : state) {
        state.PauseTiming();
        m->unload();
        if (state.range(0) == kLaunch) forgetResolvedPaths();
        settleFreedBlocks();
        state.ResumeTiming();
        benchmark::DoNotOptimize(stageStep(m));
        log.tick();
    }
    state.counters["stages"] = kStages;
    state.SetLabel(pathsLabel(state));
}
BENCHMARK(BM_StageListLoad)->Arg(kLaunch)->Arg(kReload)->Unit(benchmark::kMillisecond);

void BM_StageListFloor(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        settleFreedBlocks();
        state.ResumeTiming();
        benchmark::DoNotOptimize(floorStep());
    }
    state.counters["stages"] = kStages;
    state.SetLabel("SQLite C interface, one folder read, plain structs");
}
BENCHMARK(BM_StageListFloor)->Unit(benchmark::kMillisecond);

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

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Ours and the floor in every round, taking turns at going first, so that drift of the machine
// and what the one before left in the caches affect them alike. The counters are medians over
// the rounds, in milliseconds of this thread's CPU time; "ratio" is the median of the rounds'
// ratios.
void BM_StageListOverFloor(benchmark::State& state) {
    if (!ready(state)) return;
    QuietLog log;
    LaunchedStageManager* m = manager();
    std::vector<double> ours, floor, ratios;
    auto timed = [](auto&& step, int& loaded) {
        settleFreedBlocks();
        const auto start = ThreadClock::now();
        loaded = step();
        return std::chrono::duration<double, std::milli>(ThreadClock::now() - start).count();
    };
    for (auto _ : state) {
        m->unload();
        if (state.range(0) == kLaunch) forgetResolvedPaths();
        int loaded = 0, floorLoaded = 0;
        double oursMs = 0, floorMs = 0;
        if (ratios.size() % 2 == 0) {
            oursMs = timed([&] { return stageStep(m); }, loaded);
            floorMs = timed(floorStep, floorLoaded);
        } else {
            floorMs = timed(floorStep, floorLoaded);
            oursMs = timed([&] { return stageStep(m); }, loaded);
        }
        if (loaded != kStages || floorLoaded != kStages) state.SkipWithError("a load lost stages");
        log.tick();
        ours.push_back(oursMs);
        floor.push_back(floorMs);
        ratios.push_back(floorMs > 0 ? oursMs / floorMs : 0);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["floor_ms"] = median(floor);
    state.counters["ratio"] = median(ratios);
    state.SetLabel(pathsLabel(state));
}
BENCHMARK(BM_StageListOverFloor)->Arg(kLaunch)->Arg(kReload)->Unit(benchmark::kMillisecond);

}  // namespace
