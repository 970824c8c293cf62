// The stage progress (pass records, opened and playing stage) under the file layer's write faults.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/QYStageManagerBase.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/ReleasePool.h"
#include "engine/StoredSettings.h"
#include "support/FreshCache.h"
#include "support/TempDir.h"
#include "support/WriteFaultTable.h"

namespace {

class WriteFaults : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setWritablePath(dir.path());
        engine::StoredSettings::shared().resetForTests();
        engine::Clock::set(1700000000);
        QYStageManagerBase::setPreferredLanguageForTests("en-US");
        restartCache();
    }
    void TearDown() override {
        QYStageManagerBase::setSettingsCacheForTests(nullptr);
        QYStageManagerBase::setPreferredLanguageForTests(nullptr);
        engine::ReleasePool::shared().drain();
        engine::Clock::resetForTests();
        engine::StoredSettings::shared().resetForTests();
        engine::FileUtils::shared().resetForTests();
    }
    void restartCache() {
        QYStageManagerBase::setSettingsCacheForTests(nullptr);
        cache = std::make_unique<testsupport::FreshCache>();
        QYStageManagerBase::setSettingsCacheForTests(cache.get());
    }
    // What a launch after a restart reads: opened stage, playing stage and the number of records.
    std::string restartedProgress() {
        engine::StoredSettings::shared().reload();
        restartCache();
        auto* progress = new QYStageManagerBase;
        progress->load();
        int records = 0;
        for (int stage = 0; stage < 100; ++stage) records += progress->getPassinfoByStageIndex(stage) != nullptr;
        std::string out = "open " + std::to_string(progress->m_max_open_stage) + " playing " +
                          std::to_string(progress->m_playing_stage_index) + " records " + std::to_string(records);
        progress->release();
        return out;
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::FreshCache> cache;
};

TEST_F(WriteFaults, ProgressKeepsTheLastGoodSaveAndSavesNextTime) {
    auto* progress = new QYStageManagerBase;
    progress->load();
    testsupport::expectSaveSurvivesWriteFaults({
        [progress](int n) {
            QYStagePassInfo* record = progress->createStagePassInfoNode();
            record->m_stage_index = n;
            record->m_st = 3;
            progress->savePassinfo(record);  // stage n passed: n + 1 opened and played next
            record->release();
        },
        [this] { return restartedProgress(); },
        [](int n) {
            return "open " + std::to_string(n + 1) + " playing " + std::to_string(n + 1) + " records " +
                   std::to_string(n);
        },
        dir.path() + "StoredSettings.json",
        "StoredSettings: cannot write",
    });
    progress->release();
}

// A passed stage's record and its opened stage are one write: a kill at any write of the step
// leaves both stored or neither.
TEST_F(WriteFaults, APassedStageIsStoredWithItsRecordOrNotAtAll) {
    struct Row {
        const char* name;
        int completed;  // writes of the step done before the kill
        const char* restarted;
    };
    const Row rows[] = {
        {"killed at the step's first write", 0, "open 0 playing 0 records 0"},
        {"killed at the step's second write", 1, "open 1 playing 1 records 1"},
        {"killed at the step's third write", 2, "open 1 playing 1 records 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::StoredSettings::shared().reset();  // a new player on each row
        engine::StoredSettings::shared().flush();
        restartCache();
        auto* progress = new QYStageManagerBase;
        progress->load();
        QYStagePassInfo* record = progress->createStagePassInfoNode();
        record->m_stage_index = 0;
        record->m_st = 3;
        testsupport::killAfterWrites(row.completed);
        progress->savePassinfo(record);
        engine::failNextSaves(engine::WriteFault::None);
        record->release();
        progress->release();
        EXPECT_EQ(restartedProgress(), row.restarted);
    }
}

}  // namespace
