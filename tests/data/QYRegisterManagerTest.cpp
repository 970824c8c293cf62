// The server protocol manager against three loopback hosts: the request head and the device
// pairs as the server receives them, the host and retry road, the registration throttle, the
// device token, the answers that are applied or rejected, the configuration getters, the login
// streak and the secret keys in the log.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "QYRegisterManagerFixture.h"
#include "data/QYNotifyManager.h"
#include "data/QYServerJson.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Testing.h"
#include "engine/StoredSettings.h"
#include "util/QYConfigCachaManager.h"

namespace register_test {
namespace {

using testsupport::HttpAnswer;
using testsupport::HttpRequest;

// Both commands, CONF and APPUPDATE, are posted to this one path. The cmd query parameter tells
// them apart, so scripts and counts in these tests go by path plus command.
const char kPath[] = "/common/cmd.php";
// Stored word for word under "conf_data" once an answer is taken, which lets tests compare the
// stored text with this string directly.
const std::string kConf = "[{\"k\":\"tcoin\",\"v\":\"250\"}]";

// The store is shared by the whole process, so what one table row leaves behind is read by the
// next launch. Tests that loop over rows therefore reset the store or the owned cache keys before
// they seed or launch.
engine::StoredSettings& store() { return engine::StoredSettings::shared(); }
QYConfigCachaManager* cache() { return QYConfigCachaManager::Instance(); }

// Returns copies in the order the server lists its requests, so index 0 is the first call of that
// command. Callers may clear the server's requests afterwards without touching the result.
std::vector<HttpRequest> commands(const testsupport::LoopbackServer& server, const std::string& cmd) {
    std::vector<HttpRequest> out;
    for (const HttpRequest& r : server.requests())
        if (r.queryParam("cmd") == cmd) out.push_back(r);
    return out;
}

// The request head and the device pairs

TEST_F(RegisterTest, HeadAndDevicePairsReachTheServerEncoded) {
    // All three hosts could answer, yet the requests are looked for at server 0: a successful
    // first host is where each command stops.
    answerEverywhere(HttpAnswer::ok(kConf), HttpAnswer::ok(fullRegistrationAnswer()));
    launch();
    settle();
    std::vector<HttpRequest> conf = commands(server(0), "CONF");
    std::vector<HttpRequest> reg = commands(server(0), "APPUPDATE");
    // These two are assertions, not expectations, because the table below binds references to
    // conf[0] and reg[0]. An empty vector must end the test before that.
    ASSERT_EQ(conf.size(), 1u);
    ASSERT_EQ(reg.size(), 1u);

    // The head travels in the query string. The device name holds a space, '&' and '=', which
    // arrive as %20, %26 and %3D; left raw, the '&' would end dvc early and start a bogus
    // parameter. Version 2.5 is sent twice, as v=2005 and as appv=2.5.
    const std::string head = "v=2005&uid=0&appid=com.tovarine.idioms&appv=2.5&dvc=Mi%209%20%26%20Co%3DPro%20%E5%B0%8F%E7%B1%B3"
                             "&dvn=3&chan=%E5%AE%98%E6%96%B9%20%E6%B8%A0%E9%81%93%26x%3D1";
    // The device pairs travel in the form body, in alphabetical order of their names. The body is
    // compared as one string, so a new pair or another order fails here.
    const std::string pairs = "acc=cn&cc=zh&lc=CN&lg=zh-CN&sim=a1%20b2%3Dc3%26d4_ad&zone=Asia%2FShanghai";
    struct Row {
        const char* name;
        const HttpRequest& request;
        std::string query, body;
    } rows[] = {
        {"configuration", conf[0], head + "&cmd=CONF", pairs},
        {"registration", reg[0], head + "&cmd=APPUPDATE", pairs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.request.method, "POST");
        EXPECT_EQ(row.request.path, kPath);
        EXPECT_EQ(row.request.query, row.query);
        EXPECT_EQ(row.request.body, row.body);
        EXPECT_EQ(row.request.contentType, "application/x-www-form-urlencoded");
        // Each value stays inside its own parameter.
        EXPECT_EQ(row.request.queryParam("dvc"), "Mi 9 & Co=Pro 小米");
        EXPECT_EQ(row.request.queryParam("chan"), "官方 渠道&x=1");
        EXPECT_EQ(row.request.formParam("sim"), "a1 b2=c3&d4_ad");
        EXPECT_EQ(row.request.formParam("zone"), "Asia/Shanghai");
        // No push id has been set, and the exact body above has no token pair, so the lookup comes
        // back empty.
        EXPECT_EQ(row.request.formParam("token"), "");
    }
}

// Follows one manager through three states: nothing known, registered, and version learned. The
// facts are changed after the launch on purpose, to show when the manager asks for them again.
TEST_F(RegisterTest, HeadTakesVersionUidAndCommonHostAsTheyBecomeKnown) {
    facts_.appVersion = "";  // the host has not told the version yet
    answerEverywhere(HttpAnswer::ok(kConf), HttpAnswer::ok(fullRegistrationAnswer(77)));
    QYRegisterManager* manager = launch();
    const std::string path = "/common/cmd.php?";
    const std::string rest = "&appid=com.tovarine.idioms&appv=&dvc=Mi%209%20%26%20Co%3DPro%20%E5%B0%8F%E7%B1%B3&dvn=3"
                             "&chan=%E5%AE%98%E6%96%B9%20%E6%B8%A0%E9%81%93%26x%3D1";
    // An empty version gives v=0. The uid is still 0 although a refresh is already queued, because
    // answers reach the manager when the main thread drains them, which happens in settle().
    EXPECT_EQ(manager->getcmdHead(path, "h:1"), "http://h:1/common/cmd.php?v=0&uid=0" + rest);
    settle();

    // Once the host gives the version it is used, and then kept.
    facts_.appVersion = "3.1";
    // Version 3.1 becomes v=3001. The manager keeps that number, so when the facts change to 4.0
    // below, the next head still carries 3001.
    std::string head = manager->getcmdHead(path, "h:1");
    EXPECT_NE(head.find("?v=3001&uid=77&"), std::string::npos) << head;
    facts_.appVersion = "4.0";
    // Without a host argument the head is built on the common host. Server 0 answered the
    // registration, so its address is expected rather than the host named inside the answer.
    head = manager->getcmdHead(path);
    // The common host is the host that answered the registration.
    EXPECT_EQ(head.rfind("http://" + host(0) + "/common/cmd.php?v=3001&uid=77&", 0), 0u) << head;
}

TEST_F(RegisterTest, HeadIsCutAt1023Characters) {
    // Each 0xe5 byte grows to the three characters %E5, so the name alone takes 200 + 300 * 3 =
    // 1100 characters. About 78 characters stand before it, so the limit of 1023 falls inside the
    // name, and the later dvn and chan parameters are lost.
    facts_.deviceName = std::string(200, 'x') + std::string(100 * 3, '\xe5');  // 200 + 900 encoded
    QYRegisterManager* manager = launch();
    std::string head = manager->getcmdHead("/common/cmd.php?", "h:1");
    EXPECT_EQ(head.size(), 1023u);
    EXPECT_EQ(head.rfind("http://h:1/common/cmd.php?v=2005&uid=0&", 0), 0u);
    EXPECT_EQ(head.find("&chan="), std::string::npos) << "cut before the channel";
}

// Hosts and retries

enum class Host { Answers, Empty, Refused, NotJson, Null, Deep, ErrorWithBody };

// Builds the scripted answer for one behaviour. Answers and Refused both reach the default branch:
// a refused host is not made by its script but by the address that the test puts into the product
// settings.
HttpAnswer answerFor(Host behaviour, const std::string& body) {
    switch (behaviour) {
        case Host::Empty: return HttpAnswer::empty();
        case Host::NotJson: return HttpAnswer::ok("<html>busy</html>");
        case Host::Null: return HttpAnswer::ok("null");
        // The text is well formed but far too deep. The registration treats it like text that is
        // no JSON, with the same "f2" label.
        case Host::Deep: return HttpAnswer::ok(nested(1000));
        // Status 500 with a usable body, to show that the body decides and not the status.
        case Host::ErrorWithBody: return HttpAnswer::error(500, body);
        default: return HttpAnswer::ok(body);
    }
}

// The label endings show how a host was judged: "s" for taken, "f1" for no body, "f2" for a body
// that does not parse, "f3" for JSON null. The configuration road ends at the first non-empty
// body, even an HTML page, and reports "s"; the registration checks the content and moves on to
// the next host.
TEST_F(RegisterTest, HostRoadTriesHostsInOrderAndReportsEachOne) {
    // One second before the work starts, then 10, 20 and 30 after the failed passes over the first
    // two hosts, once for each command. The fallback is tried after the 30. If just the
    // registration fails, the list is {1, 10, 20, 30}.
    const std::vector<int> allPasses = {1, 10, 20, 30, 10, 20, 30};
    struct Row {
        const char* name;
        Host first, second, fallback;
        // Events in the order they were sent: "upc 1/f1" = event "upc", label host 1 + "/f1";
        // hosts 1, 2 and F (the fallback).
        std::vector<std::string> events;
        std::vector<int> sleeps;
        // Kept apart from the events because a configuration can be reported as "s" and still not
        // be stored, as in the row where the first host answers with no JSON.
        bool confStored, recordStored;
        int registerHost;  // 0, 1, 2 for the host that answered the registration; -1 none
    } rows[] = {
        {"first host answers", Host::Answers, Host::Answers, Host::Answers, {"upc 1/s", "reg 1/s"}, {1}, true, true, 0},
        {"first refused, second answers",
         Host::Refused,
         Host::Answers,
         Host::Answers,
         {"upc 1/f1", "upc 2/s", "reg 1/f1", "reg 2/s"},
         {1},
         true,
         true,
         1},
        {"three empty passes, then the fallback",
         Host::Empty,
         Host::Empty,
         Host::Answers,
         {"upc 1/f1", "upc 2/f1", "upc 1/f1", "upc 2/f1", "upc 1/f1", "upc 2/f1", "upc F/s", "reg 1/f1", "reg 2/f1",
          "reg 1/f1", "reg 2/f1", "reg 1/f1", "reg 2/f1", "reg F/s"},
         allPasses,
         true,
         true,
         2},
        {"every host refused",
         Host::Refused,
         Host::Refused,
         Host::Refused,
         {"upc 1/f1", "upc 2/f1", "upc 1/f1", "upc 2/f1", "upc 1/f1", "upc 2/f1", "upc F/f1", "reg 1/f1", "reg 2/f1",
          "reg 1/f1", "reg 2/f1", "reg 1/f1", "reg 2/f1", "reg F/f1"},
         allPasses,
         false,
         false,
         -1},
        {"first answers with no JSON",
         Host::NotJson,
         Host::Answers,
         Host::Answers,
         {"upc 1/s", "reg 1/f2", "reg 2/s"},
         {1},
         false,
         true,
         1},
        {"first answers JSON null",
         Host::Null,
         Host::Answers,
         Host::Answers,
         {"upc 1/s", "reg 1/f3", "reg 2/s"},
         {1},
         false,
         true,
         1},
        {"every host nests 1000 deep",
         Host::Deep,
         Host::Deep,
         Host::Deep,
         {"upc 1/s", "reg 1/f2", "reg 2/f2", "reg 1/f2", "reg 2/f2", "reg 1/f2", "reg 2/f2", "reg F/f2"},
         {1, 10, 20, 30},
         false,
         false,
         -1},
        {"an error status with a body is an answer",
         Host::ErrorWithBody,
         Host::Answers,
         Host::Answers,
         {"upc 1/s", "reg 1/s"},
         {1},
         true,
         true,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without both resets the previous row's record would load at launch, with its uid and
        // registration time, and the 100-second wait could suppress this row's registration.
        store().reset();
        resetOwnedCacheKeys();
        const Host behaviours[] = {row.first, row.second, row.fallback};
        std::string hosts[3];
        std::map<std::string, std::string> settings;
        const char* names[] = {"server.host.first", "server.host.second", "server.host.fallback"};
        for (int i = 0; i < 3; ++i) {
            // Scripts and recorded requests are cleared together: the request counts further down
            // are exact and must belong to this row alone.
            server(i).clearScripts();
            server(i).clearRequests();
            server(i).onCommand(kPath, "CONF", answerFor(behaviours[i], kConf));
            server(i).onCommand(kPath, "APPUPDATE", answerFor(behaviours[i], fullRegistrationAnswer()));
            // Nothing is expected to listen on port 1 of the loopback address, so the connection
            // is refused. The real server of that index keeps running but is not addressed.
            hosts[i] = behaviours[i] == Host::Refused ? "127.0.0.1:1" : host(i);
            settings[names[i]] = hosts[i];
        }
        // Must come before launch(), since the settings written here serve the next manager.
        writeProductSettings(settings);
        clearEvents();

        QYRegisterManager* manager = launch();
        settle();

        std::vector<Event> expected;
        for (const std::string& e : row.events) {
            // Worked through for "upc 1/f1": the space is at index 3, the host mark '1' at index
            // 4, and the rest from index 5 is "/f1". The event is then "upc" with the first host's
            // address followed by "/f1".
            size_t space = e.find(' ');
            char which = e[space + 1];
            int i = which == '1' ? 0 : which == '2' ? 1 : 2;
            expected.push_back({e.substr(0, space), hosts[i] + e.substr(space + 2)});
        }
        // One drain runs everything the task handed over, newest first.
        std::vector<Event> inOrder;
        // Held in a local because events() returns a fresh copy on each call; rbegin() and rend()
        // taken from two calls would belong to different vectors.
        std::vector<Event> sent = events();
        // The login event "loe" is also sent by a launch but has no part in the host road, so it
        // is dropped before the comparison.
        for (auto e = sent.rbegin(); e != sent.rend(); ++e)
            if (e->id != "loe") inOrder.push_back(*e);
        EXPECT_EQ(inOrder, expected);
        EXPECT_EQ(sleeps(), row.sleeps);
        for (int i = 0; i < 3; ++i) {
            // Refused hosts share one dead address, so their labels cannot be told apart, and no
            // server received those attempts.
            if (behaviours[i] == Host::Refused) continue;
            int conf = 0, reg = 0;
            for (const Event& e : expected) {
                // A starts-with test. The slash after the host keeps a port such as 80 from
                // matching 8080.
                if (e.label.rfind(hosts[i] + "/", 0) != 0) continue;
                (e.id == "upc" ? conf : reg)++;
            }
            EXPECT_EQ(static_cast<int>(commands(server(i), "CONF").size()), conf) << "host " << i;
            EXPECT_EQ(static_cast<int>(commands(server(i), "APPUPDATE").size()), reg) << "host " << i;
        }
        EXPECT_EQ(store().rawText("conf_data"), row.confStored ? kConf : "");
        // Reads as "a record is stored exactly when the row says so": the stored text is tested
        // for being non-empty and then compared with the flag.
        EXPECT_EQ(!store().rawText(".registerinfo.json").empty(), row.recordStored);
        EXPECT_EQ(manager->getBaseConfigInfo()->m_uid, row.recordStored ? 77 : 0);
        // With -1 no host answered the registration, and the common host is left unchecked.
        if (row.registerHost >= 0) {
            EXPECT_EQ(manager->getBaseConfigInfo()->m_commonhost, hosts[row.registerHost]);
        }
        // The stored host is the server's own value, for the next launch.
        EXPECT_EQ(cache()->get("base.apphost", std::string()), row.recordStored ? "common.example:8080" : "");
    }
}

// The wait is counted from the last successful registration and its limit is inclusive: 99 seconds
// still holds the request back, 100 lets it through. After a failure there is no wait.
TEST_F(RegisterTest, RegistrationWaitsAHundredSecondsAfterASuccess) {
    struct Row {
        const char* name;
        bool firstRegistered;
        int secondsLater;
        bool registersAgain;
    } rows[] = {
        {"30 s after a success", true, 30, false},
        {"99 s after a success", true, 99, false},
        {"100 s after a success", true, 100, true},
        {"30 s after a failure", false, 30, true},
    };
    const int64_t start = 1781510400;  // 2026-06-15
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store().reset();
        resetOwnedCacheKeys();
        answerEverywhere(HttpAnswer::ok(kConf),
                         row.firstRegistered ? HttpAnswer::ok(fullRegistrationAnswer()) : HttpAnswer::empty());
        // Set before the launch, because the time of the first registration is what the later
        // clock value is measured against.
        engine::Clock::set(start);
        QYRegisterManager* manager = launch();
        settle();
        ASSERT_EQ(!store().rawText(".registerinfo.json").empty(), row.firstRegistered);

        // Replaces the empty answers of the failure row, so its second registration succeeds at
        // the first host and server 0 sees exactly one request.
        answerEverywhere(HttpAnswer::ok(kConf), HttpAnswer::ok(fullRegistrationAnswer()));
        // Drops the requests of the launch; the counts below then belong to the return to the
        // foreground.
        for (int i = 0; i < 3; ++i) server(i).clearRequests();
        engine::Clock::set(start + row.secondsLater);
        manager->onAppEnter();
        settle();
        EXPECT_EQ(commands(server(0), "CONF").size(), 1u) << "the configuration is fetched every time";
        EXPECT_EQ(commands(server(0), "APPUPDATE").size(), row.registersAgain ? 1u : 0u);
    }
}

// Goes through the notify manager instead of calling onAppEnter() directly, which proves that the
// new manager is registered for these notifications. Leaving the application causes no fetch, so
// the count rises by one, from 1 to 2.
TEST_F(RegisterTest, ForegroundHookRefreshesThroughTheRegistry) {
    answerEverywhere(HttpAnswer::ok(kConf), HttpAnswer::ok(fullRegistrationAnswer()));
    launch();
    settle();
    ASSERT_EQ(commands(server(0), "CONF").size(), 1u);
    log_.clear();
    QYNotifyManager::Instance()->NotifyAppExist();
    QYNotifyManager::Instance()->NotifyAppEnter();
    settle();
    EXPECT_TRUE(log_.contains("onAppExit"));
    EXPECT_TRUE(log_.contains("onAppEnter"));
    EXPECT_EQ(commands(server(0), "CONF").size(), 2u);
}

// Follows a push id from pending ("need.report.device.token") to reported
// ("reported.device.token"). The running CONF counts 1, 2, 2, 3, 3 show which calls queue a
// refresh: a new id does, an empty or already reported one does not.
TEST_F(RegisterTest, NewPushIdIsReportedWithTheNextRegistration) {
    const int64_t start = 1781510400;
    engine::Clock::set(start);
    answerEverywhere(HttpAnswer::ok(kConf), HttpAnswer::ok(fullRegistrationAnswer()));
    QYRegisterManager* manager = launch();
    settle();

    // Within 100 s of the registration the id waits as the token still to report.
    manager->setCurDeviceToken("cid-1");
    settle();
    EXPECT_EQ(cache()->get("need.report.device.token", std::string()), "cid-1");
    EXPECT_EQ(commands(server(0), "CONF").size(), 2u) << "a refresh was queued";
    EXPECT_EQ(commands(server(0), "APPUPDATE").size(), 1u);

    // An empty id (the push service had none) neither replaces it nor queues a refresh.
    log_.clear();
    manager->setCurDeviceToken("");
    settle();
    EXPECT_TRUE(log_.contains("QYRegisterManager::setCurDeviceToken an empty token is ignored"));
    EXPECT_EQ(cache()->get("need.report.device.token", std::string()), "cid-1");
    EXPECT_EQ(commands(server(0), "CONF").size(), 2u);

    // 150 seconds are past the limit of 100, so this refresh may register. The newer id has
    // replaced "cid-1" by then, and "cid-1" is never sent.
    engine::Clock::set(start + 150);
    manager->setCurDeviceToken("cid-2");
    settle();
    std::vector<HttpRequest> reg = commands(server(0), "APPUPDATE");
    ASSERT_EQ(reg.size(), 2u);
    EXPECT_EQ(reg[1].formParam("token"), "cid-2");
    EXPECT_EQ(cache()->get("reported.device.token", std::string()), "cid-2");
    // A successful registration moves the id: it is written as reported and the pending key is
    // emptied. If both stayed set, the id would still look unreported.
    EXPECT_EQ(cache()->get("need.report.device.token", std::string()), "");

    // The reported id again: nothing happens.
    log_.clear();
    manager->setCurDeviceToken("cid-2");
    settle();
    EXPECT_TRUE(log_.contains("reported"));
    EXPECT_EQ(commands(server(0), "CONF").size(), 3u);

    // A later registration still carries the reported id.
    engine::Clock::set(start + 300);
    manager->onAppEnter();
    settle();
    reg = commands(server(0), "APPUPDATE");
    ASSERT_EQ(reg.size(), 3u);
    EXPECT_EQ(reg[2].formParam("token"), "cid-2");
}

// Answers applied or rejected

TEST_F(RegisterTest, AnswersAreAppliedOrRejectedLeavingStoredStateAsItWas) {
    const std::string seededConf = "[{\"k\":\"tcoin\",\"v\":\"250\"}]";
    // The answer is parsed and written out again in styled form, then seeded as the stored record.
    // Its uid 5 differs from the 9 in the new answers, so the final uid shows which record is in
    // force.
    const std::string seededRecord = QYServerJson::styledText([] {
        Json::Value v;
        QYServerJson::parse(fullRegistrationAnswer(5), v);
        return v;
    }());
    const std::string deep = nested(1000);
    struct Row {
        const char* name;
        std::string conf, reg;
        bool confTaken, recordTaken;
        // In the last row this is 100, neither the 300 sent nor the 250 seeded. The new list
        // replaces the old one as a whole, its tcoin is skipped because the value is a number, and
        // the getter falls back to the language table.
        int tcoin;
        std::string dcpurl;
        // A uid sent as the string "9" counts as missing, so the accepted record has uid 0 and
        // does not keep the earlier 5.
        int uid;
    } rows[] = {
        {"valid answers", "[{\"k\":\"tcoin\",\"v\":\"300\"}]", fullRegistrationAnswer(9), true, true, 300, "http://cn",
         9},
        {"JSON null", "null", "null", false, false, 250, "http://cn", 5},
        {"not JSON", "[{\"k\":\"tcoin\",", "{\"uid\":", false, false, 250, "http://cn", 5},
        {"the other JSON type", "{\"k\":\"tcoin\",\"v\":\"300\"}", "[{\"uid\":9}]", false, false, 250, "http://cn", 5},
        {"1000-deep nesting", deep, deep, false, false, 250, "http://cn", 5},
        {"members of other types count as missing",
         "[{\"k\":\"tcoin\",\"v\":300},{\"k\":\"\",\"v\":\"1\"},7,{\"k\":\"dcpurl\",\"v\":\"http://x\"}]",
         "{\"uid\":\"9\",\"adpct\":{\"ad\":\"gad\"},\"cversion\":5,\"nick\":7}", true, true, 100, "http://x", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store().reset();
        resetOwnedCacheKeys();
        store().setString("conf_data", seededConf);
        store().setString(".registerinfo.json", seededRecord);
        answerEverywhere(HttpAnswer::ok(row.conf), HttpAnswer::ok(row.reg));
        QYRegisterManager* manager = launch();
        // Checked before settle(): the record is loaded from the store when the manager is built,
        // ahead of any server answer. Without this, a rejected answer could not be told from a
        // seed that never loaded.
        ASSERT_EQ(manager->getBaseConfigInfo()->m_uid, 5);
        settle();
        EXPECT_EQ(store().rawText("conf_data"), row.confTaken ? row.conf : seededConf);
        // Two booleans are compared: the stored text must differ from the seed exactly when the
        // row expects the record to be taken.
        EXPECT_EQ(store().rawText(".registerinfo.json") != seededRecord, row.recordTaken);
        EXPECT_EQ(manager->getConfigInt("tcoin", -1), row.tcoin);
        EXPECT_EQ(manager->getConfigString("dcpurl", "-"), row.dcpurl);
        EXPECT_EQ(manager->getBaseConfigInfo()->m_uid, row.uid);
    }
}

// Configuration getters

TEST_F(RegisterTest, GettersTakeTheServerValueElseTheLanguageTable) {
    // Seeded instead of served, so the getters can be read right after launch() without settle().
    // The entries cover a numeric value, an empty one, trailing letters, an overflow and a
    // repeated key.
    store().setString("conf_data",
                      "[{\"k\":\"tcoin\",\"v\":\"250\"},{\"k\":\"mixed\",\"v\":\"12abc\"},"
                      "{\"k\":\"big\",\"v\":\"99999999999\"},{\"k\":\"dcpurl\",\"v\":\"http://server\"},"
                      "{\"k\":\"ratio\",\"v\":\"0.25\"},{\"k\":\"num\",\"v\":5},{\"k\":\"empty\",\"v\":\"\"},"
                      "{\"k\":\"tcoin2\",\"v\":\"1\"},{\"k\":\"tcoin2\",\"v\":\"2\"}]");
    // "num" and "empty" are in the server list too, but with unusable values. The results 7 and 9
    // can therefore come from this table alone.
    writeTable("AppParameter_cn.plist", {{"num", "7"}, {"empty", "9"}, {"adDelay", "5"}, {"watchAdDescIndex", "3"}});
    QYRegisterManager* manager = launch();
    struct Row {
        const char* name;
        int value, expected;
    } ints[] = {
        {"server value", manager->getConfigInt("tcoin", 0), 250},
        {"digits followed by letters", manager->getConfigInt("mixed", 0), 12},
        {"out of the int range", manager->getConfigInt("big", 0), INT_MAX},
        {"a later duplicate wins", manager->getConfigInt("tcoin2", 0), 2},
        {"a number value is skipped", manager->getConfigInt("num", 0), 7},
        {"an empty value is skipped", manager->getConfigInt("empty", 0), 9},
        {"the table when the server has none", manager->getConfigInt("adDelay", 0), 5},
        {"server only: present", manager->getConfigIntOnlyServer("tcoin", 42), 250},
        {"server only: absent", manager->getConfigIntOnlyServer("adDelay", 42), 42},
    };
    for (const Row& row : ints) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value, row.expected);
    }
    EXPECT_EQ(manager->getConfigString("dcpurl", ""), "http://server");
    EXPECT_EQ(manager->getConfigString("watchAdDescIndex", "1"), "3");
    EXPECT_DOUBLE_EQ(manager->getConfigDouble("ratio", 0), 0.25);

    // "[]" is accepted: every getter answers from the table.
    EXPECT_TRUE(manager->parseServerConfig("[]"));
    EXPECT_EQ(manager->getConfigInt("num", 0), 7);
    EXPECT_EQ(manager->getConfigIntOnlyServer("tcoin", 42), 42);
}

TEST_F(RegisterTest, DefaultsComeFromEachLanguagesTable) {
    namespace fs = std::filesystem;
    struct Row {
        const char* name;
        std::vector<std::string> files;  // the tables the package holds
        // 2 selects simplified and 3 traditional Chinese, whatever the device prefers; 0 leaves
        // the decision to the device's preferred language. The traditional choice falls back to
        // the "_cn" table when "_tw" is absent.
        int choice;
        std::string preferred;
        int tcoin;
        std::string dcpurl;
    } rows[] = {
        {"simplified Chinese", {"_cn", "_tw", "_en", ""}, 2, "en-US", 1, "http://cn"},
        {"traditional Chinese", {"_cn", "_tw", "_en", ""}, 3, "en-US", 2, "http://tw"},
        {"traditional without its table", {"_cn", "_en", ""}, 3, "en-US", 1, "http://cn"},
        {"another language", {"_cn", "_tw", "_en", ""}, 1, "en-US", 3, "http://en"},
        {"no choice, device in zh-TW", {"_cn", "_tw", "_en", ""}, 0, "zh-TW", 2, "http://tw"},
        {"only the plain table", {""}, 1, "en-US", 4, "http://plain"},
    };
    // Each table holds a different number, so the value read tells which file was used.
    const std::map<std::string, int> values = {{"_cn", 1}, {"_tw", 2}, {"_en", 3}, {"", 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the tables of the previous row and of the fixture; a leftover "_tw" file would
        // hide the fallback. Removing a file that does not exist is no error here.
        for (const auto& [suffix, value] : values) fs::remove(dir_ / ("package/AppParameter" + suffix + ".plist"));
        for (const std::string& suffix : row.files) {
            // Turns "_cn" into "cn". The empty suffix is handled apart because substr(1) on an
            // empty string throws.
            std::string tag = suffix.empty() ? "plain" : suffix.substr(1);
            writeTable("AppParameter" + suffix + ".plist",
                       {{"tcoin", std::to_string(values.at(suffix))}, {"dcpurl", "http://" + tag}});
        }
        language_.choice = row.choice;
        language_.preferred = row.preferred;
        QYRegisterManager* manager = launch();
        EXPECT_EQ(manager->getConfigInt("tcoin", 0), row.tcoin);
        EXPECT_EQ(manager->getConfigString("dcpurl", ""), row.dcpurl);
    }
}

TEST_F(RegisterTest, KeyInNeitherPlaceIsTheBrokenBuildAssertion) {
    QYRegisterManager* manager = launch();
    std::vector<std::pair<std::string, int>> asserted;
    // With this handler in place the getters return after the assertion, so all three can be tried
    // in one process. The file name is copied into a string, which makes the later comparison go
    // by text and not by pointer.
    engine::setFatalHandler([&](const char* file, int line) { asserted.emplace_back(file, line); });
    log_.clear();
    manager->getConfigString("no_such_key", "dflt");
    manager->getConfigInt("no_such_key", 5);
    manager->getConfigDouble("no_such_key", 1.5);
    // The lambda refers to the local vector, so it has to be removed before the test returns.
    engine::setFatalHandler(nullptr);
    const std::string source = "qybase/data/QYRegisterManager";
    // Each getter asserts at a line of its own: 381 for strings, 404 for ints, 445 for doubles.
    // These numbers are part of the expected log text and do not follow edits to the manager's
    // source.
    EXPECT_EQ(asserted, (std::vector<std::pair<std::string, int>>{{source, 381}, {source, 404}, {source, 445}}));
    EXPECT_TRUE(log_.contains("ASSERT in 'qybase/data/QYRegisterManager' at 404.", "fennick"));
}

// A missing table is a different case from a missing key: the getters log it and return 0 or an
// empty text, ignoring the caller's defaults 5 and "x", and the fatal handler is not called.
TEST_F(RegisterTest, NoTableAtAllGivesZeroAndEmptyWithoutTheAssertion) {
    std::filesystem::remove(dir_ / "package/AppParameter_cn.plist");
    QYRegisterManager* manager = launch();
    int asserted = 0;
    engine::setFatalHandler([&](const char*, int) { ++asserted; });
    EXPECT_EQ(manager->getConfigInt("tcoin", 5), 0);
    EXPECT_EQ(manager->getConfigString("dcpurl", "x"), "");
    engine::setFatalHandler(nullptr);
    EXPECT_EQ(asserted, 0);
    EXPECT_TRUE(log_.contains("missing AppParameter.plist!"));
}

// The real handler ends the process. No log capture here: the line must reach standard error.
TEST(RegisterDeathTest, KeyInNeitherPlaceEndsTheProcess) {
    // In this style GoogleTest starts the test program afresh for the child instead of only
    // forking, which matters because worker threads of earlier tests may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so its resets and the manager it never deletes do not
    // reach the other tests. It writes a table that lacks the key; with no table at all the
    // assertion would not be reached.
    EXPECT_DEATH(
        {
            engine::testing::resetAll();
            testsupport::TempDir dir;
            engine::FileUtils::shared().setPackageRoot(dir.path());
            engine::FileUtils::shared().setWritablePath(dir.mkdir("writable/"));
            dir.write("AppParameter.plist",
                      "<plist version=\"1.0\"><dict><key>tcoin</key><string>1</string></dict></plist>");
            QYRegisterManager* manager = new TestManager();
            manager->getConfigInt("no_such_key", 5);
        },
        "ASSERT in 'qybase/data/QYRegisterManager' at 404\\.");
}

// The login streak

class LocalZone {
public:
    // Sets the time zone of the whole process for the object's lifetime. The old value is copied
    // before setenv, which may invalidate the pointer from getenv, and had_ keeps an unset
    // variable apart from an empty one. tzset() makes the C library take up the change.
    explicit LocalZone(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~LocalZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Converts local time to seconds in the zone in force at the call, so a LocalZone must be
    // alive.
    static int64_t at(int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        // Lets mktime decide on summer time. In the zone used here 10:00 in June is then 08:00
        // UTC; with 0 it would be read as standard time and come out as 09:00 UTC.
        t.tm_isdst = -1;
        return static_cast<int64_t>(mktime(&t));
    }

private:
    bool had_ = false;
    std::string old_;
};

// Keeps the sending order, so the labels read as the streak values in the order they were
// reported.
std::vector<std::string> loeLabels(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events)
        if (e.id == "loe") out.push_back(e.label);
    return out;
}

TEST_F(RegisterTest, LoginStreakCountsCalendarDays) {
    // In POSIX notation the sign is reversed: CET-1 is one hour ahead of UTC. The rules name the
    // last Sundays of March and October as the days of change.
    LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");  // Central Europe: 29 March 2026 has 23 hours
    struct Row {
        const char* name;
        std::string lastLogin;
        int streak;
        // Chosen close to midnight, where counting in seconds goes wrong. From the start of the
        // 23-hour day to 00:30 on the next is 23.5 hours, less than one 24-hour day, yet the
        // streak must rise from 5 to 6.
        int64_t now;
        int expectedStreak;
        // A changed or restarted streak is reported with its new value; a second launch on the
        // same day sends nothing.
        std::vector<std::string> loe;
        std::string expectedLast;
    } rows[] = {
        {"first launch", "--", 1, LocalZone::at(2026, 6, 15, 10, 0), 1, {"1"}, "2026-06-15"},
        {"again the same day", "2026-06-15", 3, LocalZone::at(2026, 6, 15, 23, 59), 3, {}, "2026-06-15"},
        {"the day after", "2026-06-14", 3, LocalZone::at(2026, 6, 15, 0, 1), 4, {"4"}, "2026-06-15"},
        {"two days later", "2026-06-13", 3, LocalZone::at(2026, 6, 15, 10, 0), 1, {"1"}, "2026-06-15"},
        {"just after a 23-hour day", "2026-03-29", 5, LocalZone::at(2026, 3, 30, 0, 30), 6, {"6"}, "2026-03-30"},
        {"just after a 25-hour day", "2026-10-25", 5, LocalZone::at(2026, 10, 26, 0, 30), 6, {"6"}, "2026-10-26"},
        {"across the new year", "2025-12-31", 2, LocalZone::at(2026, 1, 1, 0, 5), 3, {"3"}, "2026-01-01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetOwnedCacheKeys();
        // The earlier login is seeded after the reset and before the launch, which reads it and
        // counts the day.
        cache()->putString(row.lastLogin, "last_login");
        cache()->putInt(row.streak, "login_on_end");
        engine::Clock::set(row.now);
        clearEvents();
        launch();
        settle();
        EXPECT_EQ(loeLabels(events()), row.loe);
        EXPECT_EQ(cache()->get("login_on_end", 0), row.expectedStreak);
        EXPECT_EQ(cache()->get("last_login", std::string()), row.expectedLast);
    }
}

TEST_F(RegisterTest, ReturnToTheForegroundOnTheNextDayCountsIt) {
    LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // Ten hours lie between this launch and the return at 08:00, but midnight falls between them,
    // so the streak goes from 1 to 2 without a new launch.
    engine::Clock::set(LocalZone::at(2026, 6, 15, 22, 0));
    QYRegisterManager* manager = launch();
    settle();
    engine::Clock::set(LocalZone::at(2026, 6, 16, 8, 0));
    manager->onAppEnter();
    settle();
    EXPECT_EQ(loeLabels(events()), (std::vector<std::string>{"1", "2"}));
    // Stored at once: a restart reads it.
    store().reload();
    // Looks into the stored text and not at cache(), whose value alone would not show that the day
    // had been written out.
    EXPECT_NE(store().rawText(".base.config.json").find("2026-06-16"), std::string::npos);
}

// Secrets in the log

TEST_F(RegisterTest, SecretNamedKeysNeverAppearWholeInTheLog) {
    // The first entry has "secret" in its key and must be masked; the second is an ordinary one.
    // The registration answer brings further secret keys of its own.
    std::string conf = "[{\"k\":\"weibo_secret\",\"v\":\"conf-secret-value\"},{\"k\":\"tcoin\",\"v\":\"250\"}]";
    answerEverywhere(HttpAnswer::ok(conf), HttpAnswer::ok(fullRegistrationAnswer()));
    launch();
    settle();
    // Counts lines with a key that is not masked. Without it the test would also pass if the
    // answers were not logged at all.
    int answerLines = 0;
    for (const std::string& line : log_.texts()) {
        EXPECT_EQ(line.find("server-ymsrt"), std::string::npos) << line;
        EXPECT_EQ(line.find("server-bdusrt"), std::string::npos) << line;
        EXPECT_EQ(line.find("conf-secret-value"), std::string::npos) << line;
        if (line.find("server-bdukey") != std::string::npos) ++answerLines;
    }
    EXPECT_GE(answerLines, 2) << "the answer lines are still written";
    // Masking keeps the first four characters and adds an ellipsis: "server-bdusrt" becomes
    // "serv…", and "conf-secret-value" becomes "conf…".
    EXPECT_TRUE(log_.contains("\"bdusrt\" : \"serv…\""));
    EXPECT_TRUE(log_.contains("解析配置: weibo_secret conf…"));
    // The stored record keeps the keys as they came.
    EXPECT_NE(store().rawText(".registerinfo.json").find("server-bdusrt"), std::string::npos);
}

}  // namespace
}  // namespace register_test
