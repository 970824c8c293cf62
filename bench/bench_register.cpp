// The server protocol manager's main-thread work: a full registration answer parsed and applied
// to the record (and the whole handler with its storage), a configuration answer of 200 keys, and
// the configuration getter for a key the server gave and for one from the "AppParameter" table.

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "data/QYRegisterManager.h"
#include "support/TempDir.h"
#include "data/QYServerJson.h"
#include "data/STRegisterConfInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "engine/Testing.h"
#include "engine/Values.h"
#include "util/ProductSettings.h"

namespace {

// The log lines go to memory, dropped now and then outside the timing.
engine::LogCapture& quietLog() {
    // Allocated once and never deleted, so the capture stays in place across the benchmarks and no
    // destructor runs at exit.
    static engine::LogCapture* capture = new engine::LogCapture(/*quiet=*/true);
    return *capture;
}

void dropLogEvery(benchmark::State& state, int& n) {
    // The caller owns n. Calls 1 to 255 return before touching the timer, and the 256th clears the
    // capture. Pausing and resuming costs time itself, so it is kept off most iterations.
    if (++n % 256 != 0) return;
    state.PauseTiming();
    quietLog().clear();
    state.ResumeTiming();
}

class BenchManager : public QYRegisterManager {
public:
    // The base constructor is given a TestInstance, which lets manager() build its own object with
    // new.
    BenchManager() : QYRegisterManager(TestInstance()) {}
};

std::string registrationAnswer() {
    Json::Value answer;
    const char* networks[] = {"gad", "bidu", "mongo", "vpon", "dom", "sage", "inmb", "mediation"};
    for (int i = 0; i < 8; ++i) {
        Json::Value entry;
        entry["ad"] = networks[i];
        // The values run from 10 for the first network to 17 for the last, 108 in total.
        entry["p"] = 10 + i;
        entry["k1"] = std::string("key1-") + networks[i];
        entry["k2"] = std::string("key2-") + networks[i];
        // The member starts out null, and the first append turns it into an array.
        answer["adpct"].append(entry);
        answer["fulladpct"].append(entry);
    }
    for (const char* key : {"mediation_phn", "mediation_pad", "admkeyph", "admkeypa", "ymkey", "ymsrt", "dmkey", "dmv",
                            "jykey", "aderkey", "anwo2", "sage", "inmbkey", "mobfox", "vpon", "adcn", "mongo", "bdukey",
                            "bdusrt", "ufpkey", "wallkey1", "wallkey2", "msg", "cversion", "updateurl",
                            "costversionurl", "nick"})
        answer[key] = std::string("server-") + key;
    answer["apphost"] = "app.example:8080";
    answer["commonhost"] = "common.example:8080";
    for (const char* key : {"notify_space", "forceflag", "appnum", "adclose", "smflag", "augad", "walladtype", "img",
                            "uid"})
        answer[key] = 3;
    answer["ad"] = "gad";
    // The default writer settings indent the text, so the parse being timed also reads whitespace
    // and line breaks.
    return Json::writeString(Json::StreamWriterBuilder(), answer);
}

std::string configurationAnswer(int n) {
    // The explicit array type makes n = 0 give an empty array instead of null.
    Json::Value answer(Json::arrayValue);
    for (int i = 0; i < n; ++i) {
        Json::Value pair;
        pair["k"] = "key" + std::to_string(i);
        // The numbers are sent as strings: with n = 200 they run from "0" for key0 to "1393" for
        // key199.
        pair["v"] = std::to_string(i * 7);
        answer.append(pair);
    }
    return Json::writeString(Json::StreamWriterBuilder(), answer);
}

// A package root and writable directory of their own; hosts that refuse at once. The worker never
// starts a refresh: no app id is known.
QYRegisterManager* manager() {
    // The setup runs on the first call only. Later benchmarks get the same manager, with whatever
    // state earlier ones left in it.
    static QYRegisterManager* shared = [] {
        engine::testing::resetAll();
        quietLog();
        // Static so that it outlives the lambda, since the roots set below point into this
        // directory for the rest of the run.
        static testsupport::TempDir scratch("bench-register");
        std::string dir = scratch.path();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(dir);
        files.setWritablePath(dir);
        // An ofstream does not create directories, so without this the settings file below would
        // silently not be written.
        mkdir((dir + "res").c_str(), 0755);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the manager is constructed.
        std::ofstream(dir + "res/product_settings.json")
            << "{\"server.host.first\":\"127.0.0.1:1\",\"server.host.second\":\"127.0.0.1:1\","
               "\"server.host.fallback\":\"127.0.0.1:1\"}";
        std::ofstream(dir + "AppParameter.plist")
            << "<plist version=\"1.0\"><dict><key>tcoin</key><string>100</string></dict></plist>";
        engine::StoredSettings::shared().resetForTests();
        ProductSettings::resetForTests();
        QYRegisterManager::setEventSinkForTests([](const std::string&, const std::string&) {});
        QYRegisterManager* m = new BenchManager();
        // Loaded here so that the getter benchmark finds its key even when a filter runs it alone.
        m->parseServerConfig(configurationAnswer(200));
        return m;
    }();
    return shared;
}

void BM_RegistrationAnswerParsedIntoTheRecord(benchmark::State& state) {
    // Called for its setup alone; the record below is filled without the manager.
    manager();
    const std::string text = registrationAnswer();
    // One record serves the whole loop, so from the second iteration on the answer is applied over
    // fields already filled.
    STRegisterConfInfo record;
    int n = 0;
    for (auto _ : state) {
        // A fresh value each time, so building and destroying the JSON tree is part of the figure.
        Json::Value answer;
        QYServerJson::parse(text, answer);
        benchmark::DoNotOptimize(record.parse_from_json(answer));
        dropLogEvery(state, n);
    }
}
BENCHMARK(BM_RegistrationAnswerParsedIntoTheRecord);

// The main-thread handler: parse, apply, store (settings cache and stored settings, both
// flushed), hosts, notification, tokens.
void BM_RegistrationAnswerHandled(benchmark::State& state) {
    QYRegisterManager* m = manager();
    // This function holds the reference that new gives and releases it after the loop; each
    // iteration passes the same string.
    engine::String* text = new engine::String(registrationAnswer());
    int n = 0;
    for (auto _ : state) {
        m->appRegisterFinish(text);
        dropLogEvery(state, n);
    }
    text->release();
}
BENCHMARK(BM_RegistrationAnswerHandled);

void BM_ConfigurationAnswerOf200Keys(benchmark::State& state) {
    QYRegisterManager* m = manager();
    // These are the same 200 pairs manager() has already loaded, so the figure is for a repeated
    // answer, not a first one.
    const std::string text = configurationAnswer(200);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m->parseServerConfig(text));
        dropLogEvery(state, n);
    }
}
BENCHMARK(BM_ConfigurationAnswerOf200Keys);

void BM_GetConfigIntFromTheServer(benchmark::State& state) {
    QYRegisterManager* m = manager();
    // Inside the loaded range key0 to key199; its value was sent as "1050" (150 * 7).
    const std::string key = "key150";
    for (auto _ : state) benchmark::DoNotOptimize(m->getConfigInt(key, 0));
}
BENCHMARK(BM_GetConfigIntFromTheServer);

void BM_GetConfigIntFromTheTable(benchmark::State& state) {
    QYRegisterManager* m = manager();
    // Not among the server's keys, which all begin with "key"; the plist written by manager()
    // gives it as 100.
    const std::string key = "tcoin";
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m->getConfigInt(key, 0));
        dropLogEvery(state, n);
    }
}
BENCHMARK(BM_GetConfigIntFromTheTable);

}  // namespace
