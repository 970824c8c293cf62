#pragma once
// The HTTP transport: one blocking exchange at a time over libcurl, always on the worker
// thread. A GET, or a POST of a body or of sorted key=value pairs; the answer body comes back
// as text, and success means a non-empty body. Every server command and every downloaded file
// goes through it. Only http and https are spoken; a silent server is given up after a minute.

#include "engine/Handlers.h"
#include "util/CMutex.h"
#include "util/Singleton.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace engine {
class String;
}
class QYDownLoadInfo;

class QYDownloadManager : public Singleton<QYDownloadManager> {
public:
    bool download_file(std::string& out, const std::string& url);  // GET
    bool download_file(std::string& out, const std::string& url, const std::string& body);  // POST unless empty
    // POST of the pairs in key order, percent-encoded; an empty map is a GET.
    bool download_file(std::string& out, const std::string& url, const std::map<std::string, std::string>& pairs);
    // Runs a download record: saves a complete 2xx answer to its save path, then hands the
    // answer ("" on failure) to its target on the main thread.
    bool download_file(QYDownLoadInfo* info);

    // libcurl's write callback: appends to the std::string at user; a null user stops the transfer.
    static size_t my_fwrite(void* data, size_t size, size_t nmemb, void* user);

    // "k=v&k=v" in ascending byte order of the keys; letters, digits and "-_.~" stay, every
    // other byte becomes %XX.
    static std::string formBody(const std::map<std::string, std::string>& pairs);
    static std::string percentEncode(const std::string& text);

    // How a record's answer reaches its target on the main thread. The thread manager's
    // main-thread queue installs it; the handler adopts the answer's one reference.
    using AnswerHandoff = std::function<void(engine::RefCounted* target, engine::ObjectHandler callback,
                                             engine::String* answer)>;
    static void setAnswerHandoff(AnswerHandoff handoff);

    // Left undestroyed at exit while the worker thread, which runs the exchanges, still runs.
    static bool leftAtExit();

#if TOVARINE_TEST_SEAMS
    // Shorter time-outs for tests (seconds); 0 restores the product values.
    void setTimeoutsForTests(long connectSeconds, long lowSpeedSeconds);
#endif

protected:
    QYDownloadManager();
    ~QYDownloadManager();  // curl_global_cleanup

private:
    // One exchange; also reports libcurl's result and the HTTP status for download records.
    bool exchange(std::string& out, const std::string& url, const std::string& body, int* curlResult,
                  long* httpStatus);

    CMutex m_mutex;        // held for the whole of each exchange
    void* m_curl;          // the easy handle of the exchange in progress, or null
    long m_connectTimeout;
    long m_lowSpeedTime;
};
