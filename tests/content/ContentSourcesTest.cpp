// The content converter's eight sources against the idiom master: what the converter would read
// from them (through the engine's plist reader and the same text helpers) is the master's content,
// in every language variant, and every stage can be played on the 24-cell board.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentMaster.h"
#include "engine/Plist.h"
#include "engine/Utf.h"
#include "engine/Values.h"
#include "util/CUtils.h"

namespace contenttest {
namespace {

// Checks the master table by itself, then compares the stage and explanation files of four
// variants with it. readStages and readExplanations turn a file into a map and collect bad entries
// as problems instead of stopping, and the tests then look up master rows in those maps. A stage
// is found by its id, and its third field, the idiom, is the key to its explanation. Traditional
// text cannot be compared with the master directly, so it gets checks of its own shape and of how
// much of it differs.
const int kBoardCells = 24;

std::vector<std::string> characters(const std::string& text) { return engine::utf::splitCodePoints(text); }

// A set drops duplicates, so a set smaller than the character list means that some character is
// repeated.
std::set<std::string> characterSet(const std::string& text) {
    std::vector<std::string> list = characters(text);
    return {list.begin(), list.end()};
}

bool hasCjk(const std::string& text) {
    for (const std::string& c : characters(text)) {
        // Byte order in UTF-8 follows code point order, so a plain string comparison is enough.
        // Pinyin vowels with tone marks take two bytes, and a long dash (E2 80 94) sorts below the
        // limit, so neither counts; a full-width comma (EF BC 8C) does.
        if (c.size() == 3 && c >= "\xE2\xBA\x80") return true;  // U+2E80 and above: CJK scripts and forms
    }
    return false;
}

// What the converter removes from a text: the characters U+2000..U+2010 and single quotes.
bool survivesCleaning(const std::string& text) {
    return CUtils::deleteGoogleRubbishChar(text.c_str()) == text && text.find('\'') == std::string::npos;
}

// The english flag selects the English columns for the hint and the explanations; the idiom and
// decoys stay the master's Chinese ones. The traditional flag turns off direct comparison with the
// master.
struct Variant {
    const char* name;
    const char* stages;
    const char* explanations;
    bool traditional;
    bool english;
};

const Variant kVariants[] = {
    {"simplified", "resources/audio/dorlume_cn.plist", "resources/audio/jieshi_cn.plist", false, false},
    {"default", "resources/audio/dorlume.plist", "resources/audio/jieshi.plist", false, false},
    {"traditional", "resources/audio/dorlume_tw.plist", "resources/audio/jieshi_tw.plist", true, false},
    {"english", "resources/audio/dorlume_en.plist", "resources/audio/jieshi_en.plist", false, true},
};

struct StageRecord {
    std::string value;                // as the plist holds it
    std::vector<std::string> fields;  // split at "|" as the converter splits it
};

// When readable is false the map is empty, so assert it before drawing conclusions from the other
// members.
struct StageSource {
    bool readable = false;
    int keysWritten = 0;  // <key> elements in the file, so a repeated id shows
    std::map<int, StageRecord> byId;
    std::vector<std::string> problems;
};

StageSource readStages(const std::string& path) {
    StageSource source;
    std::string text;
    if (!readWholeFile(path, text)) return source;
    // Counts in the raw text, before parsing can merge equal keys. Any <key> counts, so the later
    // comparison with byId holds for a flat dictionary whose keys are all valid stage ids.
    for (size_t at = text.find("<key>"); at != std::string::npos; at = text.find("<key>", at + 1))
        ++source.keysWritten;
    auto dict = engine::RefPtr<engine::Dictionary>::adopt(engine::plist::readDictionary(path));
    if (!dict) return source;
    source.readable = true;
    for (const engine::Dictionary::Entry& entry : dict->entries()) {
        int id = 0;
        // The cast gives null for a value that is not a string, which the next test reports as a
        // bad entry.
        auto* value = dynamic_cast<engine::String*>(entry.value.get());
        // parseDecimal runs first because it fills id. It also refuses "01", so two spellings of
        // one id cannot end up on the same map key.
        if (!parseDecimal(entry.textKey, id) || id < 1 || value == nullptr) {
            source.problems.push_back("bad entry for key \"" + entry.textKey + "\"");
            continue;
        }
        StageRecord record;
        record.value = value->str();
        // The number of fields is not checked here; code that indexes them has to do so first.
        CUtils::split_string(record.value, "|", record.fields);
        source.byId[id] = record;
    }
    return source;
}

struct Explanation {
    std::string explanation, origin;
};

struct ExplanationSource {
    bool readable = false;
    std::map<std::string, Explanation> byIdiom;
    std::vector<std::string> problems;
};

// One "idiom||explanation||origin" line per idiom; any line the converter would skip, change or
// let replace an earlier one is a problem.
ExplanationSource readExplanations(const std::string& path) {
    ExplanationSource source;
    std::string text;
    if (!readWholeFile(path, text)) return source;
    source.readable = true;
    std::vector<std::string> lines;
    CUtils::split_string(text, "\n", lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        // A rejected line is left out of the map, so its idiom will also show up as a stage
        // without an explanation.
        if (!survivesCleaning(line) || CUtils::trim_string(line) != line) {
            source.problems.push_back(where + "changed by the converter's cleaning");
            continue;
        }
        std::vector<std::string> f;
        CUtils::split_string(line, "||", f);
        // The size test comes first and protects the three index accesses after it.
        if (f.size() != 3 || f[0].empty() || f[1].empty() || f[2].empty()) {
            source.problems.push_back(where + "not idiom||explanation||origin");
            continue;
        }
        // emplace leaves an existing entry alone and returns false in second, so the first line
        // for an idiom stays in the map and the later one is reported.
        if (!source.byIdiom.emplace(f[0], Explanation{f[1], f[2]}).second)
            source.problems.push_back(where + "second line for " + f[0]);
    }
    return source;
}

TEST(ContentMaster, IdsAreUniqueAndLevelsCoverTheClasses) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    EXPECT_GE(master.rows.size(), 60u);
    std::set<int> ids;
    std::set<std::string> idioms;
    std::map<int, int> perLevel;
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.id);
        EXPECT_GE(row.id, 1);
        EXPECT_TRUE(ids.insert(row.id).second) << "repeated id";
        EXPECT_TRUE(idioms.insert(row.idiom).second) << "repeated idiom " << row.idiom;
        EXPECT_TRUE(row.level >= -1 && row.level <= 2) << "level " << row.level;
        // operator[] starts a level at zero, so a level that no row uses reads as 0 in the checks
        // below instead of failing the lookup.
        ++perLevel[row.level];
    }
    // Mostly easy and difficult stages, with a few played first and a few played last.
    EXPECT_GT(perLevel[-1], 0);
    EXPECT_GT(perLevel[2], 0);
    EXPECT_GT(perLevel[0], perLevel[-1]);
    EXPECT_GT(perLevel[1], perLevel[2]);
    // Integer arithmetic rounds the limit down: 61 rows give 183 / 4 = 45 stages that must have
    // level 0 or 1.
    EXPECT_GE(perLevel[0] + perLevel[1], static_cast<int>(master.rows.size() * 3 / 4));
}

TEST(ContentMaster, EveryBoardHoldsTheAnswerAndDistinctDecoys) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.idiom);
        EXPECT_EQ(characters(row.idiom).size(), 4u);
        // A character that occurs twice in the idiom counts once here. With four different
        // characters, the board limit below leaves room for 20 decoys.
        const std::set<std::string> answer = characterSet(row.idiom);
        const std::vector<std::string> decoys = characters(row.decoys);
        EXPECT_FALSE(decoys.empty());
        EXPECT_EQ(characterSet(row.decoys).size(), decoys.size()) << "a decoy is repeated";
        for (const std::string& c : decoys) EXPECT_EQ(answer.count(c), 0u) << "decoy " << c << " is in the answer";
        // The answer's characters and the decoys must leave room on the board.
        EXPECT_LE(answer.size() + decoys.size(), static_cast<size_t>(kBoardCells));
        // UTF-8 needs a fourth byte from U+10000 upwards, so a length of at most three keeps the
        // character in the BMP.
        for (const std::string& c : characters(row.idiom + row.decoys)) EXPECT_LE(c.size(), 3u) << "outside the BMP";
    }
}

TEST(ContentMaster, TextsReachTheDatabasesUnchanged) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.idiom);
        // Pairs each column with its name so that a failure in the shared loop says which column
        // it came from.
        const std::pair<const char*, const std::string*> texts[] = {
            {"idiom", &row.idiom},         {"pinyin", &row.pinyin},         {"decoys", &row.decoys},
            {"gloss_en", &row.glossEn},    {"explain_zh", &row.explainZh},  {"origin_zh", &row.originZh},
            {"explain_en", &row.explainEn}, {"origin_en", &row.originEn},
        };
        for (const auto& [column, text] : texts) {
            SCOPED_TRACE(column);
            EXPECT_FALSE(text->empty());
            EXPECT_TRUE(survivesCleaning(*text)) << *text;
            EXPECT_EQ(CUtils::trim_string(*text), *text);
            EXPECT_EQ(text->find('|'), std::string::npos) << "a bar splits the source fields";
        }
        // Catches Chinese and English columns that were swapped or filled with the wrong language.
        EXPECT_TRUE(hasCjk(row.explainZh) && hasCjk(row.originZh));
        EXPECT_FALSE(hasCjk(row.explainEn) || hasCjk(row.originEn) || hasCjk(row.glossEn) || hasCjk(row.pinyin));
    }
}

TEST(ContentSources, StageFilesHoldEveryMasterStage) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        const StageSource source = readStages(sourcePath(variant.stages));
        ASSERT_TRUE(source.readable);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(source.problems.empty()) << source.problems.front();
        EXPECT_EQ(source.keysWritten, static_cast<int>(source.byId.size())) << "a stage id is repeated";
        // Equal sizes, together with finding each master id below, rule out extra stages, given
        // that the master's ids are unique.
        EXPECT_EQ(source.byId.size(), master.rows.size());
        for (const MasterRow& row : master.rows) {
            SCOPED_TRACE(row.id);
            auto found = source.byId.find(row.id);
            // Must be an ASSERT: it leaves the test before the end iterator is dereferenced. The
            // field count below guards the indexing in the same way.
            ASSERT_NE(found, source.byId.end()) << "stage missing";
            const StageRecord& record = found->second;
            EXPECT_TRUE(survivesCleaning(record.value)) << record.value;
            ASSERT_EQ(record.fields.size(), 4u) << record.value;
            EXPECT_EQ(record.fields[0], variant.english ? row.glossEn : row.pinyin);
            // Compared as text, so a level written as "+1" or "01" fails although its number is
            // right.
            EXPECT_EQ(record.fields[1], std::to_string(row.level));
            const std::string& key1 = record.fields[2];
            const std::string& key2 = record.fields[3];
            // These checks repeat the master's on the variant's own text, because converted
            // characters are not covered by the checks on the master. Conversion may change a
            // character but not how many there are.
            EXPECT_EQ(characters(key1).size(), 4u) << key1;
            EXPECT_EQ(characters(key2).size(), characters(row.decoys).size()) << key2;
            EXPECT_EQ(characterSet(key2).size(), characters(key2).size()) << "a decoy is repeated: " << key2;
            for (const std::string& c : characters(key2)) EXPECT_EQ(characterSet(key1).count(c), 0u) << c;
            if (!variant.traditional) {
                EXPECT_EQ(key1, row.idiom);
                EXPECT_EQ(key2, row.decoys);
            }
        }
    }
}

TEST(ContentSources, ExplanationFilesCoverEveryStageIdiom) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    std::map<std::string, const MasterRow*> masterByIdiom;
    // The pointers stay valid because theMaster() returns a static object that is not changed
    // after loading.
    for (const MasterRow& row : master.rows) masterByIdiom[row.idiom] = &row;
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        const StageSource stages = readStages(sourcePath(variant.stages));
        const ExplanationSource explanations = readExplanations(sourcePath(variant.explanations));
        ASSERT_TRUE(stages.readable && explanations.readable);
        EXPECT_TRUE(explanations.problems.empty()) << explanations.problems.front();
        // Every stage's answer has its explanation, and no explanation is left without a stage.
        std::set<std::string> stageIdioms;
        for (const auto& [id, record] : stages.byId) {
            // Skips a record too short to have an idiom; StageFilesHoldEveryMasterStage reports
            // it.
            if (record.fields.size() < 3) continue;
            stageIdioms.insert(record.fields[2]);
            EXPECT_EQ(explanations.byIdiom.count(record.fields[2]), 1u) << "no explanation for stage " << id;
        }
        // Each stage idiom was looked up above, so equal sizes mean nothing is left over: 60
        // idioms against 61 explanations would fail. The set counts an idiom shared by two stages
        // once.
        EXPECT_EQ(explanations.byIdiom.size(), stageIdioms.size());
        // The keys are converted idioms here, and looking them up in masterByIdiom would fail
        // wherever the conversion changed a character.
        if (variant.traditional) continue;
        for (const auto& [idiom, text] : explanations.byIdiom) {
            SCOPED_TRACE(idiom);
            auto row = masterByIdiom.find(idiom);
            // Guards the row->second accesses that follow.
            ASSERT_NE(row, masterByIdiom.end());
            EXPECT_EQ(text.explanation, variant.english ? row->second->explainEn : row->second->explainZh);
            EXPECT_EQ(text.origin, variant.english ? row->second->originEn : row->second->originZh);
        }
    }
}

TEST(ContentSources, DefaultVariantIsTheSimplifiedOne) {
    const std::pair<const char*, const char*> pairs[] = {
        {"resources/audio/dorlume.plist", "resources/audio/dorlume_cn.plist"},
        {"resources/audio/jieshi.plist", "resources/audio/jieshi_cn.plist"},
    };
    for (const auto& [fallback, simplified] : pairs) {
        SCOPED_TRACE(fallback);
        std::string a, b;
        ASSERT_TRUE(readWholeFile(sourcePath(fallback), a) && readWholeFile(sourcePath(simplified), b));
        // Comparing inside EXPECT_TRUE keeps the contents of both files out of the failure
        // message, which names just the paths.
        EXPECT_TRUE(a == b) << fallback << " differs from " << simplified;
    }
}

// The traditional files are a conversion of the simplified ones, stage by stage, not a copy.
TEST(ContentSources, TraditionalVariantIsConvertedStageByStage) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    const StageSource stages = readStages(sourcePath("resources/audio/dorlume_tw.plist"));
    const ExplanationSource explanations = readExplanations(sourcePath("resources/audio/jieshi_tw.plist"));
    ASSERT_TRUE(stages.readable && explanations.readable);
    size_t convertedIdioms = 0, convertedExplanations = 0;
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.idiom);
        // Goes by id, since the converted idiom may differ from the master's. The idiom found in
        // the stage then leads to the explanation, so the two traditional files must spell it
        // alike.
        auto stage = stages.byId.find(row.id);
        ASSERT_NE(stage, stages.byId.end());
        ASSERT_EQ(stage->second.fields.size(), 4u);
        const std::string& idiom = stage->second.fields[2];
        auto text = explanations.byIdiom.find(idiom);
        ASSERT_NE(text, explanations.byIdiom.end()) << idiom;
        EXPECT_TRUE(hasCjk(text->second.explanation) && hasCjk(text->second.origin));
        // An idiom whose characters are the same in both scripts is legitimate, so differences are
        // counted over the whole table instead of being demanded row by row.
        if (idiom != row.idiom) ++convertedIdioms;
        if (text->second.explanation != row.explainZh) ++convertedExplanations;
    }
    // For 60 rows at least 31 idioms and 55 explanations must differ. Explanations are longer and
    // more likely to contain a character that changes, hence the higher share.
    EXPECT_GT(convertedIdioms, master.rows.size() / 2);
    EXPECT_GT(convertedExplanations, master.rows.size() * 9 / 10);
}

}  // namespace
}  // namespace contenttest
