#pragma once
// Real kills during saves: a child process saves one state after another and reports each save
// done through a pipe; the test kills it with SIGKILL after a seeded number of reports, while it
// is in the middle of its next save, and reads back what a restart would. Each time that must be
// a whole state (no torn file), the last one reported done or the one being saved, never an
// earlier one; the next child goes on from it. Header-only: the engine suite links the engine
// alone.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace testsupport {

struct KilledSaves {
    std::function<void(int)> save;   // stores state n; runs in the child
    std::function<int()> restarted;  // the state a restart reads: 0 for none yet, -1 when not whole
};

inline void expectKilledSavesLoseNothing(const KilledSaves& s, unsigned seed, int kills = 20) {
    std::printf("killed saves: seed %u\n", seed);
    std::mt19937 draw(seed);
    int state = s.restarted();
    ASSERT_GE(state, 0);
    for (int round = 0; round < kills; ++round) {
        const int reports = std::uniform_int_distribution<int>(1, 6)(draw);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int from = state;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            for (int n = from + 1; n < from + 100000; ++n) {
                s.save(n);
                if (write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
            }
            _exit(0);
        }
        close(fds[1]);
        int done = from;
        for (int seen = 0; seen < reports;) {
            int n = 0;
            if (read(fds[0], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
            done = n;
            ++seen;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (int n = 0; read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) done = n;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before its kill";

        state = s.restarted();
        SCOPED_TRACE("kill " + std::to_string(round + 1) + " after save " + std::to_string(done));
        ASSERT_NE(state, -1) << "a torn file";
        EXPECT_GE(state, done) << "a save reported done was lost";
        EXPECT_LE(state, done + 1) << "more was stored than was saved";
    }
}

}  // namespace testsupport
