/*
 * Rebuilds what happened in a play-through from the text of its logs and holds it against the
 * expected stages, the stored settings and the picture files. readLog feeds each log to scan,
 * which turns known lines into ledger entries, stage passes and milestones, and compares coin
 * counts with the running total at the point where they appear. The logs therefore have to be read
 * in the order of the runs, and all of them before report. Failures are collected rather than
 * thrown; report adds the checks that need the whole play, prints the ledger and returns the exit
 * status.
 */
#include "PlayCheck.h"

#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace {

// Lines that no run may have: engine misuse, the JVM's JNI checks, a Java method the library
// could not reach or an exception it met, a script step the host could not take, a tap before
// the board was ready.
const char* const kBadLines[] = {
    "engine assertion",          "WARNING in native method", "WARNING: JNI",     "FATAL ERROR",
    "missing: method not found", "missing: class not found", "jni: exception in", "exception from the game",
    "desktop: script:",          "desktop: failed",          "the words are not ready",
};

// A text shorter than head is simply unequal, so no length check is needed before the call.
bool startsWith(const std::string& text, const char* head) { return text.compare(0, std::strlen(head), head) == 0; }

// The number after head in line, when line holds head.
bool numberAfter(const std::string& line, const char* head, int* value) {
    // The head may stand anywhere in the line, so a prefix put before it by the logger does no
    // harm. sscanf takes a sign and leading spaces; when no number follows, value keeps what it
    // held.
    const size_t at = line.find(head);
    if (at == std::string::npos) return false;
    return std::sscanf(line.c_str() + at + std::strlen(head), "%d", value) == 1;
}

std::string readFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string signedAmount(long long amount) {
    char text[32];
    // The plus flag writes the sign for credits too: 600 gives "+600" and -20 gives "-20". The
    // longest long long takes 20 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%+lld", amount);
    return text;
}

}  // namespace

PlayCheck::PlayCheck(std::vector<Stage> stages, std::string dataDir, std::string picturesDir)
    : m_stages(std::move(stages)), m_data(std::move(dataDir)), m_pictures(std::move(picturesDir)) {}

bool PlayCheck::readLog(const std::string& path) {
    bool ok = false;
    const std::string text = readFile(path, &ok);
    if (!ok) {
        fail(path, "the log cannot be read");
        return false;
    }
    scan(path, text);
    return true;
}

// Appends without stopping, so the list keeps the order of discovery and its front is the earliest
// failure, which report prints.
void PlayCheck::fail(const std::string& where, const std::string& what) { m_failures.push_back({where, what}); }

// Every change of the total goes through here, which keeps m_total equal to the sum of the
// ledger's amounts. Charges come in as negative amounts.
void PlayCheck::credit(int amount, const std::string& reason) {
    m_ledger.push_back({amount, reason});
    m_total += amount;
}

// Compares a count with the total as it stands at this line of the log, so a credit has to be
// logged before the count that includes it.
void PlayCheck::balance(const std::string& where, int shown, const char* what) {
    if (shown != m_total)
        fail(where, std::string(what) + " shows " + std::to_string(shown) + " coins; the ledger gives " +
                        std::to_string(m_total));
}

void PlayCheck::scan(const std::string& path, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    // Local to one log, unlike m_opened, so a log that ends inside its call list does not affect
    // the next one.
    bool inCalls = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        // Runs before the call list is set apart, so these phrases are also caught in the
        // arguments and results of calls.
        for (const char* bad : kBadLines)
            if (line.find(bad) != std::string::npos) fail(where, line);

        // The host's call log: "  [thread] Class.method(sig) [args] -> result".
        if (startsWith(line, "desktop: Java-host calls")) {
            inCalls = true;
            continue;
        }
        if (inCalls) {
            // Call lines are indented by two spaces. The first line without them ends the list and
            // goes on to the checks below, as it may be a game line itself.
            if (!startsWith(line, "  ")) {
                inCalls = false;
            } else {
                ++m_calls;
                // The last arrow counts, since an argument may hold one as well. A line with no
                // arrow, with "..." after it or with a result starting with "throw" is a call
                // without a proper answer.
                const size_t arrow = line.rfind(" -> ");
                const std::string result = arrow == std::string::npos ? "" : line.substr(arrow + 4);
                if (arrow == std::string::npos || result == "..." || startsWith(result, "throw"))
                    fail(where, "a Java-host call it did not answer: " + line);
                continue;
            }
        }
        if (line.find("desktop: picture ") != std::string::npos && line.find(" not written") != std::string::npos)
            fail(where, line);
        // The head is 17 characters and the tail " written" is 8, so a line of 35 characters holds
        // a path of 10. checkPictures later looks for the file at that path.
        if (startsWith(line, "desktop: picture ") && line.size() > 8 &&
            line.compare(line.size() - 8, 8, " written") == 0)
            m_pictures_written.push_back(line.substr(17, line.size() - 17 - 8));

        int n = 0;
        if (numberAfter(line, "QYShopManagerBase: ", &n) && line.find(" coins on loading") != std::string::npos) {
            // The first launch of the whole play sets the ledger's starting amount. Every later
            // one, in the same log or a following one, must read back the coins the ledger has
            // reached by then.
            if (!m_opened) {
                m_opened = true;
                credit(n, "opening coins of a new player");
            } else {
                balance(where, n, "the coins read back at a launch");
            }
        } else if (numberAfter(line, "GameAppBase: launch gift ", &n)) {
            // A launch without a gift logs zero or less and gets no ledger entry.
            if (n > 0) credit(n, "launch gift");
        } else if (numberAfter(line, "GameScene: daily reward ", &n)) {
            credit(n, "daily reward");
        } else if (numberAfter(line, "GameScene: share reward ", &n)) {
            credit(n, "share reward");
        } else if (numberAfter(line, "GameScene: one character shown for ", &n)) {
            credit(-n, "hint: one character shown");
        } else if (numberAfter(line, "GameScene: one wrong character removed for ", &n)) {
            credit(-n, "hint: one wrong character removed");
        } else if (numberAfter(line, "QYAdManager::purchaseUpdate coin succ paycoins=", &n)) {
            // A paid pack enters the ledger by this line alone; a cancelled payment that logs no
            // success leaves the total as it was.
            credit(n, "coin pack paid");
        } else if (numberAfter(line, "GameScene: stage ", &n) && line.find(" passed the first time, reward ") != std::string::npos) {
            // The logged stage is an index from 0: "stage 4 passed the first time, reward 10"
            // stores 4 and credits 10 under "stage 5". If the reward does not parse, the credit is
            // 0 and a later coin count shows the gap.
            int reward = 0;
            numberAfter(line, ", reward ", &reward);
            m_first_passes.push_back(n);
            const std::string idiom = n >= 0 && n < static_cast<int>(m_stages.size()) ? m_stages[n].idiom : "?";
            credit(reward, "stage " + std::to_string(n + 1) + " passed the first time (" + idiom + ")");
        } else if (numberAfter(line, "GameScene: level-pass box for stage ", &n)) {
            // The idiom stands between the first " (" and the last "), reward"; open + 2 steps
            // over the space and the bracket. If either mark is missing it stays empty, to be
            // compared with the play order in checkStages.
            const size_t open = line.find(" (");
            const size_t close = line.rfind("), reward");
            const std::string idiom =
                open != std::string::npos && close != std::string::npos && close > open ? line.substr(open + 2, close - open - 2) : "";
            m_passed.push_back(n);
            m_passed_idioms.push_back(idiom);
        } else if (numberAfter(line, "GameScene: coins ", &n)) {
            balance(where, n, "the game screen");
        } else if (numberAfter(line, "QYShopScene::purchaseViewUpdate coins=", &n)) {
            balance(where, n, "the shop");
        } else if (numberAfter(line, "GameScene: milestone ", &n)) {
            m_milestones.push_back(n);
        } else if (line.find("GameScene: all stages passed") != std::string::npos) {
            m_all_passed = true;
        }
    }
}

void PlayCheck::checkStages() {
    const int total = static_cast<int>(m_stages.size());
    if (!m_all_passed) fail("the logs", "the all-passed screen was not reached");
    // Every stage passed the first time once, in the play order, with the idiom of its place.
    for (int i = 0; i < total; ++i) {
        // Stops at the first gap or wrong stage, because one missing pass shifts every later one
        // and would fail them all. With passes 0, 1, 3, the report names the third pass as stage
        // 4.
        if (i >= static_cast<int>(m_first_passes.size())) {
            fail("the logs", "stage " + std::to_string(i + 1) + " (" + m_stages[i].idiom + ") was never passed");
            return;
        }
        if (m_first_passes[i] != i) {
            fail("the logs", "the " + std::to_string(i + 1) + ". first pass was of stage " +
                                 std::to_string(m_first_passes[i] + 1));
            return;
        }
    }
    // The loop has shown that there are at least total passes, so a difference here means surplus
    // ones.
    if (static_cast<int>(m_first_passes.size()) != total)
        fail("the logs", std::to_string(m_first_passes.size()) + " first passes for " + std::to_string(total) + " stages");
    // Level-pass boxes may repeat a stage or come in any order; each just has to show the idiom
    // that the play order has at its index.
    for (size_t k = 0; k < m_passed.size(); ++k) {
        const int i = m_passed[k];
        if (i < 0 || i >= total || m_passed_idioms[k] != m_stages[i].idiom) {
            fail("the logs", "stage " + std::to_string(i + 1) + " showed " + m_passed_idioms[k] + ", the play order has " +
                                 (i >= 0 && i < total ? m_stages[i].idiom : std::string("no stage")));
            return;
        }
    }
    // Each coin change the play asks for at least once, the daily reward on both days.
    const struct {
        const char* reason;
        int times;
    } asked[] = {{"daily reward", 2}, {"share reward", 1}, {"hint: one character shown", 1}, {"coin pack paid", 1}};
    for (const auto& a : asked) {
        int seen = 0;
        // Reasons are compared whole, so these texts must stay the same as the ones scan passes to
        // credit.
        for (const Entry& e : m_ledger) seen += e.reason == a.reason ? 1 : 0;
        if (seen < a.times)
            fail("the logs", std::string(a.reason) + " seen " + std::to_string(seen) + " times, asked for " +
                                 std::to_string(a.times));
    }
    std::vector<int> milestones;
    // Strictly below total, because the last stage leads to the all-passed screen even when it is
    // a multiple of 30: 60 stages expect 30 alone, 61 expect 30 and 60. The comparison also fails
    // on a repeated or misplaced milestone.
    for (int n = 30; n < total; n += 30) milestones.push_back(n);
    if (m_milestones != milestones) {
        std::string seen;
        for (int n : m_milestones) seen += " " + std::to_string(n);
        fail("the logs", "milestones shown:" + (seen.empty() ? std::string(" none") : seen));
    }
}

void PlayCheck::checkStored() {
    const std::string file = m_data + "/writable/StoredSettings.json";
    bool ok = false;
    const std::string text = readFile(file, &ok);
    Json::Value root, cache;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!ok || !Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
        fail(file, "the stored settings do not read back");
        return;
    }
    // The settings are JSON within JSON: the value under this key is a string that holds an array
    // of objects with "key" and "value", so it is parsed a second time.
    std::istringstream inner(root.get(".base.config.json", "").asString());
    if (!Json::parseFromStream(builder, inner, &cache, &errors) || !cache.isArray()) {
        fail(file, "the settings cache \".base.config.json\" does not read back");
        return;
    }
    std::map<std::string, std::string> values;
    for (const Json::Value& item : cache)
        if (item.isObject()) values[item.get("key", "").asString()] = item.get("value", "").asString();

    // Compared as text, so a missing key shows up as "(none)" in the message instead of passing
    // for zero coins.
    const std::string coins = values.count("stage.coinnum") ? values["stage.coinnum"] : "(none)";
    if (coins != std::to_string(m_total))
        fail(file, "stored coins " + coins + "; the ledger gives " + std::to_string(m_total));
    const std::string open = values.count("maxopen.stage_0") ? values["maxopen.stage_0"] : "(none)";
    if (open != std::to_string(m_stages.size()))
        fail(file, "stored highest open stage " + open + " after " + std::to_string(m_stages.size()) + " stages played");
}

void PlayCheck::checkPictures() {
    namespace fs = std::filesystem;
    if (m_pictures_written.empty()) fail(m_pictures, "no picture was written");
    for (const std::string& path : m_pictures_written) {
        std::error_code ec;
        // On an error file_size returns the largest value, not 0, so ec has to be tested too. The
        // call stands on the left of the || and has set ec by the time it is read.
        if (fs::file_size(path, ec) == 0 || ec) fail(path, "the picture is missing or empty");
    }
    std::error_code ec;
    const std::string sheet = m_pictures + "/contact-sheet.png";
    if (fs::file_size(sheet, ec) == 0 || ec) fail(sheet, "no contact sheet");
}

int PlayCheck::report() {
    // The checks come before any printing and add to the failures scan has already found, so a bad
    // log line is reported ahead of a wrong total that follows from it.
    checkStages();
    checkStored();
    checkPictures();

    std::printf("coin ledger:\n");
    std::map<std::string, std::pair<int, long long>> byReason;
    for (const Entry& e : m_ledger) {
        std::printf("  %6s  %s\n", signedAmount(e.amount).c_str(), e.reason.c_str());
        // Cuts the idiom off, then puts all stages under one kind: "stage 5 passed the first time
        // (...)" becomes "stages passed the first time". Without this each stage would have its
        // own summary row.
        std::string kind = e.reason.substr(0, e.reason.find(" ("));
        if (kind.compare(0, 6, "stage ") == 0) kind = "stages passed the first time";
        byReason[kind].first++;
        byReason[kind].second += e.amount;
    }
    std::printf("  = %lld coins\n", m_total);
    std::printf("ledger summary:\n");
    for (const auto& [reason, sum] : byReason)
        std::printf("  %3d x %-40s %s\n", sum.first, reason.c_str(), signedAmount(sum.second).c_str());

    std::printf("checks:\n");
    std::printf("  stages passed the first time: %zu of %zu\n", m_first_passes.size(), m_stages.size());
    std::printf("  all-passed screen: %s\n", m_all_passed ? "reached" : "not reached");
    std::printf("  milestones: %zu\n", m_milestones.size());
    std::printf("  Java-host calls: %d\n", m_calls);
    std::printf("  pictures: %zu\n", m_pictures_written.size());
    if (m_failures.empty()) {
        std::printf("play-through: every check holds\n");
        return 0;
    }
    std::printf("play-through: %zu checks failed; the first difference:\n  %s: %s\n", m_failures.size(),
                m_failures.front().where.c_str(), m_failures.front().what.c_str());
    return 1;
}
