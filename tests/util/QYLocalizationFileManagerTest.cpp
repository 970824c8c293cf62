// Localized texts, localized resource names and resource paths over a package root of test
// files: which table file is chosen for a language, what a lookup answers, what is cached and
// retried, and which variant of a picture or sound is used for a device class and language.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"

namespace {

using interior::QYLocalizationFileManager;

// A language source under the test's control. The fixture registers it once by pointer, and tests
// then change its fields directly, so a new choice takes effect at the manager's next read without
// registering it again.
class FixedLanguage : public QYLanguageSource {
public:
    int languageChoice() override {
        // Counts reads of the stored choice, so that a test can tell a fresh read from a
        // remembered answer. Reads of the preferred language are not counted.
        ++choiceReads;
        return choice;
    }
    std::string preferredLanguage() override { return preferred; }
    int choice = 0;
    std::string preferred = "en-US";
    int choiceReads = 0;
};

// Splits at whitespace, which is how the tables below list several files in one string. An empty
// string gives an empty list and so creates no files; a file name containing a space would come
// out as two.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class LocalizationTest : public ::testing::Test {
protected:
    // The managers and FileUtils are shared by the whole process, so what an earlier test cached
    // or set has to go before this test's package root and language source are put in place.
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setPackageRoot(root_.path());
        manager()->resetForTests();
        manager()->setLanguageSource(&language_);
        Singleton<QYMainFileManager>::Instance()->setResourceDirectory("");
    }
    void TearDown() override {
        // language_ is a member of the fixture and dies with it, while the manager lives on. The
        // pointer has to be taken back here, or the manager would keep one to a destroyed object.
        manager()->setLanguageSource(nullptr);
        manager()->resetForTests();
        Singleton<QYMainFileManager>::Instance()->setResourceDirectory("");
        engine::FileUtils::shared().resetForTests();
        // Undoes the language code that DeviceLanguageSource sets, so that it does not reach later
        // tests.
        engine::Application::resetForTests();
    }
    static QYLocalizationFileManager* manager() { return Singleton<QYLocalizationFileManager>::Instance(); }
    static QYMainFileManager* paths() { return Singleton<QYMainFileManager>::Instance(); }

    // A table file whose "which" key names the file itself, plus the given pairs.
    void writeTable(const std::string& file, const std::vector<std::pair<std::string, std::string>>& pairs = {}) {
        // The file argument goes into the table unchanged, including a directory part such as
        // "res/". Names and texts are not escaped, so they must not contain characters like & or
        // <, which would make the XML malformed.
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "\t<key>which</key>\n\t<string>" + file + "</string>\n";
        for (const auto& [k, v] : pairs) text += "\t<key>" + k + "</key>\n\t<string>" + v + "</string>\n";
        text += "</dict>\n</plist>\n";
        root_.write(file, text);
    }
    // Empty files, enough for existence tests.
    void touch(const std::string& names) {
        // The content is the single byte x, which is no property list. These files serve the
        // resource name tests, where existence decides; a text lookup needs writeTable.
        for (const std::string& name : words(names)) root_.write(name, "x");
    }
    // A fresh package root holding only these (empty) files, for one row of a table.
    void freshPackage(const std::string& names) {
        // Replacing the directory drops the previous row's files from view, so a variant left from
        // an earlier row cannot satisfy a later one. The package root moves away from root_, so
        // files written there are no longer found through it.
        rowRoot_ = std::make_unique<testsupport::TempDir>();
        engine::FileUtils::shared().setPackageRoot(rowRoot_->path());
        for (const std::string& name : words(names)) rowRoot_->write(name, "x");
    }
    void speak(int choice, const std::string& preferred) {
        // Sets both inputs of the language decision. The preferred language matters when the
        // choice is neither 2 (simplified) nor 3 (traditional), as the rows with choices 0, 1 and
        // 7 show.
        language_.choice = choice;
        language_.preferred = preferred;
    }
    std::string lookup(const std::string& key, const std::string& dflt, const std::string& table) {
        return manager()->localizedStringForKey(key, dflt, table);
    }

    testsupport::TempDir root_;
    // Null until the first freshPackage call; tests that write straight to root_ leave it so.
    std::unique_ptr<testsupport::TempDir> rowRoot_;
    FixedLanguage language_;
};

// Each file's "which" text is its own name, so the text that comes back tells which file was
// loaded. Choice 2 tries _cn, _en, then plain; choice 3 tries _tw, _cn, then _en. With other
// choices a zh-CN device takes _cn first, a zh-TW device _tw first, and other devices _en before
// plain.
TEST_F(LocalizationTest, TableFileChosenByLanguageChoiceAndPreferredLanguage) {
    struct Row {
        const char* name;
        int choice;
        const char* preferred;
        const char* files;     // suffixes of the table's files that exist: cn tw en plain
        const char* table;
        const char* expected;  // the "which" text: the file that was loaded; "" when none
    };
    // In the second row choice 2 outranks the zh-TW device: _cn is missing, _tw is passed over
    // although it exists, and main_en.plist is loaded ahead of main.plist.
    const Row rows[] = {
        {"simplified choice takes _cn", 2, "en-US", "cn tw en plain", "main", "main_cn.plist"},
        {"simplified choice without _cn takes _en, not _tw", 2, "zh-TW", "tw en plain", "main", "main_en.plist"},
        {"simplified choice, plain only", 2, "zh-CN", "plain", "main", "main.plist"},
        {"traditional choice takes _tw", 3, "en-US", "cn tw en plain", "main", "main_tw.plist"},
        {"traditional choice falls back to _cn", 3, "en-US", "cn en plain", "main", "main_cn.plist"},
        {"traditional choice, then _en", 3, "zh-TW", "en plain", "main", "main_en.plist"},
        {"no choice, zh-TW device: _tw", 0, "zh-TW", "cn tw en plain", "main", "main_tw.plist"},
        {"no choice, zh-TW device: else _cn", 0, "zh-TW", "cn en plain", "main", "main_cn.plist"},
        {"no choice, zh-TW device: else _en", 0, "zh-TW", "en plain", "main", "main_en.plist"},
        {"no choice, zh-TW device: else plain", 0, "zh-TW", "plain", "main", "main.plist"},
        {"other language, zh-CN device: _cn", 1, "zh-CN", "cn tw en plain", "main", "main_cn.plist"},
        {"zh-CN device never takes _tw", 1, "zh-CN", "tw en", "main", "main_en.plist"},
        {"English device takes _en", 0, "en-US", "cn tw en plain", "main", "main_en.plist"},
        {"English device without _en takes plain, not _cn", 0, "en-US", "cn tw plain", "main", "main.plist"},
        {"zh-HK device is not zh-TW", 0, "zh-HK", "cn tw en plain", "main", "main_en.plist"},
        {"empty preferred language", 0, "", "cn en", "main", "main_en.plist"},
        {"unknown choice value acts as other", 7, "zh-TW", "cn tw en", "main", "main_tw.plist"},
        {"empty table name reads Localizable", 2, "en-US", "cn en", "", "Localizable_cn.plist"},
        {"AppParameter table", 0, "zh-CN", "cn tw en plain", "AppParameter", "AppParameter_cn.plist"},
        {"no file at all", 2, "zh-CN", "", "main", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts with no files, because the table files need real content, which the loop below
        // writes.
        freshPackage("");
        // A loaded table stays cached under its name, so without this reset the second "main" row
        // would still answer main_cn.plist from the first. The reset leaves the registered
        // language source in place, which speak relies on.
        manager()->resetForTests();
        speak(row.choice, row.preferred);
        // Files for an empty table name are written as Localizable, while the lookup below still
        // passes the empty name, so the substitution is left to the manager.
        std::string table = *row.table ? row.table : "Localizable";
        for (const std::string& suffix : words(row.files)) {
            // For table "main", the suffix "cn" gives main_cn.plist and "plain" gives main.plist.
            std::string file = table + (suffix == "plain" ? "" : "_" + suffix) + ".plist";
            std::string text = "<plist version=\"1.0\"><dict><key>which</key><string>" + file +
                               "</string></dict></plist>";
            rowRoot_->write(file, text);
        }
        // The default "dflt" tells two failures apart: it would come back if a table were loaded
        // without the key, whereas the row with no file expects empty text.
        EXPECT_EQ(lookup("which", "dflt", row.table), row.expected);
    }
}

// The default stands in for a missing key, not for a missing table. Callers that pass a default
// can therefore still get empty text.
TEST_F(LocalizationTest, LookupAnswersTextDefaultOrEmpty) {
    writeTable("main_cn.plist", {{"ok", "确定"}, {"present_get", "恭喜你获得%d%s！"}});
    language_.choice = 2;
    struct Row {
        const char* name;
        const char* key;
        const char* dflt;
        const char* table;
        const char* expected;
    };
    // The fifth row's empty table name means Localizable, for which no file is written here, so
    // "ok" is not found even though the main table has it.
    const Row rows[] = {
        {"key in the table", "ok", "", "main", "确定"},
        {"format text comes back as written", "present_get", "", "main", "恭喜你获得%d%s！"},
        {"key missing from a loaded table gives the default", "nokey", "dflt", "main", "dflt"},
        {"empty key gives the default", "", "dflt", "main", "dflt"},
        {"table without files gives empty text, not the default", "ok", "dflt", "", ""},
        {"unknown table name", "ok", "NULL", "nosuchtable", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lookup(row.key, row.dflt, row.table), row.expected);
    }
}

TEST_F(LocalizationTest, MissingTableIsLoggedAndRetriedUntilItsFileAppears) {
    language_.choice = 0;
    language_.preferred = "zh-CN";
    {
        engine::LogCapture capture;
        EXPECT_EQ(lookup("k", "dflt", ""), "");
        EXPECT_EQ(lookup("k", "dflt", ""), "");
        // Two lookups give two messages, so the failure was not remembered. The message names the
        // plain file although the language variants were looked for as well.
        EXPECT_EQ(capture.count("missing Localizable.plist!"), 2);
        EXPECT_EQ(capture.count("prefer zhs"), 2);
    }
    // The device prefers zh-CN, but with no _cn file the search goes on to _en, so this file is
    // enough for the next lookup to succeed.
    writeTable("Localizable_en.plist", {{"k", "text"}});
    EXPECT_EQ(lookup("k", "dflt", ""), "text");
    // The same default that was ignored while the table was missing is returned now that the table
    // is loaded and lacks the key.
    EXPECT_EQ(lookup("absent", "dflt", ""), "dflt");
}

TEST_F(LocalizationTest, LoadedTableKeepsTheLanguageOfItsLoad) {
    writeTable("main_cn.plist");
    writeTable("main_tw.plist");
    writeTable("Localizable_cn.plist");
    writeTable("Localizable_tw.plist");
    language_.choice = 2;
    EXPECT_EQ(lookup("which", "", "main"), "main_cn.plist");
    language_.choice = 3;
    EXPECT_EQ(lookup("which", "", "main"), "main_cn.plist");       // cached with its first language
    // Localizable was not loaded before, so it takes the present choice 3 and gets _tw, while main
    // keeps the _cn file loaded under choice 2.
    EXPECT_EQ(lookup("which", "", ""), "Localizable_tw.plist");    // the language is read at each load
    // A cached table is not read again, even when its file goes away.
    std::remove((root_ / "main_cn.plist").c_str());
    EXPECT_EQ(lookup("which", "", "main"), "main_cn.plist");
}

// A file that exists but cannot be used is a different case from a missing one: the variant is
// chosen by existence, and a failed load afterwards does not restart the search.
TEST_F(LocalizationTest, UnreadableOrMalformedTableGivesEmptyTextAndIsRetried) {
    struct Row {
        const char* name;
        const char* bytes;  // null: the file exists but cannot be read
    };
    const Row rows[] = {
        {"unreadable", nullptr},
        {"not XML", "this is not a plist"},
        {"truncated XML", "<plist version=\"1.0\"><dict><key>k</key><string>v"},
        {"an array, not a dictionary", "<plist version=\"1.0\"><array><string>k</string></array></plist>"},
        {"empty file", ""},
    };
    language_.choice = 2;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        manager()->resetForTests();
        // A good _en table as a decoy: if the manager moved on to the next variant after a failed
        // load, the lookup would answer "english" instead of empty text.
        writeTable("main_en.plist", {{"k", "english"}});
        const std::string cn = root_ / "main_cn.plist";
        // Tests the pointer, not the length, so the empty-file row, whose bytes are "", is written
        // as a file of zero bytes.
        if (row.bytes) {
            root_.write("main_cn.plist", row.bytes);
        } else {
            // The content is valid here, so the injected read failure is the one thing that can
            // make this lookup fail.
            writeTable("main_cn.plist", {{"k", "中文"}});
            engine::FileUtils::shared().failReads(cn);
        }
        engine::LogCapture capture;
        // The chosen file is not replaced by another variant.
        EXPECT_EQ(lookup("k", "dflt", "main"), "");
        // That message belongs to a table for which no file was found; here one was found and its
        // load failed.
        EXPECT_FALSE(capture.contains("missing main.plist!"));
        // Nothing was cached: a good file is read at the next lookup.
        engine::FileUtils::shared().clearReadFailures();
        // Overwrites the bad file of this row. There is no manager reset in between, so a cached
        // failure would show as empty text or the default.
        writeTable("main_cn.plist", {{"k", "中文"}});
        EXPECT_EQ(lookup("k", "dflt", "main"), "中文");
    }
}

// The rule is narrower than the test's name: a nested dictionary or an array counts as missing,
// but an integer and a boolean are turned into text, 42 into "42" and true into "1".
TEST_F(LocalizationTest, NonTextValueCountsAsMissingKey) {
    root_.write("main_cn.plist",
                "<plist version=\"1.0\"><dict><key>nested</key><dict><key>a</key><string>b</string></dict>"
                "<key>list</key><array><string>x</string></array><key>n</key><integer>42</integer>"
                "<key>yes</key><true/></dict></plist>");
    language_.choice = 2;
    EXPECT_EQ(lookup("nested", "dflt", "main"), "dflt");
    EXPECT_EQ(lookup("list", "dflt", "main"), "dflt");
    EXPECT_EQ(lookup("n", "dflt", "main"), "42");
    EXPECT_EQ(lookup("yes", "dflt", "main"), "1");
}

TEST_F(LocalizationTest, TablesAreFoundThroughTheSearchPaths) {
    writeTable("res/main_tw.plist");
    engine::FileUtils::shared().addSearchPath("res");
    language_.choice = 3;
    // The "res/" in the answer is the text that writeTable stored in the file, not a path reported
    // by the manager.
    EXPECT_EQ(lookup("which", "", "main"), "res/main_tw.plist");
}

// Resource names use another order than text tables: the plain file comes before _en when a
// Chinese variant is wanted. Traditional tries _tw, _cn, plain, _en; simplified tries _cn, plain,
// _en. When nothing exists the _cn name is returned anyway, so an answer does not prove that the
// file is there.
TEST_F(LocalizationTest, ResourceVariantChoice) {
    struct Row {
        const char* name;
        int choice;
        const char* preferred;
        const char* files;  // existing files
        const char* input;
        const char* expected;
    };
    // The suffix goes in before the last dot, so "a.b.png" becomes "a.b_cn.png". A name without a
    // dot has an empty extension but still gets the dot, so "icon" becomes "icon_en." with the dot
    // at its end.
    const Row rows[] = {
        {"traditional: _tw first", 3, "en-US", "btn_tw.png btn_cn.png btn.png btn_en.png", "btn.png", "btn_tw.png"},
        {"traditional: then _cn", 3, "en-US", "btn_cn.png btn.png btn_en.png", "btn.png", "btn_cn.png"},
        {"traditional: then plain", 3, "en-US", "btn.png btn_en.png", "btn.png", "btn.png"},
        {"traditional: then _en", 3, "en-US", "btn_en.png", "btn.png", "btn_en.png"},
        {"traditional: none gives _cn", 3, "en-US", "", "btn.png", "btn_cn.png"},
        {"simplified: _cn", 2, "en-US", "btn_cn.png btn_tw.png", "btn.png", "btn_cn.png"},
        {"simplified never takes _tw", 2, "zh-TW", "btn_tw.png btn_en.png", "btn.png", "btn_en.png"},
        {"simplified: plain before _en", 2, "en-US", "btn_tw.png btn.png btn_en.png", "btn.png", "btn.png"},
        {"English device: _en", 1, "en-US", "btn_en.png btn.png btn_cn.png", "btn.png", "btn_en.png"},
        {"English device: plain before _cn", 0, "en-GB", "btn.png btn_cn.png", "btn.png", "btn.png"},
        {"zh-TW device: _tw", 0, "zh-TW", "btn_tw.png btn_cn.png", "btn.png", "btn_tw.png"},
        {"zh-TW device: then _cn", 0, "zh-TW", "btn_cn.png btn.png", "btn.png", "btn_cn.png"},
        {"zh-CN device: _cn", 1, "zh-CN", "btn_cn.png btn_en.png", "btn.png", "btn_cn.png"},
        {"ja device: _jp", 0, "ja", "btn_jp.png btn_en.png", "btn.png", "btn_jp.png"},
        {"ja device without _jp: plain", 0, "ja", "btn.png btn_en.png", "btn.png", "btn.png"},
        {"split at the last dot", 2, "en-US", "a.b_cn.png", "a.b.png", "a.b_cn.png"},
        {"name without a dot", 2, "en-US", "icon_en.", "icon", "icon_en."},
        {"name without a dot, nothing exists", 1, "en-US", "", "icon", "icon_cn."},
        {"sound in a directory", 2, "en-US", "base/click_cn.mp3", "base/click.mp3", "base/click_cn.mp3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The manager is not reset here. Many rows ask for the same btn.png over different files,
        // so an answer kept from an earlier row would fail the test.
        freshPackage(row.files);
        speak(row.choice, row.preferred);
        EXPECT_EQ(manager()->LocalizedImageByName(row.input), row.expected);
    }
}

TEST_F(LocalizationTest, VariantBySuffixMatchesVariantByName) {
    touch("loe_title_tw.png loe_title.png");
    language_.choice = 3;
    // This form takes the base name and the extension apart, without the dot, and joins them
    // around the language suffix.
    EXPECT_EQ(manager()->LocalizedImageSuffix("loe_title", "png"), "loe_title_tw.png");
    language_.choice = 2;
    // Simplified finds no _cn file and takes the plain one; the existing _tw file is not
    // considered.
    EXPECT_EQ(manager()->LocalizedImageSuffix("loe_title", "png"), "loe_title.png");
    // The language is read anew at every choice.
    EXPECT_GE(language_.choiceReads, 2);
}

TEST_F(LocalizationTest, ResourceDirectoryKeepsOneSlash) {
    // A missing slash is added and a present one is not doubled. The empty directory stays empty,
    // since it means that no directory is set; a slash there would turn names into absolute paths.
    const std::pair<const char*, const char*> rows[] = {
        {"main_ipad/", "main_ipad/"}, {"main_ipad", "main_ipad/"}, {"main_iphone", "main_iphone/"}, {"", ""}};
    for (const auto& [input, expected] : rows) {
        SCOPED_TRACE(input);
        paths()->setResourceDirectory(input);
        EXPECT_EQ(paths()->getResourceDirectory(), expected);
    }
}

// The directory is searched through its whole variant order before base is tried, so a plain file
// in main_iphone beats a _cn file in base. If both fail, the answer is the directory plus the
// plain name, not the _cn name that LocalizedImageByName gives. The other device class's directory
// is not searched.
TEST_F(LocalizationTest, ResourcePathByDeviceClassLanguageAndExistingVariants) {
    struct Row {
        const char* name;
        const char* directory;
        int choice;
        const char* preferred;
        const char* files;
        const char* input;
        const char* expected;
    };
    // With no directory set, the name comes back untouched and the language plays no part, even
    // when a matching variant exists under main_iphone.
    const Row rows[] = {
        {"no directory: the name unchanged", "", 2, "zh-CN", "main_iphone/click_cn.mp3", "click.mp3", "click.mp3"},
        {"phone, simplified variant in the directory", "main_iphone", 2, "zh-CN",
         "main_iphone/click_cn.mp3 base/click_cn.mp3", "click.mp3", "main_iphone/click_cn.mp3"},
        {"phone, plain file in the directory beats base", "main_iphone", 2, "zh-CN",
         "main_iphone/click.mp3 base/click_cn.mp3", "click.mp3", "main_iphone/click.mp3"},
        {"phone, variant under base", "main_iphone", 2, "zh-CN", "base/click_cn.mp3 main_ipad/click_cn.mp3",
         "click.mp3", "base/click_cn.mp3"},
        {"phone, nothing anywhere", "main_iphone", 2, "zh-CN", "main_ipad/click.mp3", "click.mp3",
         "main_iphone/click.mp3"},
        {"tablet, traditional variant", "main_ipad/", 3, "en-US", "main_ipad/shop_close_tw.png main_ipad/shop_close.png",
         "shop_close.png", "main_ipad/shop_close_tw.png"},
        {"tablet, traditional falls back to simplified under base", "main_ipad", 3, "en-US",
         "base/shop_close_cn.png base/shop_close.png", "shop_close.png", "base/shop_close_cn.png"},
        {"tablet, English device", "main_ipad", 1, "en-US", "main_ipad/start_en.png main_ipad/start_cn.png",
         "start.png", "main_ipad/start_en.png"},
        {"tablet, only the phone's file exists", "main_ipad", 2, "zh-CN", "main_iphone/msgbox_bg.png",
         "msgbox_bg.png", "main_ipad/msgbox_bg.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshPackage(row.files);
        // The directory is kept in a process-wide object, so each row sets its own, including the
        // empty one.
        paths()->setResourceDirectory(row.directory);
        speak(row.choice, row.preferred);
        EXPECT_EQ(paths()->MainFilePathForLocalized(row.input), row.expected);
    }
}

// MainFilePath looks for the exact name in the directory, then in base, and otherwise answers the
// directory path whether or not that file exists.
TEST_F(LocalizationTest, ResourcePathWithoutVariants) {
    struct Row {
        const char* name;
        const char* directory;
        const char* files;
        const char* expected;
    };
    const Row rows[] = {
        {"no directory", "", "main_iphone/shop_coin.png", "shop_coin.png"},
        {"in the directory", "main_iphone", "main_iphone/shop_coin.png base/shop_coin.png", "main_iphone/shop_coin.png"},
        {"under base", "main_iphone", "base/shop_coin.png", "base/shop_coin.png"},
        {"variants are not used", "main_iphone", "main_iphone/shop_coin_cn.png", "main_iphone/shop_coin.png"},
    };
    // Asks for simplified Chinese so that the last row means something: shop_coin_cn.png exists
    // and would be picked if this method looked at the language.
    language_.choice = 2;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshPackage(row.files);
        paths()->setResourceDirectory(row.directory);
        EXPECT_EQ(paths()->MainFilePath("shop_coin.png"), row.expected);
    }
}

TEST_F(LocalizationTest, ResourcesFoundThroughSearchPathsKeepTheirShortName) {
    touch("res/main_iphone/mainclick_cn.mp3");
    engine::FileUtils::shared().addSearchPath("res");
    paths()->setResourceDirectory("main_iphone");
    language_.choice = 2;
    // The file lies under res/, but the answer leaves the search path out and starts at the
    // resource directory.
    EXPECT_EQ(paths()->MainFilePathForLocalized("mainclick.mp3"), "main_iphone/mainclick_cn.mp3");
}

// Until the player's stored choice exists, the device's language decides.
TEST_F(LocalizationTest, DeviceLanguageSource) {
    struct Row {
        const char* code;
        int choice;
    };
    // The code is compared without regard to case, and both - and _ separate its parts. "zh" must
    // be the whole first part, so "zhx" counts as another language. TW, HK, MO and Hant mean
    // traditional (3), an empty code means no choice (0). Hong Kong is thus traditional here,
    // whereas a preferred language of zh-HK with choice 0 takes the _en table.
    const Row rows[] = {{"zh", 2},      {"zh-CN", 2},   {"zh-Hans", 2}, {"zh_SG", 2}, {"ZH", 2},
                        {"zh-TW", 3},   {"zh_HK", 3},   {"zh-Hant", 3}, {"zh-MO", 3}, {"en", 1},
                        {"ja", 1},      {"zhx", 1},     {"xx-??", 1},   {"", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(QYDeviceLanguageSource::choiceForLanguageCode(row.code), row.choice);
    }

    // Removes the source that SetUp registered. With none set, the manager takes the language from
    // the application's language code, which the loop below changes.
    manager()->setLanguageSource(nullptr);
    writeTable("main_cn.plist");
    writeTable("main_tw.plist");
    writeTable("main_en.plist");
    // "fr" maps to choice 1 like "en", and since it is not Chinese it ends at the _en table.
    const std::pair<const char*, const char*> lookups[] = {
        {"zh", "main_cn.plist"}, {"zh-TW", "main_tw.plist"}, {"en", "main_en.plist"}, {"fr", "main_en.plist"}};
    for (const auto& [code, file] : lookups) {
        SCOPED_TRACE(code);
        engine::Application::setLanguageCode(code);
        // Without this the main table loaded for "zh" would answer the later codes too.
        manager()->resetForTests();
        EXPECT_EQ(lookup("which", "", "main"), file);
    }
}

}  // namespace
