// Loopback GETs through the transport against a bare libcurl easy-handle loop fetching the same
// URL in the same run. The "ratio" counter of BM_TransportOverBareCurl is our time per GET over
// the bare loop's; the target is at most 1.2.

#include "util/QYDownloadManager.h"

#include "engine/Log.h"
#include "support/http/LoopbackServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

testsupport::LoopbackServer& server() {
    static testsupport::LoopbackServer* s = [] {
        curl_global_init(0);
        auto* created = new testsupport::LoopbackServer;
        created->on("/conf", testsupport::HttpAnswer::ok(std::string(2048, 'c')));
        return created;
    }();
    return *s;
}

size_t appendBody(void* data, size_t size, size_t nmemb, void* user) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(data), size * nmemb);
    return size * nmemb;
}

// The bare loop: one easy handle per GET, as the transport makes one per exchange.
bool bareGet(const std::string& url, std::string& out) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    out.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK && !out.empty();
}

// The transport's log line per exchange goes to a quiet capture, emptied as it fills.
struct QuietLog {
    engine::LogCapture capture{true};
    int lines = 0;
    void tick() {
        if (++lines % 256 == 0) capture.clear();
    }
};

void BM_TransportGet(benchmark::State& state) {
    std::string url = server().url("/conf");
    QuietLog log;
    std::string out;
    for (auto _ : state) {
        if (!QYDownloadManager::Instance()->download_file(out, url)) state.SkipWithError("GET failed");
        log.tick();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TransportGet)->Unit(benchmark::kMicrosecond);

void BM_BareCurlGet(benchmark::State& state) {
    std::string url = server().url("/conf");
    std::string out;
    for (auto _ : state) {
        if (!bareGet(url, out)) state.SkipWithError("GET failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMicrosecond);

// Both loops interleaved in one run, so drift of the machine affects them alike.
void BM_TransportOverBareCurl(benchmark::State& state) {
    std::string url = server().url("/conf");
    QuietLog log;
    std::string out;
    Clock::duration ours{0}, bare{0};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool a = QYDownloadManager::Instance()->download_file(out, url);
        auto t1 = Clock::now();
        bool b = bareGet(url, out);
        auto t2 = Clock::now();
        if (!a || !b) state.SkipWithError("GET failed");
        log.tick();
        ours += t1 - t0;
        bare += t2 - t1;
    }
    double bareSeconds = std::chrono::duration<double>(bare).count();
    state.counters["ratio"] = bareSeconds > 0 ? std::chrono::duration<double>(ours).count() / bareSeconds : 0;
}
BENCHMARK(BM_TransportOverBareCurl)->Unit(benchmark::kMicrosecond);

}  // namespace
