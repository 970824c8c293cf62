/*
 * Holds one mutex-guarded plan of faults for coming saves; each save takes its turn from it, using
 * up the skips first and the faults after them.
 */
#include "engine/WriteFaults.h"

#if TOVARINE_TEST_SEAMS
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
WriteFault g_fault = WriteFault::None;
int g_skip = 0;   // saves still to pass untouched
int g_count = 0;  // saves that meet the fault after them

}  // namespace

void failNextSaves(WriteFault fault, int count, int after) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool set = fault != WriteFault::None && count > 0;
    g_fault = set ? fault : WriteFault::None;
    g_count = set ? count : 0;
    g_skip = set && after > 0 ? after : 0;
}

WriteFault takeWriteFault() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_count <= 0) return WriteFault::None;
    // With after 2 and count 1, two calls get None and the third gets the fault.
    if (g_skip > 0) {
        --g_skip;
        return WriteFault::None;
    }
    const WriteFault fault = g_fault;
    if (--g_count == 0) g_fault = WriteFault::None;
    return fault;
}

}  // namespace engine
#endif
