// The settings cache and whole-file saves under the file layer's write faults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FreshCache.h"
#include "support/StoredSettingsFixture.h"
#include "support/WriteFaultTable.h"
#include "util/QYFileManager.h"

namespace {

using WriteFaults = testsupport::StoredSettingsFixture;

// Each test hands the shared check, in order, a save of generation n, a read-back, the text
// expected for n, the target file and a message text.
TEST_F(WriteFaults, SettingsCacheKeepsTheLastGoodSaveAndSavesNextTime) {
    testsupport::FreshCache cache;
    // The value comes before the key here. This second key is saved up front, so a read-back of "7
    // kept" shows that writing stage.coinnum left the rest of the settings intact.
    cache.putString("kept", "other", true);
    testsupport::expectSaveSurvivesWriteFaults({
        [&cache](int n) { cache.putInt(n, "stage.coinnum", /*saveNow=*/true); },
        [] {
            store().reload();
            testsupport::FreshCache restarted;
            return std::to_string(restarted.get("stage.coinnum", -1)) + " " +
                   restarted.get("other", std::string("<none>"));
        },
        [](int n) { return std::to_string(n) + " kept"; },
        dir.path() + "StoredSettings.json",
        "StoredSettings: cannot write",
    });
}

TEST_F(WriteFaults, FileSavesKeepTheOldFileAndSaveNextTime) {
    const std::string file = dir.path() + "passname.ini";
    // The generation number ends the content, so the read-back tells an old file from a new one.
    testsupport::expectSaveSurvivesWriteFaults({
        [&file](int n) { QYFileManager::Instance()->save_file("3,1,2," + std::to_string(n), file); },
        [&file] { return testsupport::readAll(file); },
        [](int n) { return "3,1,2," + std::to_string(n); },
        file,
        " 文件写入失败 filepath=" + file,
    });
}

TEST_F(WriteFaults, FlushedTogetherCopiesKeepTheOldFileAndCopyNextTime) {
    const std::string file = dir.path() + "explain_1.0.mp3";
    auto content = [](int n) { return "SQLite format 3 generation " + std::to_string(n); };
    testsupport::expectSaveSurvivesWriteFaults({
        [&](int n) {
            // The source is rewritten with generation n before each copy, and its path is the
            // first half of the pair. Only the target is read back.
            QYFileManager::Instance()->copyfiles({{dir.write("explain.mp3", content(n)), file}});
        },
        [&file] { return testsupport::readAll(file); },
        content,
        file,
        " 文件写入失败 filepath=" + file,
    });
}

}  // namespace
