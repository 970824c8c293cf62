// The eight content databases that the build converts from the sources, in the package root the
// app runs on: every stage of the idiom master is there, with its explanation, in every variant.

#include "ContentFixture.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "content/ContentMaster.h"
#include "engine/Values.h"
#include "util/CUtils.h"

namespace {

using gametest::ContentTest;

// The converter's cleaning of a source text.
std::string cleaned(const std::string& text) {
    // Expected texts go through the same two steps as the databases' content: the unwanted
    // characters are deleted first, then single quotes are removed. Comparing with the raw master
    // text would fail wherever either step changes something.
    return CUtils::replaceString(CUtils::deleteGoogleRubbishChar(text.c_str()), "'", "");
}

int characters(const std::string& utf8) {
    int count = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so a character is counted
    // once, at its first byte: "守株待兔" is 12 bytes and gives 4.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

class PackageContent : public ContentTest {
protected:
    const std::string root = std::string(TOVARINE_BINARY_DIR) + "/package/";
    void SetUp() override {
        ContentTest::SetUp();
        engine::FileUtils::shared().setPackageRoot(root);
        engine::FileUtils::shared().addSearchPath("res");
        engine::FileUtils::shared().addSearchPath("data/imags");
        // This word becomes part of the names of the writable copies, which is why the test opens
        // "explain_package..." and "orgin_package..." below.
        DorlumeContentCopy::setAppVersionForTests("package");
    }
};

TEST_F(PackageContent, EveryStageOfTheMasterWithItsExplanationInEveryVariant) {
    const contenttest::Master& master = contenttest::theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    ASSERT_FALSE(master.rows.empty());
    for (const char* variant : {"", "_cn", "_tw", "_en"})
        for (const char* kind : {"explain", "orgin"}) {
            // Two kinds in four variants make the eight assets. Stopping at a missing one points
            // at the build instead of at the failures that would follow.
            const std::string asset = root + "audio/" + kind + variant + ".mp3";
            ASSERT_TRUE(testsupport::fileExists(asset)) << asset << ": the build makes the package root";
        }

    // Chinese and English rows are compared with the master's own columns; for Traditional just
    // lengths and presence are checked.
    enum class Texts { Chinese, English, Traditional };
    struct Row {
        const char* name;
        int choice;
        const char* preferred;
        const char* variant;  // the copy the app opens for that language
        Texts texts;
    } rows[] = {
        {"simplified Chinese", 2, "zh-CN", "_cn", Texts::Chinese},
        {"traditional Chinese", 3, "zh-TW", "_tw", Texts::Traditional},
        {"English", 1, "en-US", "_en", Texts::English},
        {"default", 2, "zh-CN", "", Texts::Chinese},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must be set before the two databases below are constructed: without a path they pick
        // their copy by this language.
        language.choice = row.choice;
        language.preferred = row.preferred;
        DorlumeExplainDb openedExplain;
        DorlumeOriginDb openedOrigin;
        ASSERT_TRUE(openedExplain.isOpen());
        ASSERT_TRUE(openedOrigin.isOpen());
        // No language chooses the default copy while the others exist; it is opened by its name.
        const std::string variant = row.variant;
        DorlumeExplainDb explain(writable + "explain_package" + variant + ".mp3");
        DorlumeOriginDb origin(writable + "orgin_package" + variant + ".mp3");
        // The default row is left out because its language settings, 2 and zh-CN, open the "_cn"
        // copy, so the paths differ.
        if (!variant.empty()) {
            EXPECT_EQ(openedExplain.dbPath(), explain.dbPath());
            EXPECT_EQ(openedOrigin.dbPath(), origin.dbPath());
        }

        auto stages = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
        ASSERT_TRUE(origin.load(stages.get()));
        // The loop below visits the master's rows alone, so a surplus row in a database would show
        // up only in these counts.
        EXPECT_EQ(stages->count(), static_cast<int>(master.rows.size()));
        EXPECT_EQ(explain.size(), static_cast<int>(master.rows.size()));
        for (const contenttest::MasterRow& stage : master.rows) {
            SCOPED_TRACE("stage " + std::to_string(stage.id) + " " + stage.idiom);
            auto* record = dynamic_cast<QYDrawStageInfo*>(stages->get(stage.id));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->m_level, stage.level);
            EXPECT_TRUE(record->existpng());
            DorlumeExplainInfo info;
            // Looked up by the record's own idiom, not the master's, because the traditional copy
            // may write it in other characters.
            EXPECT_TRUE(explain.getDorlumeExplain(record->m_key1, &info));
            ASSERT_TRUE(info.m_found);
            switch (row.texts) {
            case Texts::Chinese:
            case Texts::English:
                // The English copy keeps the Chinese idiom and decoys; just the explanation and
                // origin change language.
                EXPECT_EQ(record->m_key1, stage.idiom);
                EXPECT_EQ(record->m_key2, stage.decoys);
                EXPECT_EQ(info.m_explain, cleaned(row.texts == Texts::English ? stage.explainEn : stage.explainZh));
                EXPECT_EQ(info.m_origin, cleaned(row.texts == Texts::English ? stage.originEn : stage.originZh));
                break;
            case Texts::Traditional:
                EXPECT_EQ(characters(record->m_key1), characters(stage.idiom));
                EXPECT_EQ(characters(record->m_key2), characters(stage.decoys));
                EXPECT_FALSE(info.m_explain.empty());
                EXPECT_FALSE(info.m_origin.empty());
                break;
            }
        }
    }
}

}  // namespace
