/*
 * Formats printf-style messages and sends each one to standard error or, while a LogCapture is
 * alive, to a list in memory. The log functions all end in emit(), which chooses the way by the
 * capture count. Captures share one list and one quiet flag, so nested ones see the same lines.
 * The mutex is not recursive: code holding it must not log or set the fatal handler.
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
    std::mutex mutex;                // guards captured and fatal
    std::vector<LogEntry> captured;
    std::atomic<int> captures{0};    // changed under the mutex, read without it
    std::atomic<bool> quiet{true};
    FatalHandler fatal;
};

LogState& state() {
    static LogState* s = new LogState;  // never destroyed: logging stays safe during static teardown
    return *s;
}

std::atomic<int> g_assertions{0};

// The writer's pthread name, asked for once per thread (at the first line it logs while a
// capture is on). Plain storage, so that a line logged while the thread is exiting still works.
const char* threadName() {
    thread_local char name[32];
    thread_local bool known = false;
    if (!known) {
        if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) name[0] = '\0';
        known = true;
    }
    return name;
}

// Everything but the append happens outside the lock: one fprintf writes a whole line, as
// standard error locks itself for each call.
void emit(const char* tag, std::string text) {
    LogState& s = state();
    if (s.captures.load(std::memory_order_acquire) > 0) {
        if (!s.quiet.load(std::memory_order_relaxed)) std::fprintf(stderr, "%s: %s\n", tag, text.c_str());
        LogEntry entry{tag, std::move(text), threadName()};
        std::lock_guard<std::mutex> lock(s.mutex);
        // Asked again under the lock: the last capture may have ended since the first test, and
        // its destructor has cleared the list. A late line is dropped rather than left behind.
        if (s.captures.load(std::memory_order_relaxed) > 0) s.captured.push_back(std::move(entry));
        return;
    }
    std::fprintf(stderr, "%s: %s\n", tag, text.c_str());
}

}  // namespace

std::string formatV(const char* fmt, va_list args) {
    va_list copy;
    // The first vsnprintf only measures, but it uses up the list it is given, so it gets a copy.
    // For "%d" with 42 it returns 2; the buffer is made 3 long for the terminating null, then cut
    // back to 2. An empty result and a formatting error both give an empty string.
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
    FatalHandler handler;
    {
        // The handler is copied under the lock and called after its release, so it may itself log
        // or call setFatalHandler without deadlock. If it returns, so does fatalAssert, and the
        // caller carries on.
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
    // fetch_add returns the count before the addition: 0 marks the first capture, which starts
    // with an empty list. A nested one keeps what is already collected.
    if (state().captures.fetch_add(1) == 0) state().captured.clear();
    state().quiet.store(quiet);
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().captures.fetch_sub(1) == 1) state().captured.clear();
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

// Counts lines, not occurrences: the line "a a" adds 1 for the fragment "a". An empty fragment
// matches every line that passes the tag filter.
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
