#pragma once
// The write faults every save of stored state is tried with (the file layer's seam), and the one
// check they share: a save that meets a fault leaves what a restart reads as it was, logs the
// failure with its reason and leaves no temporary file; the next save stores the new state. A
// save cut off by a kill before its rename leaves the old state and its temporary file, which
// nothing reads and the next save replaces; one killed just after the rename is whole.
// Header-only: the engine suite links the engine alone.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/WriteFaults.h"
#include "support/TempDir.h"

namespace testsupport {

struct WriteFaultRow {
    engine::WriteFault fault;
    const char* name;
    const char* reason;  // how the log line gives it
};

inline const WriteFaultRow kWriteFaultRows[] = {
    {engine::WriteFault::WriteFails, "the write fails", "Input/output error"},
    {engine::WriteFault::DiskFull, "the disk is full", "No space left on device"},
    {engine::WriteFault::RenameFails, "the rename fails", "Permission denied"},
};

// One save under test. save(n) puts state n in memory and saves it; restarted() is what a restart
// reads back, as text; expected(n) that text once state n is stored.
struct SaveUnderTest {
    std::function<void(int)> save;
    std::function<std::string()> restarted;
    std::function<std::string(int)> expected;
    std::string file;    // the file the save replaces
    std::string logged;  // the start of the failure's log line
};

constexpr int kEverySave = 1 << 20;

// The process is killed at the write after the next `completed` ones: that write stops with its
// temporary file flushed but not renamed, and every later one too, as if nothing ran after it.
inline void killAfterWrites(int completed) {
    engine::failNextSaves(engine::WriteFault::KilledBeforeRename, kEverySave, completed);
}

inline void expectSaveSurvivesWriteFaults(const SaveUnderTest& s) {
    int state = 1;
    s.save(state);
    ASSERT_EQ(s.restarted(), s.expected(state)) << "the save does not store without a fault";
    for (const WriteFaultRow& row : kWriteFaultRows) {
        SCOPED_TRACE(row.name);
        const std::string before = readAll(s.file);
        engine::failNextSaves(row.fault, kEverySave);  // a save may flush more than once
        {
            engine::LogCapture capture;
            capture.clear();  // a capture of the test's own may hold earlier lines
            s.save(state + 1);
            EXPECT_TRUE(capture.contains(s.logged)) << "no line " << s.logged;
            EXPECT_TRUE(capture.contains(row.reason)) << "no reason " << row.reason;
        }
        engine::failNextSaves(engine::WriteFault::None);
        EXPECT_EQ(readAll(s.file), before);
        EXPECT_FALSE(fileExists(s.file + ".tmp"));
        EXPECT_EQ(s.restarted(), s.expected(state));

        ++state;
        s.save(state);
        EXPECT_EQ(s.restarted(), s.expected(state)) << "the next save does not store";
    }

    {
        SCOPED_TRACE("killed before the rename");
        killAfterWrites(0);
        s.save(state + 1);
        engine::failNextSaves(engine::WriteFault::None);
        EXPECT_TRUE(fileExists(s.file + ".tmp")) << "the kill left no temporary file";
        EXPECT_EQ(s.restarted(), s.expected(state)) << "the temporary file was read";
        ++state;
        s.save(state);
        EXPECT_EQ(s.restarted(), s.expected(state)) << "the next save does not store";
        EXPECT_FALSE(fileExists(s.file + ".tmp")) << "the next save left the temporary file";
    }
    {
        SCOPED_TRACE("killed after the rename");
        engine::failNextSaves(engine::WriteFault::KilledAfterRename, kEverySave);
        ++state;
        s.save(state);
        engine::failNextSaves(engine::WriteFault::None);
        EXPECT_EQ(s.restarted(), s.expected(state));
        EXPECT_FALSE(fileExists(s.file + ".tmp"));
    }
}

}  // namespace testsupport
