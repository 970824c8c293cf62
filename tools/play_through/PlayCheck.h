#pragma once
// Checks a finished play-through from its logs (the desktop host's output of each run, in order),
// the data directory it played on and its pictures: the all-passed screen reached; every stage of
// the play order passed once, in order; the coins stored equal to the coin ledger the logs give
// (each credit and charge with its reason, the coin counts the game shows checked on the way);
// each coin change the play makes (both days' daily rewards, the share, the hint, the pack) and
// both milestones seen; the stored highest open stage equal to the stages played; no engine assertion,
// JNI warning, unanswered Java-host call or script failure; every picture written and the
// contact sheet made. Prints the ledger and each check; the first difference ends the report.

#include <string>
#include <vector>

#include "Content.h"

class PlayCheck {
public:
    PlayCheck(std::vector<Stage> stages, std::string dataDir, std::string picturesDir);

    // Reads one run's log; false when it cannot be read.
    bool readLog(const std::string& path);
    // Runs every check and prints them; 0 when all hold, 1 with the first difference.
    int report();

private:
    struct Entry {
        int amount;
        std::string reason;
    };
    struct Failure {
        std::string where;  // log:line, or a file
        std::string what;
    };

    void scan(const std::string& where, const std::string& text);
    void credit(int amount, const std::string& reason);
    void balance(const std::string& where, int shown, const char* what);
    void fail(const std::string& where, const std::string& what);
    void checkStored();
    void checkStages();
    void checkPictures();

    std::vector<Stage> m_stages;
    std::string m_data;
    std::string m_pictures;

    std::vector<Entry> m_ledger;
    bool m_opened = false;
    long long m_total = 0;
    std::vector<int> m_passed;       // the stage index of each level-pass box, in order
    std::vector<int> m_first_passes; // the stage indexes whose first pass paid its reward
    std::vector<std::string> m_passed_idioms;
    bool m_all_passed = false;
    std::vector<int> m_milestones;
    std::vector<std::string> m_pictures_written;
    int m_calls = 0;
    std::vector<Failure> m_failures;
};
