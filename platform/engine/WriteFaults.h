#pragma once
// Test seam of the file layer's saves (the stored settings, whole-file saves): the next saves
// meet a chosen fault, as a failing disk or a killed process would give it, so that tests can
// show what a failed or cut-off save leaves behind. Without the test seams no save ever meets
// one. Safe from any thread.

namespace engine {

enum class WriteFault {
    None,
    WriteFails,   // the write itself fails (EIO) before a byte is written
    DiskFull,     // the disk fills half-way through the write (ENOSPC)
    RenameFails,  // every byte written and flushed, then the rename over the target fails (EACCES)
    // The process is killed with the temporary file written and flushed, before the rename: the
    // save stops there, logs nothing and leaves the temporary file behind.
    KilledBeforeRename,
    // The process is killed just after the rename: the save stops there and logs nothing.
    KilledAfterRename,
};

// Whether a save that met the fault stopped as a killed process would, leaving the rest undone.
inline bool killsTheSave(WriteFault fault) {
    return fault == WriteFault::KilledBeforeRename || fault == WriteFault::KilledAfterRename;
}

#if TOVARINE_TEST_SEAMS
// The `count` saves after the next `after` ones meet the fault; None clears what is still set.
void failNextSaves(WriteFault fault, int count = 1, int after = 0);
// For the savers, once a save: the fault this save meets, or None.
WriteFault takeWriteFault();
#else
inline WriteFault takeWriteFault() { return WriteFault::None; }
#endif

}  // namespace engine
