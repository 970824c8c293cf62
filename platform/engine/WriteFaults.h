#pragma once
// Test seam of the file layer's saves (the stored settings, whole-file saves): the next saves
// meet a chosen fault, as a failing disk would give it, so that tests can show what a failed save
// leaves behind. Without the test seams no save ever meets one. Safe from any thread.

namespace engine {

enum class WriteFault {
    None,
    WriteFails,   // the write itself fails (EIO) before a byte is written
    DiskFull,     // the disk fills half-way through the write (ENOSPC)
    RenameFails,  // every byte written and flushed, then the rename over the target fails (EACCES)
};

#if TOVARINE_TEST_SEAMS
// The next `count` saves meet the fault; None clears what is still set.
void failNextSaves(WriteFault fault, int count = 1);
// For the savers, once a save: the fault this save meets, or None.
WriteFault takeWriteFault();
#else
inline WriteFault takeWriteFault() { return WriteFault::None; }
#endif

}  // namespace engine
