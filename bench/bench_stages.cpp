// The stage list over a generated content set of 2,000 stages (5 % easy-first, 55 % easy, 30 %
// difficult, 10 % hardest):
//   BM_BuildPlayOrder      placing all 2,000 new stages: classes, shuffles, mixing, and the
//                          order file written through a temporary file;
//   BM_LoadWithSavedOrder  the whole load at a later start: stage records, explanation checks,
//                          the saved order restored;
//   BM_InitMixWords        the decoy pool, built once at the first board;
//   BM_SelectWords24       one stage's 24 characters (the target: under 0.1 ms).

#include "DorlumeContentCopy.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "QYDrawStageInfo.h"
#include "QYStageManager.h"
#include "engine/FileUtils.h"
#include "engine/StoredSettings.h"
#include "engine/Utf.h"
#include "engine/Values.h"
#include "util/QYLocalizationFileManager.h"

#include "ScratchPackage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kStages = 2000;

class SimplifiedChinese : public QYLanguageSource {
public:
    int languageChoice() override { return 2; }
    std::string preferredLanguage() override { return "zh-CN"; }
};

// Exposes the list so that every round can place the same stages anew.
class BenchStageManager : public QYStageManager {
public:
    void clearList() { m_stage_list->clear(); }
    void clearPool() { m_mix_words->clear(); }
};

std::string characters(int first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char16_t unit = static_cast<char16_t>(0x4E00 + (first + i) % 0x5000);
        text += engine::utf::toUtf8(&unit, 1);
    }
    return text;
}

int levelOf(int id) {
    const int slot = id % 20;
    return slot == 0 ? -1 : slot <= 11 ? 0 : slot <= 17 ? 1 : 2;
}

// A package root with the simplified-Chinese content and a picture per stage, and a writable
// directory; removed at exit.
struct ContentSet : ScratchPackage {
    bool ok = false;

    ContentSet() : ScratchPackage("bench-stages", kStages) {
        if (!made) return;
        const std::string origin = package + "audio/orgin_cn.mp3";
        const std::string explain = package + "audio/explain_cn.mp3";
        { DorlumeOriginDb create(origin); }
        { DorlumeExplainDb create(explain); }
        if (!fill(origin, "insert into name values (?, ?, '', ?, ?, '', 1)", false)) return;
        if (!fill(explain, "insert into explain values (?, 'meaning', 'origin')", true)) return;

        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(package);
        files.setWritablePath(writable);
        files.addSearchPath("data/imags");
        engine::StoredSettings::shared().resetForTests();
        static SimplifiedChinese language;
        Singleton<interior::QYLocalizationFileManager>::Instance()->setLanguageSource(&language);
        DorlumeContentCopy::setAppVersionForTests("1.0");
        ok = true;
    }

    static bool fill(const std::string& path, const char* sql, bool explanations) {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* stmt = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
        for (int id = 1; ok && id <= kStages; ++id) {
            const std::string key1 = characters(id * 4, 4), key2 = characters(9000 + id * 2, 2);
            if (explanations) {
                sqlite3_bind_text(stmt, 1, key1.c_str(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int(stmt, 1, id);
                sqlite3_bind_int(stmt, 2, levelOf(id));
                sqlite3_bind_text(stmt, 3, key1.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 4, key2.c_str(), -1, SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(stmt) == SQLITE_DONE;
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
};

ContentSet& content() {
    static ContentSet set;
    return set;
}

// One manager for the run, loaded as at a first start.
BenchStageManager* manager() {
    static BenchStageManager* loaded = [] {
        BenchStageManager* m = new BenchStageManager();
        m->load();
        return m;
    }();
    return loaded;
}

void BM_BuildPlayOrder(benchmark::State& state) {
    if (!content().ok) return state.SkipWithError("no content set");
    BenchStageManager* m = manager();
    std::vector<engine::RefPtr<QYDrawStageInfo>> records;
    for (int i = 0; i < m->m_total_stage_index; ++i) records.emplace_back(m->getStageData(i));
    if (records.size() != static_cast<size_t>(kStages)) return state.SkipWithError("stages missing");
    for (auto _ : state) {
        state.PauseTiming();
        m->clearList();
        engine::Dictionary* left = new engine::Dictionary();
        for (const auto& record : records) left->set(record->getid(), record.get());
        state.ResumeTiming();
        m->BuildLeftStageData(left);
        state.PauseTiming();
        left->release();
        state.ResumeTiming();
    }
    state.counters["stages"] = kStages;
}
BENCHMARK(BM_BuildPlayOrder)->Unit(benchmark::kMicrosecond);

void BM_LoadWithSavedOrder(benchmark::State& state) {
    if (!content().ok) return state.SkipWithError("no content set");
    BenchStageManager* m = manager();
    m->m_max_open_stage = 100;  // past the first levels: the load saves nothing
    for (auto _ : state) m->loadStageDataFromFile(0);
    if (m->getStageData(kStages - 1) == nullptr) state.SkipWithError("stages missing");
}
BENCHMARK(BM_LoadWithSavedOrder)->Unit(benchmark::kMillisecond);

void BM_InitMixWords(benchmark::State& state) {
    if (!content().ok) return state.SkipWithError("no content set");
    BenchStageManager* m = manager();
    for (auto _ : state) {
        m->clearPool();
        m->initMixWords();
    }
}
BENCHMARK(BM_InitMixWords)->Unit(benchmark::kMicrosecond);

void BM_SelectWords24(benchmark::State& state) {
    if (!content().ok) return state.SkipWithError("no content set");
    BenchStageManager* m = manager();
    QYDrawStageInfo* stage = m->getStageData(kStages / 2);
    engine::Array* mix = new engine::Array();
    engine::Array* answer = new engine::Array();
    m->createSelectWordArray(stage, mix, answer, 24);  // the pool is filled at the first board
    for (auto _ : state) {
        m->createSelectWordArray(stage, mix, answer, 24);
        benchmark::DoNotOptimize(mix->count());
    }
    if (mix->count() != 24) state.SkipWithError("not 24 characters");
    mix->release();
    answer->release();
}
BENCHMARK(BM_SelectWords24)->Unit(benchmark::kMicrosecond);

}  // namespace
