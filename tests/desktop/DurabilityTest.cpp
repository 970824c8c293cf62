// Nothing stored is lost when the process dies. The game is played in the desktop host on one
// data directory, one stage a run (the main menu's start button, the daily reward when it is due,
// three characters of the answer tapped by their text, the last one bought with the hint while the
// coins allow, the level-pass box's next button), and the host kills itself with SIGKILL at 20
// seeded frames picked around the frames where a first run saved: every other kill before its
// frame is stepped, the others from another thread while the frames go on, landing wherever the
// game is, in the middle of a save too. Each run starts again on the same directory and goes on
// from what it finds there. After every kill the stored settings (and no corrupt copy kept), the
// settings cache inside them, the pass records, the tools and the stage order read back whole
// with JsonCpp, and hold exactly what the killed run's log said was done: the coins of its last
// "GameScene: coins" line and every stage it passed, never less, and nothing more than the one
// step a kill during a frame may have caught between its write and its log line. A temporary file
// a kill leaves behind is never read and is gone after the next save. TOVARINE_DURABILITY_SEED
// picks other kill frames.

#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "support/TempDir.h"

namespace desktoptest {
namespace {

constexpr int kKills = 20;
constexpr int kMostRuns = 40;       // runs that end early (an ambiguous tap) do not count as kills
constexpr int kSeededStages = 25;   // the stage order a new player starts with: enough for every run
constexpr int kHintPrice = 30;
constexpr int kFrames = 720;        // the script's 9 s and 3 s on the next stage
constexpr unsigned kDefaultSeed = 23;

const char* const kSettings = "StoredSettings.json";
const char* const kOrder = "passname.ini";

// The characters of a UTF-8 text.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The idiom of every stage of the shipped content (simplified Chinese).
std::map<int, std::string> shippedIdioms() {
    std::map<int, std::string> out;
    sqlite3* db = nullptr;
    const std::string path = std::string(PACKAGE_ROOT) + "/audio/orgin.mp3";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "select id, key1 from name", -1, &rows, nullptr);
    while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW)
        out[sqlite3_column_int(rows, 0)] = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return out;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A file's identity, to tell a leftover temporary file from a later one of the same name.
std::string identity(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

bool parseJson(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

// What a restart finds in the writable directory, read whole; damage lists every way it is not.
struct Stored {
    bool settingsFile = false;
    std::map<std::string, std::string> settings;  // StoredSettings.json
    std::map<std::string, std::string> cache;     // the settings cache inside it
    int passRecords = 0;
    int tools = 0;
    std::string orderText;                        // passname.ini as it is
    std::vector<int> order;
    std::vector<std::string> damage;

    int cacheInt(const std::string& key, int missing) const {
        auto it = cache.find(key);
        return it == cache.end() ? missing : std::atoi(it->second.c_str());
    }
    std::string cacheText(const std::string& key) const {
        auto it = cache.find(key);
        return it == cache.end() ? "" : it->second;
    }
    int maxOpen() const { return cacheInt("maxopen.stage_0", 0); }
    int playing() const { return cacheInt("playing.stage.index_0", maxOpen()); }
};

// A stored JSON list (the pass records, the tools): null or an array of objects.
int listLength(Stored& s, const char* key) {
    auto it = s.settings.find(key);
    if (it == s.settings.end()) return 0;
    Json::Value list;
    if (!parseJson(it->second, list) || !(list.isNull() || list.isArray())) {
        s.damage.push_back(std::string(key) + " is not a whole list");
        return 0;
    }
    for (const Json::Value& element : list)
        if (!element.isObject()) s.damage.push_back(std::string(key) + " holds an element that is no record");
    return static_cast<int>(list.size());
}

Stored readStored(const std::string& writable) {
    Stored s;
    if (exists(writable + kSettings + std::string(".bad")))
        s.damage.push_back("a corrupt stored-settings file was found and kept as .bad");
    s.settingsFile = exists(writable + kSettings);
    if (s.settingsFile) {
        Json::Value root;
        if (!parseJson(testsupport::readAll(writable + kSettings), root) || !root.isObject()) {
            s.damage.push_back("StoredSettings.json is torn");
        } else {
            for (const std::string& key : root.getMemberNames()) {
                if (!root[key].isString()) s.damage.push_back("StoredSettings.json: " + key + " is no text");
                s.settings[key] = root[key].asString();
            }
        }
    }
    auto cacheText = s.settings.find(".base.config.json");
    if (cacheText != s.settings.end()) {
        Json::Value list;
        if (!parseJson(cacheText->second, list) || !list.isArray()) {
            s.damage.push_back("the settings cache is torn");
        } else {
            for (const Json::Value& element : list) {
                if (!element.isObject() || !element["key"].isString() || !element["value"].isString())
                    s.damage.push_back("the settings cache holds an element that is no key and value");
                else
                    s.cache[element["key"].asString()] = element["value"].asString();
            }
        }
    }
    s.passRecords = listLength(s, ".stage0.passinfo.json");
    s.tools = listLength(s, "local.tools.json");
    if (exists(writable + kOrder)) {
        s.orderText = testsupport::readAll(writable + kOrder);
        std::istringstream in(s.orderText);
        std::set<int> seen;
        for (std::string id; std::getline(in, id, ',');) {
            if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || !seen.insert(std::stoi(id)).second) {
                s.damage.push_back("passname.ini is torn: [" + id + "]");
                break;
            }
            s.order.push_back(std::stoi(id));
        }
        if (s.orderText.empty() || s.orderText.back() != ',') s.damage.push_back("passname.ini is cut short");
    }
    return s;
}

// What one run's log says happened. A step's lines (its coins, a level-pass box) may come just
// before the write that stores it: what the log says was saved are the steps before its last
// "StoredSettings: saved" line.
struct RunLog {
    std::vector<int> passed;  // stages whose level-pass box opened
    int reward = 0;           // the reward the last of them paid
    std::vector<int> coins;   // the coins of its "GameScene: coins" lines
    int lastCoins = -1;       // the last of them
    int savedCoins = -1;      // the last of them before the last save
    int savedPassed = -1;     // the last stage passed before the last save
    int saves = 0;            // stored-settings writes finished
    std::vector<int> saveFrames;
    int lastFrame = -1;
    bool killed = false;
    bool ambiguousTap = false;  // a character shown twice on the board: the script could not go on
};

int numberAfter(const std::string& line, const std::string& marker) {
    return std::atoi(line.c_str() + line.find(marker) + marker.size());
}

RunLog readLog(const std::string& out) {
    RunLog log;
    int frame = -1;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("desktop: frame ", 0) == 0) log.lastFrame = frame = numberAfter(line, "desktop: frame ");
        if (line.find("desktop: killed at frame ") != std::string::npos) log.killed = true;
        if (line.find("GameScene: coins ") != std::string::npos) {
            log.lastCoins = numberAfter(line, "GameScene: coins ");
            log.coins.push_back(log.lastCoins);
        }
        if (line.find("GameScene: level-pass box for stage ") != std::string::npos) {
            log.passed.push_back(numberAfter(line, "level-pass box for stage "));
            log.reward = numberAfter(line, "), reward ");
        }
        const bool settingsSaved = line.find("StoredSettings: saved ") != std::string::npos;
        const bool orderSaved = line.find(" 文件存储 filepath=") != std::string::npos && line.find(kOrder) != std::string::npos;
        if (settingsSaved) {
            ++log.saves;
            log.savedCoins = log.lastCoins;
            if (!log.passed.empty()) log.savedPassed = log.passed.back();
        }
        if (settingsSaved || orderSaved) log.saveFrames.push_back(frame);
        if (line.find("the tap is ambiguous") != std::string::npos) log.ambiguousTap = true;
    }
    return log;
}

std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm date{};
    localtime_r(&now, &date);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    return text;
}

// The run script of one stage from what is stored; the same length whatever is due, so that the
// frames where saves happen stay where the first run found them.
std::string stageScript(const Stored& s, const std::vector<int>& order, const std::map<int, std::string>& idioms) {
    const int stage = s.playing();
    auto id = stage < static_cast<int>(order.size()) ? idioms.find(order[stage]) : idioms.end();
    if (id == idioms.end()) return "";
    std::vector<std::string> answer = characters(id->second);
    std::ostringstream script;
    script << "wait 1.5\ntap #117\nwait 3\n";
    if (s.cacheText("last_login_formoney") != today()) script << "down 0 360 840\nup 0 360 840\n";  // the daily reward
    script << "wait 1\n";
    // Three characters tapped, the last one shown by the hint (the only slot left) while the coins
    // allow, else tapped too.
    for (size_t i = 0; i + 1 < answer.size(); ++i) script << "tap " << answer[i] << "\n";
    script << "wait 0.5\n";
    const int coins = s.cacheInt("stage.coinnum", 0);
    if (!s.settingsFile || coins >= 2 * kHintPrice)  // a new player has the coins for one
        script << "down 0 67 450\nup 0 67 450\nwait 1\ndown 0 475 430\nup 0 475 430\n";
    else
        script << "wait 1\ntap " << answer.back() << "\n";
    script << "wait 2\ndown 0 360 1112\nup 0 360 1112\n";  // the level-pass box's next button
    return script.str();
}

class Durability : public ::testing::Test {
protected:
    std::map<int, std::string> idioms = shippedIdioms();

    // killAt: the frame before which the host kills itself, -1 for none; during: the kill is
    // sent from another thread at that frame while the frames go on.
    DesktopResult play(const std::string& dataDir, const std::string& script, int killAt, bool during = false) {
        const std::string path = dataDir + "stage.play";
        std::ofstream(path) << script;
        DesktopRun run;
        run.args = {"--size", "720x1280", "--lang", "zh", "--frames", std::to_string(kFrames).c_str(), "--exit", "--mark-frames", "--script", path};
        if (killAt >= 0) {
            run.args.push_back(during ? "--kill-during" : "--kill-at");
            run.args.push_back(std::to_string(killAt));
        }
        run.oneStream = true;
        return runDesktop(dataDir, run);
    }
};

TEST_F(Durability, KillsAtRandomFramesLoseNothingStored) {
    ASSERT_GT(idioms.size(), 30u);
    const char* seedText = std::getenv("TOVARINE_DURABILITY_SEED");
    const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : kDefaultSeed;
    std::printf("durability: seed %u\n", seed);
    std::mt19937 draw(seed);

    // A first run on a directory of its own, with 守株待兔 first as scripts/run --play has it: the
    // frames where it saves, and the stages the content gives.
    // A board whose decoys show a character of the answer twice makes the run stop: once more then.
    std::unique_ptr<testsupport::TempDir> firstDir;
    DesktopResult firstRun;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || readLog(firstRun.out).ambiguousTap); ++attempt) {
        firstDir = std::make_unique<testsupport::TempDir>("tovarine-durability-first");
        firstDir->write("writable/passname.ini", "2,");
        firstRun = play(firstDir->path(), stageScript(Stored{}, {2}, idioms), -1);
    }
    const testsupport::TempDir& first = *firstDir;
    ASSERT_EQ(firstRun.exitStatus, 0) << firstRun.out;
    const RunLog firstLog = readLog(firstRun.out);
    ASSERT_EQ(firstLog.passed, std::vector<int>{0}) << firstRun.out;
    ASSERT_FALSE(firstLog.saveFrames.empty());
    const Stored firstStored = readStored(first.path() + "writable/");
    // The coins of its steps: shown, the daily reward, the pass, the hint that made it.
    ASSERT_EQ(firstLog.coins.size(), 4u) << firstRun.out;
    const int daily = firstLog.coins[1] - firstLog.coins[0];
    ASSERT_GT(daily, 0);
    ASSERT_EQ(firstLog.coins[3], firstLog.coins[0] + daily + firstLog.reward - kHintPrice) << firstRun.out;
    ASSERT_GT(firstStored.order.size(), static_cast<size_t>(kSeededStages));

    // The player's directory starts with an order whose first stages are idioms of four different
    // characters, each tapped by its text; the game adds the others and saves the whole order.
    std::vector<int> seeded;
    for (int id : firstStored.order) {
        std::vector<std::string> c = characters(idioms[id]);
        if (c.size() == 4 && std::set<std::string>(c.begin(), c.end()).size() == 4) seeded.push_back(id);
        if (seeded.size() == static_cast<size_t>(kSeededStages)) break;
    }
    ASSERT_EQ(seeded.size(), static_cast<size_t>(kSeededStages));
    std::string seedOrder;
    for (int id : seeded) seedOrder += std::to_string(id) + ",";
    testsupport::TempDir data("tovarine-durability");
    const std::string writable = data.path() + "writable/";
    data.write("writable/passname.ini", seedOrder);

    // Kill frames: each around a frame where the first run saved, while its frames were stepped
    // (the end of the game comes after them). A kill at frame f comes before f is stepped; every
    // other one is sent during it, and lands wherever the game is by then.
    std::vector<int> saveFrames;  // each frame once, however many saves it made
    for (int f : firstLog.saveFrames)
        if (f + 2 < firstLog.lastFrame && (saveFrames.empty() || saveFrames.back() != f)) saveFrames.push_back(f);
    ASSERT_FALSE(saveFrames.empty());
    std::vector<int> killFrames;
    std::uniform_int_distribution<size_t> pickSave(0, saveFrames.size() - 1);
    std::uniform_int_distribution<int> pickSide(-1, 1);  // a frame before it, the frame itself, the next
    for (int i = 0; i < kKills; ++i) killFrames.push_back(std::max(0, saveFrames[pickSave(draw)] + pickSide(draw)));
    std::string frames;
    auto during = [](size_t kill) { return kill % 2 == 1; };
    for (size_t i = 0; i < killFrames.size(); ++i) frames += " " + std::to_string(killFrames[i]) + (during(i) ? "d" : "");
    std::printf("durability: kill frames%s (d: during the frame)\n", frames.c_str());

    Stored before = readStored(writable);
    std::string savedOrder;  // the order once the game has written it whole
    std::map<std::string, std::string> leftovers;  // temporary files a kill left: name -> identity
    size_t kills = 0;  // the kill frames used
    bool ended = false;
    for (int run = 0; run < kMostRuns && !ended; ++run) {
        const bool last = kills == killFrames.size();
        const int killAt = last ? -1 : killFrames[kills];
        const std::string script = stageScript(before, before.order.empty() ? seeded : before.order, idioms);
        ASSERT_FALSE(script.empty()) << "no stage " << before.playing() << " to play";
        const bool inFrame = !last && during(kills);
        DesktopResult result = play(data.path(), script, killAt, inFrame);
        const std::string killText = (inFrame ? "killed during frame " : "killed at frame ") + std::to_string(killAt);
        SCOPED_TRACE("run " + std::to_string(run + 1) + (last ? ", the last" : ", " + killText));
        const RunLog log = readLog(result.out);
        if (result.signal == SIGKILL) {
            ASSERT_TRUE(log.killed) << "killed by something else";
            ++kills;
        } else if (log.ambiguousTap) {
            // A decoy showed a character of the answer: the player stops here; the same kill next run.
        } else if (inFrame && result.exitStatus == 0) {
            // The run ended before the kill landed: the same kill next run.
        } else {
            ASSERT_EQ(result.exitStatus, 0) << "the run failed:\n" << result.out;
            ASSERT_TRUE(last) << "the run ended before its kill frame:\n" << result.out;
            ended = true;
        }

        const Stored after = readStored(writable);
        for (const std::string& damage : after.damage) ADD_FAILURE() << damage;

        // Progress and coins (a new player's, shown before any are stored, when none are): every
        // stage the log passed and the coins of its last step, nothing more; with no coins logged,
        // the coins as they were. A kill before a frame finds them so. One sent during a frame may
        // land in the write of the last step logged (the state the log says was saved, one step
        // before), or after the write of a step not yet logged (one step more: a stage passed with
        // its reward, and the hint that passed it; a hint; the daily reward).
        int opened = before.maxOpen();
        for (int stage : log.passed) opened = std::max(opened, stage + 1);
        const int newPlayer = firstLog.coins.front();
        const int loggedCoins = log.lastCoins >= 0 ? log.lastCoins : before.cacheInt("stage.coinnum", newPlayer);
        const int coins = after.cacheInt("stage.coinnum", newPlayer);
        std::set<std::pair<int, int>> accepted = {{opened, loggedCoins}};  // (stage open, coins)
        if (inFrame && log.lastCoins >= 0) {
            const int savedOpened = std::max(before.maxOpen(), log.savedPassed + 1);
            accepted.insert({savedOpened, log.savedCoins >= 0 ? log.savedCoins : before.cacheInt("stage.coinnum", newPlayer)});
            accepted.insert({opened + 1, loggedCoins + firstLog.reward});
            accepted.insert({opened + 1, loggedCoins + firstLog.reward - kHintPrice});
            accepted.insert({opened, loggedCoins - kHintPrice});
            if (before.cacheText("last_login_formoney") != today() && after.cacheText("last_login_formoney") == today())
                accepted.insert({opened, loggedCoins + daily});
        }
        const bool asLogged = after.maxOpen() == opened && coins == loggedCoins;
        EXPECT_EQ(accepted.count({after.maxOpen(), coins}), 1u)
            << "stage " << after.maxOpen() << " open and " << coins << " coins stored; the log had stage " << opened
            << " open and " << loggedCoins << " coins";
        EXPECT_GE(after.playing(), before.playing());
        EXPECT_GE(after.passRecords, before.passRecords);
        EXPECT_GE(after.tools, before.tools);
        // Nothing stored goes away; what is set once stays.
        for (const auto& [key, value] : before.cache) EXPECT_EQ(after.cache.count(key), 1u) << key << " was lost";
        if (before.cache.count("first.enter.time") > 0) {
            EXPECT_EQ(after.cacheText("first.enter.time"), before.cacheText("first.enter.time"));
        }
        EXPECT_GE(after.cacheText("last_login_formoney"), before.cacheText("last_login_formoney"));
        if (log.saves > 0) {
            EXPECT_TRUE(after.settingsFile) << "saves were logged, no file is stored";
        }
        // The stage order: once the game has written it whole, it never changes.
        if (!savedOrder.empty())
            EXPECT_EQ(after.orderText, savedOrder);
        else if (after.order.size() > seeded.size())
            savedOrder = after.orderText;
        // A temporary file left by an earlier kill is gone once a later save has replaced it.
        for (const auto& [name, id] : leftovers) {
            if (log.saves > 0 && name == kSettings) {
                EXPECT_NE(identity(writable + name + ".tmp"), id) << name << ".tmp stayed";
            }
        }
        leftovers.clear();
        for (const char* name : {kSettings, kOrder})
            if (exists(writable + name + std::string(".tmp"))) leftovers[name] = identity(writable + name + ".tmp");
        std::printf("durability: run %d %s: stage %d open, %d coins, %d saves%s%s\n", run + 1,
                    result.signal == SIGKILL ? killText.c_str() : "ended",
                    after.maxOpen(), after.cacheInt("stage.coinnum", -1), log.saves,
                    leftovers.empty() ? "" : ", a temporary file left", asLogged ? "" : ", one step from the log");
        if (::testing::Test::HasFailure()) {
            std::printf("%s\n", result.out.c_str());
            return;
        }
        before = after;
    }
    EXPECT_TRUE(ended) << "too many runs ended early";
    EXPECT_FALSE(savedOrder.empty()) << "the game never saved its stage order";
    EXPECT_GE(before.maxOpen(), 5) << "the play did not get on";
    EXPECT_FALSE(exists(writable + kSettings + std::string(".tmp"))) << "the last save left its temporary file";
}

}  // namespace
}  // namespace desktoptest
