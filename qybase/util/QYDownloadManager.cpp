/*
 * Performs blocking HTTP requests and delivers their answers as text. The download_file()
 * overloads all end in exchange(), which holds m_mutex from before the curl handle is made until
 * after it is freed, so a second caller waits. The record overload also looks at curl's result and
 * the HTTP status to decide about saving, then passes the answer to a process-wide handler that
 * has a mutex of its own.
 */
#include "util/QYDownloadManager.h"

#include "engine/Log.h"
#include "engine/Values.h"
#include "util/CScopeGuard.h"
#include "util/QYDownLoadInfo.h"
#include "util/QYFileManager.h"
#include "util/QYThreadManager.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// A server that accepts the connection but never answers must not hold the worker for ever.
constexpr long kConnectTimeout = 15;  // seconds
constexpr long kLowSpeedTime = 60;    // seconds below 1 byte/s before giving up

// How answers reach the main thread. Never destroyed: a worker still inside an exchange at exit
// hands its answer over afterwards.
struct Handoff {
    std::mutex mutex;
    QYDownloadManager::AnswerHandoff handoff;
};

Handoff& handoffState() {
    static Handoff* state = new Handoff;
    return *state;
}

}  // namespace

QYDownloadManager::QYDownloadManager()
    : m_curl(nullptr), m_connectTimeout(kConnectTimeout), m_lowSpeedTime(kLowSpeedTime) {}

// Undoes libcurl's global set-up, which curl_easy_init makes itself when needed. No exchange may
// still be running, which is what leftAtExit() guards.
QYDownloadManager::~QYDownloadManager() { curl_global_cleanup(); }

bool QYDownloadManager::leftAtExit() { return !QYThreadManager::workerEndedAtExit(); }

bool QYDownloadManager::download_file(std::string& out, const std::string& url) {
    return download_file(out, url, std::string());
}

bool QYDownloadManager::download_file(std::string& out, const std::string& url, const std::string& body) {
    return exchange(out, url, body, nullptr, nullptr);
}

bool QYDownloadManager::download_file(std::string& out, const std::string& url,
                                      const std::map<std::string, std::string>& pairs) {
    return download_file(out, url, formBody(pairs));
}

bool QYDownloadManager::download_file(QYDownLoadInfo* info) {
    if (info == nullptr) return false;
    std::string answer;
    int result = 0;
    long status = 0;
    bool ok = exchange(answer, info->url(), info->post(), &result, &status);

    // Only a complete answer with a 2xx status is saved: an error page or a transfer that broke
    // off must not become the file.
    if (ok && !info->savePath().empty()) {
        // ok only means a non-empty body: a 404 with an error page is logged and not saved, yet
        // its text still goes to the target and the call returns true.
        if (result == CURLE_OK && status >= 200 && status < 300)
            QYFileManager::Instance()->save_file(answer, info->savePath());
        else
            engine::log("download_file %s not saved: curl result %d, status %ld", info->url().c_str(), result,
                        status);
    }

    if (info->target() != nullptr && info->callback() != nullptr) {
        // Born with one reference, which the handler takes over; without a handler it is released
        // below.
        engine::String* text = new engine::String(ok ? answer : std::string());
        AnswerHandoff handoff;
        {
            // The handler is copied under the lock but called after it is let go, so it may take
            // locks of its own or replace itself without deadlock.
            Handoff& state = handoffState();
            std::lock_guard<std::mutex> lock(state.mutex);
            handoff = state.handoff;
        }
        if (handoff) {
            handoff(info->target(), info->callback(), text);
        } else {
            engine::log("download_file %s: no main-thread queue for the answer", info->url().c_str());
            text->release();
        }
    }
    return ok;
}

// Called once for each piece that arrives, hence the append. Returning a count other than the
// bytes offered makes libcurl abort the transfer.
size_t QYDownloadManager::my_fwrite(void* data, size_t size, size_t nmemb, void* user) {
    if (user == nullptr) return 0;
    size_t bytes = size * nmemb;
    static_cast<std::string*>(user)->append(static_cast<const char*>(data), bytes);
    return bytes;
}

std::string QYDownloadManager::percentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes above 127 index kHex correctly: 0xC3 gives 12 and 3, hence "%C3". A
    // space becomes "%20", not "+".
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// The pairs b = "x y" and a = "1" give "a=1&b=x%20y".
std::string QYDownloadManager::formBody(const std::map<std::string, std::string>& pairs) {
    std::string body;
    for (const auto& pair : pairs) {  // std::map orders keys byte-wise
        if (!body.empty()) body += '&';
        body += percentEncode(pair.first);
        body += '=';
        body += percentEncode(pair.second);
    }
    return body;
}

// An empty handler is accepted; answers are then logged and dropped.
void QYDownloadManager::setAnswerHandoff(AnswerHandoff handoff) {
    Handoff& state = handoffState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.handoff = std::move(handoff);
}

#if TOVARINE_TEST_SEAMS
void QYDownloadManager::setTimeoutsForTests(long connectSeconds, long lowSpeedSeconds) {
    // Waits for a running exchange, so the limits do not change in the middle of one.
    CScopeGuard guard(m_mutex);
    m_connectTimeout = connectSeconds > 0 ? connectSeconds : kConnectTimeout;
    m_lowSpeedTime = lowSpeedSeconds > 0 ? lowSpeedSeconds : kLowSpeedTime;
}
#endif

bool QYDownloadManager::exchange(std::string& out, const std::string& url, const std::string& body, int* curlResult,
                                 long* httpStatus) {
    CScopeGuard guard(m_mutex);
    // A fresh handle for each exchange, so no option, such as a POST body, carries over to the
    // next.
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    m_curl = curl;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // my_fwrite() only appends, so older text left here would pass for part of the answer.
    out.clear();
    if (!body.empty()) {
        // This option turns the request into a POST. libcurl keeps the pointer without copying, so
        // body must live until the transfer ends; the explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &QYDownloadManager::my_fwrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    // Server-given URLs: nothing but http and https, redirects stay off.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_connectTimeout);
    // Limits stalling, not total time: a slow download that keeps moving may run on.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_lowSpeedTime);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals on the worker

    CURLcode result = curl_easy_perform(curl);
    // Stays 0 when no HTTP response arrived, which fails the 2xx test.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (curlResult != nullptr) *curlResult = result;
    if (httpStatus != nullptr) *httpStatus = status;

    curl_easy_cleanup(curl);
    m_curl = nullptr;
    engine::log("******************** download_file %s finish", url.c_str());
    // Judged by the body alone: an error page counts, and so does what arrived before a break.
    return !out.empty();
}
