/*
 * Formats printf-style messages into tagged lines and sends them to standard error, to a shared
 * capture list, or to both. The log functions format first and then meet in emit, which takes the
 * mutex guarding the list, the capture flags and the fatal handler. LogCapture objects hold
 * nothing themselves: they count themselves in that shared state and read copies of its list.
 */
#include "engine/Log.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> captured;
    int captures = 0;
    bool quiet = true;
    FatalHandler fatal;
};

// Built on first use, so logging also works from static initialisers that run before main.
LogState& state() {
    static LogState* s = new LogState;  // never destroyed: logging stays safe during static teardown
    return *s;
}

std::atomic<int> g_assertions{0};

std::string threadName() {
    char name[32] = {0};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return "";
    return name;
}

// The lock is held through the write so that lines from several threads stay whole and in order.
// It is not recursive, so nothing called from here may log.
void emit(const char* tag, std::string text) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.captures > 0) {
        s.captured.push_back({tag, text, threadName()});
        if (s.quiet) return;
    }
    std::fprintf(stderr, "%s: %s\n", tag, text.c_str());
}

}  // namespace

// Measures first, then writes: 42 under "%d" gives n = 2, a buffer of 3 bytes with room for the
// terminator, and a result trimmed to 2. The measuring pass needs its own copy because vsnprintf
// consumes the va_list.
std::string formatV(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return "";
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = formatV(fmt, args);
    va_end(args);
    return s;
}

void logTagV(const char* tag, const char* fmt, va_list args) { emit(tag, formatV(fmt, args)); }

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logTagV("engine", fmt, args);
    va_end(args);
}

void logTag(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logTagV(tag, fmt, args);
    va_end(args);
}

bool assertLog(bool condition, const char* text) {
    if (!condition) {
        g_assertions.fetch_add(1);
        logTag("engine", "engine assertion: %s", text ? text : "");
    }
    return condition;
}

int assertionCount() { return g_assertions.load(); }
void resetAssertionCount() { g_assertions.store(0); }

void fatalAssert(const char* file, int line) {
    logTag("fennick", "ASSERT in '%s' at %d.", file ? file : "", line);
    // The handler is copied out and called after the lock is released; a handler that logs would
    // otherwise deadlock on the same mutex.
    FatalHandler handler;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        handler = state().fatal;
    }
    if (handler) {
        handler(file, line);
        return;
    }
    std::abort();
}

void setFatalHandler(FatalHandler handler) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().fatal = std::move(handler);
}

LogCapture::LogCapture(bool quiet) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Captures may overlap: they share one list, emptied when the first starts and again when the
    // last ends, and the newest one sets quiet for them all.
    if (state().captures++ == 0) state().captured.clear();
    state().quiet = quiet;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (--state().captures == 0) state().captured.clear();
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().captured;
}

std::vector<std::string> LogCapture::texts(const std::string& tag) const {
    std::vector<std::string> out;
    for (const LogEntry& e : entries())
        if (tag.empty() || e.tag == tag) out.push_back(e.text);
    return out;
}

int LogCapture::count(const std::string& fragment, const std::string& tag) const {
    int n = 0;
    for (const std::string& t : texts(tag))
        if (t.find(fragment) != std::string::npos) ++n;
    return n;
}

bool LogCapture::contains(const std::string& fragment, const std::string& tag) const {
    return count(fragment, tag) > 0;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().captured.clear();
}

}  // namespace engine
