#include "engine/WriteFaults.h"

#if TOVARINE_TEST_SEAMS
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
WriteFault g_fault = WriteFault::None;
int g_count = 0;

}  // namespace

void failNextSaves(WriteFault fault, int count) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fault = count > 0 ? fault : WriteFault::None;
    g_count = fault == WriteFault::None ? 0 : count;
}

WriteFault takeWriteFault() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_count <= 0) return WriteFault::None;
    if (--g_count == 0) {
        WriteFault fault = g_fault;
        g_fault = WriteFault::None;
        return fault;
    }
    return g_fault;
}

}  // namespace engine
#endif
