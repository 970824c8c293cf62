/*
 * Keeps the main thread's id in one atomic, which any thread may compare with its own.
 */
#include "engine/Threads.h"

#include <atomic>
#include <thread>

#include "engine/Log.h"

namespace engine {
namespace {

// Created on first use, so the order of static initialisers does not matter. The id it starts with
// is that of the first caller, normally g_recordedAtLoad below.
std::atomic<std::thread::id>& mainThreadId() {
    static std::atomic<std::thread::id>* id = new std::atomic<std::thread::id>(std::this_thread::get_id());
    return *id;
}

// Records the loading thread before anything else can ask.
const bool g_recordedAtLoad = (mainThreadId(), true);

}  // namespace

void setMainThread() { mainThreadId().store(std::this_thread::get_id()); }

bool isMainThread() { return mainThreadId().load() == std::this_thread::get_id(); }

bool checkMainThread(const char* operation) {
    if (isMainThread()) return true;
    std::string text = format("%s called off the main thread", operation ? operation : "main-only call");
    assertLog(false, text.c_str());
    return false;
}

}  // namespace engine
