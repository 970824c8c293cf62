// The play-through of the shipped content (scripts/run --play):
//
//   play_through script <content db> <play order> <pictures dir> <first day script> <second day script>
//     writes the desktop host's run scripts that play every stage of the database in the play
//     order (passname.ini), the answers' characters tapped by their text.
//   play_through check <content db> <data dir> <pictures dir> <log>...
//     checks the finished runs (their logs in order) and prints the coin ledger; exit status 1
//     with the first difference.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Content.h"
#include "PlayCheck.h"
#include "PlayScript.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "play_through: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

int usage() {
    std::fprintf(stderr,
                 "usage: play_through script <content db> <play order> <pictures dir> <first day> <second day>\n"
                 "       play_through check <content db> <data dir> <pictures dir> <log>...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    std::vector<Stage> stages;
    if (command == "script" && argc == 7) {
        if (!Content::load(argv[2], argv[3], &stages)) return 1;
        PlayScript script(stages, argv[4]);
        if (!writeFile(argv[5], script.firstDay()) || !writeFile(argv[6], script.secondDay())) return 1;
        std::printf("play_through: %zu stages, %zu on the first day\n", stages.size(),
                    std::min(stages.size(), PlayScript::kFirstDayStages));
        return 0;
    }
    if (command == "check" && argc >= 6) {
        const std::string data = argv[3];
        if (!Content::load(argv[2], data + "/writable/passname.ini", &stages)) return 1;
        PlayCheck check(stages, data, argv[4]);
        for (int i = 5; i < argc; ++i) check.readLog(argv[i]);
        return check.report();
    }
    return usage();
}
