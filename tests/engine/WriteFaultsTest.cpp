// The stored-settings store under the file layer's write faults.

#include <gtest/gtest.h>

#include <string>

#include "support/StoredSettingsFixture.h"
#include "support/WriteFaultTable.h"

namespace {

using WriteFaults = testsupport::StoredSettingsFixture;

// Every case starts with "other" already in the store, and the save step never sets it again.
// Finding it in the text read back therefore shows that a save carries the older entries along:
// after saving 7, the expected text is "7 kept".
TEST_F(WriteFaults, StoredSettingsKeepTheLastGoodFileAndSaveNextTime) {
    store().setString("other", "kept");
    testsupport::expectSaveSurvivesWriteFaults({
        [](int n) {
            store().setString("stage.coinnum", std::to_string(n));
            store().flush();
        },
        [] {
            // The reload comes before the reads, so the text reflects the file rather than what
            // setString left in memory.
            store().reload();
            return store().getString("stage.coinnum", "<none>") + " " + store().getString("other", "<none>");
        },
        [](int n) { return std::to_string(n) + " kept"; },
        dir.path() + "StoredSettings.json",
        "StoredSettings: cannot write " + dir.path() + "StoredSettings.json",
    });
}

TEST_F(WriteFaults, AFaultMeetsOnlyTheSavesItWasSetFor) {
    store().setString("a", "1");
    // The count is used up by saves: two flushes fail and the third goes through with no call to
    // clear the fault.
    engine::failNextSaves(engine::WriteFault::DiskFull, 2);
    EXPECT_FALSE(store().flush());
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(store().flush());
    engine::failNextSaves(engine::WriteFault::RenameFails);
    // Setting None replaces the pending rename fault before a save meets it.
    engine::failNextSaves(engine::WriteFault::None);
    EXPECT_TRUE(store().flush());
}

}  // namespace
