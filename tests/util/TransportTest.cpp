#include "util/QYDownLoadInfo.h"
#include "util/QYDownloadManager.h"

#include "support/TempDir.h"
#include "engine/Log.h"
#include "engine/Values.h"
#include "support/http/LoopbackServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::HttpAnswer;
using testsupport::LoopbackServer;
using Clock = std::chrono::steady_clock;

// A main-thread object that receives a download record's answer.
class Receiver : public engine::RefCounted {
public:
    // A list instead of a single string, so a second delivery would show up as an extra entry.
    std::vector<std::string> answers;
    // The text has to be copied here, because the handoff releases the answer as soon as this
    // callback returns. The cast relies on the answer being an engine::String, which is the type
    // the handoff is given.
    void onAnswer(engine::RefCounted* answer) { answers.push_back(static_cast<engine::String*>(answer)->str()); }
};

// Stands in for the main-thread queue: delivers at once and releases the answer it adopted.
struct Handoffs {
    int count = 0;
    void install() {
        // The lambda keeps a pointer to this object, so the object must stay in place for as long
        // as the handoff is installed.
        QYDownloadManager::setAnswerHandoff(
            [this](engine::RefCounted* target, engine::ObjectHandler callback, engine::String* answer) {
                ++count;
                (target->*callback)(answer);
                // The handoff owns one reference to the answer; without this release each
                // delivered string would leak.
                answer->release();
            });
    }
    // Removes the lambda before the object it points to is gone.
    ~Handoffs() { QYDownloadManager::setAnswerHandoff(nullptr); }
};

class Transport : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, and so before any of its threads start a
    // transfer. The flag 0 is CURL_GLOBAL_NOTHING.
    static void SetUpTestSuite() { curl_global_init(0); }

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no row runs without a
        // server.
        ASSERT_TRUE(server.listening());
        // A silent server is given up after one second below the speed limit.
        manager->setTimeoutsForTests(2, 1);
        handoffs.install();
    }
    // Called after a failed test too, so the short limits do not carry over to later users of the
    // same manager.
    void TearDown() override { manager->setTimeoutsForTests(0, 0); }

    LoopbackServer server;
    testsupport::TempDir dir;
    QYDownloadManager* manager = QYDownloadManager::Instance();
    Handoffs handoffs;
};

enum class Form { Get, Body, Map, Record, RecordWithoutTarget };

// Rows are filled by position, so a new field in the middle shifts every row below. Only
// maxSeconds may be left off, as it is last and has a default.
struct Row {
    const char* name;
    Form form;
    HttpAnswer answer;
    std::string body;                        // Form::Body and records
    std::map<std::string, std::string> map;  // Form::Map
    std::string url;                         // "" = the server's /cmd
    // Outcome.
    bool result;
    std::string out;                       // the text form's out, or the answer handed to the target
    // The optional keeps "file untouched" (nullopt) apart from "file saved with this text". Text
    // forms pass {} and are not checked for it.
    std::optional<std::string> saved;      // a record's file afterwards; nullopt = still the old file
    // What the server saw; method "" = no request at all.
    std::string method;
    std::string seenBody;
    std::string seenContentType;
    // Limit on the time of the call alone. The silent rows raise it to 4.0, since they end only
    // when the manager gives up.
    double maxSeconds = 1.5;
};

TEST_F(Transport, RequestFormsAgainstServerBehaviours) {
    const std::string form = "application/x-www-form-urlencoded";
    const std::string secret = dir.write("private.json", "private data");
    const std::string fileUrl = "file://" + secret;
    const std::string dictUrl = "dict://" + server.host() + "/d:word";

    const std::vector<Row> rows = {
        {"pairs posted sorted and percent-encoded", Form::Map, HttpAnswer::ok("fine"), "",
         {{"b", "2"}, {"a", "x&y=z"}, {"k y", "中 1"}, {"B", "~-_."}}, "", true, "fine", {}, "POST",
         "B=~-_.&a=x%26y%3Dz&b=2&k%20y=%E4%B8%AD%201", form},
        {"an empty map is a GET", Form::Map, HttpAnswer::ok("got"), "", {}, "", true, "got", {}, "GET", "", ""},
        {"plain GET", Form::Get, HttpAnswer::ok("{\"a\":1}"), "", {}, "", true, "{\"a\":1}", {}, "GET", "", ""},
        {"body posted as given", Form::Body, HttpAnswer::ok("ok"), "raw=1&x", {}, "", true, "ok", {}, "POST",
         "raw=1&x", form},
        {"empty 200 is a failure", Form::Get, HttpAnswer::empty(), "", {}, "", false, "", {}, "GET", "", ""},
        {"error page counts as text", Form::Get, HttpAnswer::error(404, "not here"), "", {}, "", true,
         "not here", {}, "GET", "", ""},
        {"server error page counts as text", Form::Body, HttpAnswer::error(500, "oops"), "a=1", {}, "", true,
         "oops", {}, "POST", "a=1", form},
        {"broken-off body counts by what arrived", Form::Get, HttpAnswer::breakOff("0123456789"), "", {}, "",
         true, "01234", {}, "GET", "", ""},
        {"redirect not followed", Form::Get, [] { auto a = HttpAnswer::error(302, "moved"); return a; }(), "", {},
         "", true, "moved", {}, "GET", "", ""},
        {"silent server given up at the time-out", Form::Get, HttpAnswer::silent(), "", {}, "", false, "", {},
         "GET", "", "", 4.0},
        {"file URL refused", Form::Get, HttpAnswer::ok("unused"), "", {}, fileUrl, false, "", {}, "", "", ""},
        {"dict URL refused", Form::Get, HttpAnswer::ok("unused"), "", {}, dictUrl, false, "", {}, "", "", ""},

        {"record saves a complete answer", Form::Record, HttpAnswer::ok("PNGDATA"), "", {}, "", true, "PNGDATA",
         std::string("PNGDATA"), "GET", "", ""},
        {"record posts its body", Form::Record, HttpAnswer::ok("answer"), "k=v", {}, "", true, "answer",
         std::string("answer"), "POST", "k=v", form},
        {"record never saves an error page", Form::Record, HttpAnswer::error(404, "not found page"), "", {}, "",
         true, "not found page", std::nullopt, "GET", "", ""},
        {"record never saves a broken-off body", Form::Record, HttpAnswer::breakOff("0123456789"), "", {}, "",
         true, "01234", std::nullopt, "GET", "", ""},
        {"record with an empty answer hands over empty text", Form::Record, HttpAnswer::empty(), "", {}, "",
         false, "", std::nullopt, "GET", "", ""},
        {"record from a silent server", Form::Record, HttpAnswer::silent(), "", {}, "", false, "", std::nullopt,
         "GET", "", "", 4.0},
        {"record of a file URL saves nothing", Form::Record, HttpAnswer::ok("unused"), "", {}, fileUrl, false, "",
         std::nullopt, "", "", ""},
        {"record without a target only saves", Form::RecordWithoutTarget, HttpAnswer::ok("ICON"), "", {}, "",
         true, "", std::string("ICON"), "GET", "", ""},
    };

    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        server.on("/cmd", row.answer);
        std::string url = row.url.empty() ? server.url("/cmd?v=1") : row.url;
        std::string savePath = dir.write("icon" + std::to_string(index++) + ".png", "old icon");
        handoffs.count = 0;

        std::string out = "stale";
        bool result = false;
        Receiver* receiver = new Receiver;
        auto start = Clock::now();
        switch (row.form) {
            case Form::Get: result = manager->download_file(out, url); break;
            case Form::Body: result = manager->download_file(out, url, row.body); break;
            case Form::Map: result = manager->download_file(out, url, row.map); break;
            case Form::Record:
            case Form::RecordWithoutTarget: {
                bool withTarget = row.form == Form::Record;
                QYDownLoadInfo* info =
                    new QYDownLoadInfo(url, row.body, savePath, withTarget ? receiver : nullptr,
                                       withTarget ? engine::handler(&Receiver::onAnswer) : nullptr);
                if (withTarget) { EXPECT_EQ(receiver->retainCount(), 2) << "the record retains its target"; }
                result = manager->download_file(info);
                info->release();
                EXPECT_EQ(receiver->retainCount(), 1) << "the record released its target";
                break;
            }
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        server.releaseSilent();

        EXPECT_EQ(result, row.result);
        EXPECT_LT(seconds, row.maxSeconds);
        if (row.form == Form::Record) {
            EXPECT_EQ(handoffs.count, 1);
            EXPECT_EQ(receiver->answers, std::vector<std::string>{row.out});
        } else if (row.form == Form::RecordWithoutTarget) {
            EXPECT_EQ(handoffs.count, 0);
        } else {
            EXPECT_EQ(out, row.out);
            EXPECT_EQ(handoffs.count, 0);
        }
        if (row.form == Form::Record || row.form == Form::RecordWithoutTarget) {
            EXPECT_EQ(testsupport::readAll(savePath), row.saved.value_or("old icon"));
            EXPECT_FALSE(testsupport::fileExists(savePath + ".tmp"));
        }

        auto seen = server.requests();
        if (row.method.empty()) {
            EXPECT_TRUE(seen.empty()) << "the server was reached";
        } else if (seen.size() != 1) {
            ADD_FAILURE() << "the server saw " << seen.size() << " requests";
        } else {
            EXPECT_EQ(seen[0].method, row.method);
            EXPECT_EQ(seen[0].path, "/cmd");
            EXPECT_EQ(seen[0].query, "v=1");
            EXPECT_EQ(seen[0].body, row.seenBody);
            EXPECT_EQ(seen[0].contentType, row.seenContentType);
        }
        receiver->release();
    }
    EXPECT_EQ(testsupport::readAll(secret), "private data");
}

// Sent without encoding, "a&cmd=X" would reach the server as an extra parameter cmd with the value
// X; the empty cmd below shows that it does not.
TEST_F(Transport, PairValuesReachTheServerAsOneParameterEach) {
    server.on("/cmd", HttpAnswer::ok("ok"));
    std::string out;
    std::map<std::string, std::string> pairs{{"name", "a&cmd=X"}, {"dvn", "3"}, {"text", "成语 100%"}};
    ASSERT_TRUE(manager->download_file(out, server.url("/cmd"), pairs));
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].formParam("name"), "a&cmd=X");
    EXPECT_EQ(seen[0].formParam("cmd"), "");
    EXPECT_EQ(seen[0].formParam("text"), "成语 100%");
    EXPECT_EQ(seen[0].formParam("dvn"), "3");
}

TEST_F(Transport, ExchangesNeverOverlap) {
    // Two callers at once: the second exchange starts only after the first has ended.
    server.on("/slow", HttpAnswer::ok("done").after(std::chrono::milliseconds(150)));
    // Taken before either call starts, so the interval covers both. One after the other they need
    // at least 2 x 150 = 300 ms, overlapped only about 150. There is no upper limit, so a slow
    // machine cannot fail the test.
    auto start = Clock::now();
    std::string a, b;
    std::thread other([&] { manager->download_file(a, server.url("/slow")); });
    manager->download_file(b, server.url("/slow"));
    // The other thread writes a, so the string may be read only after the join.
    other.join();
    EXPECT_EQ(a, "done");
    EXPECT_EQ(b, "done");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(Transport, EveryExchangeLogsItsUrl) {
    server.on("/cmd", HttpAnswer::ok("x"));
    engine::LogCapture log;
    std::string out;
    manager->download_file(out, server.url("/cmd?cmd=CONF"));
    // A refused URL gets its log line as well, although no transfer takes place.
    manager->download_file(out, "file:///etc/hostname");
    EXPECT_TRUE(log.contains("******************** download_file " + server.url("/cmd?cmd=CONF") + " finish"));
    EXPECT_TRUE(log.contains("******************** download_file file:///etc/hostname finish"));
}

TEST_F(Transport, WriteCallbackWithoutATargetStopsTheTransfer) {
    char data[] = "abc";
    std::string out;
    // libcurl passes size and count separately and expects their product back: 1 x 3 and 3 x 1
    // both give 3. Any other number, such as the 0 for a null target, makes it abort the transfer.
    EXPECT_EQ(QYDownloadManager::my_fwrite(data, 1, 3, &out), 3u);
    EXPECT_EQ(QYDownloadManager::my_fwrite(data, 3, 1, &out), 3u);
    EXPECT_EQ(out, "abcabc");
    EXPECT_EQ(QYDownloadManager::my_fwrite(data, 1, 3, nullptr), 0u);
}

TEST_F(Transport, RecordAnswerWithoutAQueueIsReleased) {
    // Undoes the handoff that SetUp installed.
    QYDownloadManager::setAnswerHandoff(nullptr);
    server.on("/cmd", HttpAnswer::ok("answer"));
    Receiver* receiver = new Receiver;
    // Counted before the record exists, so the later comparison shows whether the answer string
    // was released although nobody took it.
    int liveStrings = engine::RefCounted::liveObjectCount("engine::String");
    engine::LogCapture log;
    QYDownLoadInfo* info =
        new QYDownLoadInfo(server.url("/cmd"), "", "", receiver, engine::handler(&Receiver::onAnswer));
    // True, because the result reports the text received and not its delivery.
    EXPECT_TRUE(manager->download_file(info));
    info->release();
    EXPECT_TRUE(receiver->answers.empty()) << "never called off the main thread";
    EXPECT_EQ(engine::RefCounted::liveObjectCount("engine::String"), liveStrings);
    EXPECT_TRUE(log.contains("no main-thread queue"));
    receiver->release();
}

}  // namespace
