#pragma once
// The engine's log: one line per event, with a tag, to standard error or to a test capture.
// Also the non-fatal engine assertion (counted) and the fatal assertion used by the game code.

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));           // tag "engine"
void logTag(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logTagV(const char* tag, const char* fmt, va_list args);
std::string formatV(const char* fmt, va_list args);                             // printf without a length limit
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Engine misuse (a null child, a second parent...): logs "engine assertion: <text>" and counts.
bool assertLog(bool condition, const char* text);
int assertionCount();
void resetAssertionCount();

// Writes "ASSERT in '<file>' at <line>." under the tag "fennick", then calls the fatal handler
// (abort by default).
void fatalAssert(const char* file, int line);
using FatalHandler = std::function<void(const char* file, int line)>;
void setFatalHandler(FatalHandler handler);  // an empty handler restores abort

struct LogEntry {
    std::string tag;
    std::string text;
    std::string thread;  // the pthread name of the writer
};

// While alive, collects every log line (and still echoes to stderr unless quiet).
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> texts(const std::string& tag = "") const;  // all tags when empty
    bool contains(const std::string& fragment, const std::string& tag = "") const;
    int count(const std::string& fragment, const std::string& tag = "") const;
    void clear();
};

}  // namespace engine
