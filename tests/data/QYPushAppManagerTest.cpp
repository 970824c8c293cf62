// The recommended-apps manager against loopback hosts: the "MOREAPPV" request as the server sees
// it, the answers that replace the list and those refused whole (not JSON, hostile app ids and
// icon names), the saved and packaged lists, the refresh interval, the icons saved and found,
// the install flags asked once, the self entry and the English texts.

#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QYRegisterManagerFixture.h"
#include "data/QYPushAppManager.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "util/QYConfigCachaManager.h"

namespace register_test {
namespace {

using testsupport::fileExists;
using testsupport::readAll;
using testsupport::HttpAnswer;
using testsupport::HttpRequest;

const char kPath[] = "/common/cmd.php";
// Under this key the settings cache holds the time, in seconds, at which the last list was
// accepted. Setting it to 0 makes a refresh due at once.
const char kTimeKey[] = "load.more.app.time";
// A fixed time makes the age of a list exact. It is below 2147483647 and so fits the int in which
// the cache stores the load time.
constexpr int64_t kNow = 1767000000;
// Only the first eight bytes are those of a PNG file; the rest is plain text, because the tests
// compare the saved bytes and do not decode a picture.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "icon bytes";

QYConfigCachaManager* cache() { return QYConfigCachaManager::Instance(); }

// The same hosts also serve icons and the protocol manager's requests, so the list requests are
// picked out by their command.
std::vector<HttpRequest> listRequests(const testsupport::LoopbackServer& server) {
    std::vector<HttpRequest> out;
    for (const HttpRequest& r : server.requests())
        if (r.queryParam("cmd") == "MOREAPPV") out.push_back(r);
    return out;
}

// The main thread drains the answers of one refresh newest first: events compared as a set.
std::vector<Event> sorted(std::vector<Event> events) {
    // Sorting keeps duplicates, so a comparison still notices when an event was sent too often or
    // too seldom; only the order is ignored.
    std::sort(events.begin(), events.end(),
              [](const Event& a, const Event& b) { return a.id + " " + a.label < b.id + " " + b.label; });
    return events;
}

// The public constructor lets a test make as many managers as it needs, one for each row, instead
// of sharing a single one and its list.
class TestPushManager : public QYPushAppManager {
public:
    explicit TestPushManager(QYRegisterManager* server) : QYPushAppManager(server) {}
};

// Reads the list through the public index calls, so it shows what callers see. The app's own entry
// is not part of it.
std::vector<std::string> idsOf(QYPushAppManager* manager) {
    std::vector<std::string> ids;
    for (int i = 0; i < manager->getPushAppInfoCount(); ++i) ids.push_back(manager->getPushAppInfo(i)->m_appid);
    return ids;
}

// Gives the managers a scripted host: download directory, installed apps and random number are
// fields of the fixture. The callbacks and the setters both take hostMutex_, because the manager's
// work is not bound to the test's thread. Managers made by newManager() are released in TearDown.
class PushAppTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        engine::Clock::set(kNow);
        serial_ = std::to_string(++s_serial);
        downDir_ = dir_.mkdir("down/");
        QYPushAppManager::HostForTests host;
        host.downDirectory = [this] {
            std::lock_guard<std::mutex> lock(hostMutex_);
            return downDir_;
        };
        host.haveExistApp = [this](const std::string& appid) {
            std::lock_guard<std::mutex> lock(hostMutex_);
            // Each question is noted, repeated ones too, so a test can prove that an install flag
            // was asked for once only.
            asked_.push_back(appid);
            return installed_.count(appid) != 0;
        };
        host.random = [this] {
            std::lock_guard<std::mutex> lock(hostMutex_);
            return random_;
        };
        QYPushAppManager::setHostForTests(host);
        // kNow - 0 is far more than 60 seconds, so the first refresh of a test goes to the server
        // unless the test sets another time.
        cache()->putInt(0, kTimeKey);
        // These two texts become the title and body of the self entry when the answer does not
        // contain one.
        writeTable("Localizable_cn.plist", {{"diplayTitle", "看图猜成语"}, {"diplaybody", "四字成语，一图一题"}});
        // The protocol manager whose request head the list requests carry; its own first
        // refresh is let run out before the test starts.
        server_ = launch();
        settle();
        clearEvents();
        // Removes the requests of the launch itself, so that a test counts from zero on all three
        // hosts.
        for (int i = 0; i < 3; ++i) server(i).clearRequests();
    }
    void TearDown() override {
        // Downloads and queued answers may still refer to a manager, so they are run out before
        // the managers are released. The host callbacks capture this fixture and have to be
        // removed before it is gone.
        settle();
        for (QYPushAppManager* manager : managers_) manager->release();
        managers_.clear();
        QYPushAppManager::setHostForTests({});
        RegisterTest::TearDown();
    }

    // An app id of this test only: install flags stay in the settings cache for the process.
    std::string id(const std::string& name) const { return "com." + name + ".t" + serial_; }

    QYPushAppManager* newManager() {
        // The constructor reads the saved list, or the packaged one if there is none, so a test
        // must write its files before it calls this.
        QYPushAppManager* manager = new TestPushManager(server_);
        managers_.push_back(manager);
        return manager;
    }

    // One app of an answer, its icon served by the first host.
    Json::Value app(const std::string& appid, const std::string& icon, int isre = 0) const {
        Json::Value a;
        a["appid"] = appid;
        a["title"] = "标题 " + appid;
        a["body"] = "介绍 " + appid;
        a["image"] = host0Url("/icons/" + icon);
        a["title_en"] = "Title " + appid;
        a["body_en"] = "About " + appid;
        // The English icon has a name of its own, so a test can tell from the URL which language
        // was chosen.
        a["image_en"] = host0Url("/icons/en_" + icon);
        a["appurl"] = "http://apps.example/" + appid + ".apk";
        a["starnum"] = 4;
        a["isre"] = isre;
        return a;
    }
    std::string host0Url(const std::string& path) const { return "http://" + host(0) + path; }

    static std::string list(int version, const std::vector<Json::Value>& apps) {
        Json::Value root;
        root["v"] = version;
        // Sets an empty array on purpose. Without this line a list of no apps would have no "apps"
        // member at all, and that is a different case with a different result.
        root["apps"] = Json::Value(Json::arrayValue);
        for (const Json::Value& a : apps) root["apps"].append(a);
        return Json::writeString(Json::StreamWriterBuilder(), root);
    }

    void answerList(const HttpAnswer& answer) {
        for (int i = 0; i < 3; ++i) server(i).onCommand(kPath, "MOREAPPV", answer);
    }
    // The worker's refresh step, run here, and its answers drained on this (main) thread.
    void refresh(QYPushAppManager* manager) {
        // LoadData is called on this thread and not by the worker, so the test decides when a
        // refresh happens. After settle() the answer has been taken in and the icons it asked for
        // have been dealt with.
        manager->LoadData();
        settle();
    }

    std::string savedPath() const { return dir_.path() + "writable/.moreapp.json"; }
    std::vector<std::string> asked() {
        std::lock_guard<std::mutex> lock(hostMutex_);
        return asked_;
    }
    void setInstalled(const std::set<std::string>& ids) {
        std::lock_guard<std::mutex> lock(hostMutex_);
        installed_ = ids;
    }
    void setDownDir(const std::string& dir) {
        std::lock_guard<std::mutex> lock(hostMutex_);
        downDir_ = dir;
    }
    void setRandom(uint32_t value) {
        std::lock_guard<std::mutex> lock(hostMutex_);
        random_ = value;
    }

    QYRegisterManager* server_ = nullptr;
    std::string serial_;

private:
    // Static, so it goes on counting from test to test; each test of the process gets its own
    // number and with it its own app ids.
    static int s_serial;
    std::vector<QYPushAppManager*> managers_;
    // Guards the four fields below it. Test code reads and changes them through the locked helpers
    // above.
    std::mutex hostMutex_;
    std::string downDir_;
    std::vector<std::string> asked_;
    std::set<std::string> installed_;
    uint32_t random_ = 0;
};

int PushAppTest::s_serial = 0;

TEST_F(PushAppTest, RequestCarriesTheListVersionAndEncodedDeviceFacts) {
    // Each of these texts holds a character with a meaning in a URL. Sent as it is, this one would
    // end the value at the "&" and add a second cmd parameter.
    facts_.countryCode = "C N&cmd=CONF";
    facts_.languageCode = "zh=1";
    facts_.simCountry = "c/n";
    // The saved list has version 7, which the new manager loads and must send as morev.
    dir_.write("writable/.moreapp.json", list(7, {app(id("alpha"), "alpha.png")}));
    QYPushAppManager* manager = newManager();
    answerList(HttpAnswer::ok(list(8, {app(id("alpha"), "alpha.png")})));
    refresh(manager);

    std::vector<HttpRequest> requests = listRequests(server(0));
    ASSERT_EQ(requests.size(), 1u);
    const HttpRequest& r = requests[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, kPath);
    EXPECT_EQ(r.queryParam("cmd"), "MOREAPPV");
    EXPECT_EQ(r.queryParam("morev"), "7");
    EXPECT_EQ(r.queryParam("cc"), "C N&cmd=CONF") << "the country";
    EXPECT_EQ(r.queryParam("lc"), "zh=1") << "the language";
    EXPECT_EQ(r.queryParam("acc"), "c/n");
    EXPECT_EQ(r.queryParam("appid"), "com.tovarine.idioms") << "the request head";
    // queryParam gives decoded values, so the raw query is checked as well: the blank is sent as
    // %20, "&" as %26, "=" as %3D and "/" as %2F, with the parameters in this order.
    EXPECT_NE(r.query.find("&cmd=MOREAPPV&morev=7&cc=C%20N%26cmd%3DCONF&lc=zh%3D1&acc=c%2Fn"), std::string::npos)
        << r.query;
    EXPECT_EQ(events(), (std::vector<Event>{{"push", host(0) + "/s"}}));

    // The next request sends the version of the answer now in force.
    cache()->putInt(0, kTimeKey);
    // The accepted answer had set the load time to kNow, an age of 0 seconds, so only the reset
    // above makes this refresh go out. With the old requests cleared, the one counted below is the
    // new one.
    server(0).clearRequests();
    refresh(manager);
    ASSERT_EQ(listRequests(server(0)).size(), 1u);
    EXPECT_EQ(listRequests(server(0))[0].queryParam("morev"), "8");
}

// Each answer arrives over a list loaded from the saved file; refused answers leave the list,
// the saved file, the load time and the settings cache as they were.
TEST_F(PushAppTest, AnswersReplaceTheListOrAreRefusedWhole) {
    const std::string good = list(3, {app(id("kept"), "kept.png", 1)});
    // 4 + 200 = 204 characters, more than the 128 an app id may have.
    Json::Value longId = app("com." + std::string(200, 'a'), "x.png");
    Json::Value noImage = app(id("blank"), "x.png");
    noImage["image"] = "";
    // With no icon name the URL ends in "/icons/", so there is nothing to name the file after.
    Json::Value nameless = app(id("nameless"), "");
    Json::Value dotIcon = app(id("dotted"), ".png");
    // The English URL keeps its %20, while the main image gets a real blank in its name.
    Json::Value spacedIcon = app(id("spaced"), "a%20b.png");
    spacedIcon["image"] = host0Url("/icons/a b.png");
    Json::Value longIcon = app(id("longicon"), std::string(300, 'x') + ".png");
    // The main icon is fine here, so the refusal must come from the English URL. An answer is thus
    // judged by both its icons, whichever language is in use.
    Json::Value badEnglish = app(id("english"), "ok.png");
    badEnglish["image_en"] = "http://h/..\\x.png";
    Json::Value notObject(5);
    // "accepted" is about the saved file and the load time, not the list. The last row shows the
    // difference: the list becomes empty, but file and time stay as they were. An empty "logged"
    // means that no log line is checked.
    struct Row {
        const char* name;
        std::string answer;
        std::vector<std::string> ids;  // the list afterwards
        bool accepted;                 // saved and timed
        const char* logged;
    } rows[] = {
        {"valid", list(4, {app(id("one"), "one.png"), app(id("two"), "two.png")}), {id("one"), id("two")}, true,
         "succ get m_push_app_array count=2"},
        {"app id climbing out", list(4, {app(id("one"), "one.png"), app("../etc", "x.png")}), {id("kept")}, false,
         "refused"},
        {"app id with a slash", list(4, {app("com/evil", "x.png")}), {id("kept")}, false, "refused"},
        {"empty app id", list(4, {app("", "x.png")}), {id("kept")}, false, "refused"},
        {"very long app id", list(4, {longId}), {id("kept")}, false, "refused"},
        {"app id that is a coin key", list(4, {app("stage.coinnum", "x.png")}), {id("kept")}, false, "refused"},
        {"app id that is the purchase key", list(4, {app("purchase.first.cost.time", "x.png")}), {id("kept")}, false,
         "refused"},
        {"app id of a numbered key", list(4, {app("maxopen.stage_0", "x.png")}), {id("kept")}, false, "refused"},
        {"empty image", list(4, {noImage}), {id("kept")}, false, "refused"},
        {"image URL ending in a slash", list(4, {nameless}), {id("kept")}, false, "refused"},
        {"icon name cut empty at its dot", list(4, {dotIcon}), {id("kept")}, false, "refused"},
        {"icon name with a blank", list(4, {spacedIcon}), {id("kept")}, false, "refused"},
        {"very long icon name", list(4, {longIcon}), {id("kept")}, false, "refused"},
        {"hostile English icon", list(4, {badEnglish}), {id("kept")}, false, "refused"},
        {"an element that is no object", list(4, {app(id("one"), "one.png"), notObject}), {id("kept")}, false,
         "refused"},
        {"not JSON", "<html>502 Bad Gateway</html>", {id("kept")}, false, "is not JSON"},
        {"JSON null", "null", {id("kept")}, false, "is not JSON"},
        {"a JSON array", "[1,2]", {id("kept")}, false, "is not a JSON object"},
        {"no apps", "{\"v\":9}", {id("kept")}, false, ""},
        {"apps not an array", "{\"v\":9,\"apps\":{}}", {id("kept")}, false, ""},
        // An answer without other apps empties the list in memory only.
        {"no app", list(5, {}), {}, false, "succ get m_push_app_array count=0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list, its file and its time are put back before each row, as an accepted answer
        // changes all three. The time 100 is old enough to make the refresh go out and cannot be
        // mistaken for kNow.
        dir_.write("writable/.moreapp.json", good);
        cache()->putInt(100, kTimeKey);
        // Install flags are stored in this same cache under the bare app id. An app named
        // "stage.coinnum" would therefore write its flag over the coin balance, which is why such
        // ids are refused. The default -7 also shows whether a missing key was created.
        int coins = cache()->get("stage.coinnum", -7);
        int purchase = cache()->get("purchase.first.cost.time", -7);
        QYPushAppManager* manager = newManager();
        ASSERT_EQ(idsOf(manager), std::vector<std::string>{id("kept")});
        answerList(HttpAnswer::ok(row.answer));
        log_.clear();
        refresh(manager);

        EXPECT_EQ(idsOf(manager), row.ids);
        // An accepted answer is saved byte for byte as it came, not written anew from the parsed
        // list.
        EXPECT_EQ(readAll(savedPath()), row.accepted ? row.answer : good);
        EXPECT_EQ(cache()->get(kTimeKey, 0), row.accepted ? static_cast<int>(kNow) : 100);
        EXPECT_EQ(cache()->get("stage.coinnum", -7), coins);
        EXPECT_EQ(cache()->get("purchase.first.cost.time", -7), purchase);
        if (*row.logged) { EXPECT_EQ(log_.count(row.logged), 1) << row.logged; }
        // One bad app refuses the whole answer, so the icons of the good apps before it must not
        // be fetched either, as in the row with "one.png" ahead of "../etc".
        if (!row.accepted && std::string(row.logged) == "refused") {
            EXPECT_FALSE(log_.contains("need to download")) << "nothing of a refused answer is fetched";
        }
        settle();
    }
}

TEST_F(PushAppTest, FirstLaunchOfflineKeepsThePackagedList) {
    // Uses the list that is really shipped, taken from the source tree. A change to that file must
    // be followed in the ids expected below.
    std::ifstream in(std::string(TOVARINE_SOURCE_DIR) + "/resources/rc/moreapp.json");
    std::stringstream packaged;
    packaged << in.rdbuf();
    ASSERT_FALSE(packaged.str().empty());
    dir_.write("package/rc/moreapp.json", packaged.str());
    answerList(HttpAnswer::empty());
    QYPushAppManager* manager = newManager();
    const std::vector<std::string> ids = {"com.tovarine.poems", "com.tovarine.riddles", "com.tovarine.xiangqi"};
    EXPECT_EQ(idsOf(manager), ids);
    EXPECT_EQ(manager->getPushAppInfo(2)->m_starnum, 5) << "a rating of 0 shows 5 stars";

    // The third host holds a valid list, so the test would see a different result if the manager
    // ever went there. Asking only the first two is a rule of this request.
    server(2).onCommand(kPath, "MOREAPPV", HttpAnswer::ok(list(1, {app(id("fallback"), "f.png")})));
    refresh(manager);
    std::vector<Event> expected;
    // Three passes over two hosts make six failures. The waits of 10, 20 and 30 show that each
    // pass is followed by a longer one.
    for (int pass = 0; pass < 3; ++pass) {
        expected.push_back({"push", host(0) + "/f1"});
        expected.push_back({"push", host(1) + "/f1"});
    }
    EXPECT_EQ(sorted(events()), sorted(expected));
    EXPECT_EQ(sleeps(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(listRequests(server(2)).size(), 0u) << "the list has no fallback host";
    EXPECT_EQ(idsOf(manager), ids);
    // A refresh that failed writes nothing, so the next start finds the packaged list again.
    EXPECT_FALSE(fileExists(savedPath()));
}

TEST_F(PushAppTest, EmptyAnswerOnTheFirstHostTriesTheSecond) {
    // An empty body counts as a failure of that host, even though the request itself was answered.
    // The second host is tried within the same pass, so no wait is made.
    server(0).onCommand(kPath, "MOREAPPV", HttpAnswer::empty());
    server(1).onCommand(kPath, "MOREAPPV", HttpAnswer::ok(list(2, {app(id("second"), "s.png")})));
    QYPushAppManager* manager = newManager();
    refresh(manager);
    EXPECT_EQ(sorted(events()), sorted({{"push", host(0) + "/f1"}, {"push", host(1) + "/s"}}));
    EXPECT_EQ(idsOf(manager), std::vector<std::string>{id("second")});
    EXPECT_TRUE(sleeps().empty());
}

// A list that has apps is kept until it is more than 60 seconds old: at 60 nothing is sent, at 61
// a request goes out. An empty list is fetched again whatever its age.
TEST_F(PushAppTest, RefreshFetchesOnlyAnEmptyOrStaleList) {
    struct Row {
        const char* name;
        int secondsSinceAccepted;
        bool emptyList;
        bool fetches;
    } rows[] = {
        {"30 s after", 30, false, false},
        {"60 s after", 60, false, false},
        {"61 s after", 61, false, true},
        {"a day after", 86400, false, true},
        {"30 s after, list empty", 30, true, true},
    };
    answerList(HttpAnswer::ok(list(2, {app(id("fresh"), "f.png")})));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir_.write("writable/.moreapp.json", row.emptyList ? list(1, {}) : list(1, {app(id("old"), "o.png")}));
        // Turns the wanted age into a load time, for example kNow - 61 for the first row that
        // fetches by age.
        cache()->putInt(static_cast<int>(kNow - row.secondsSinceAccepted), kTimeKey);
        QYPushAppManager* manager = newManager();
        server(0).clearRequests();
        refresh(manager);
        EXPECT_EQ(listRequests(server(0)).size(), row.fetches ? 1u : 0u);
        // The number logged is that of the list before the fetch, so the last row looks for 0
        // although its answer brings one app.
        EXPECT_TRUE(log_.contains(row.emptyList ? "QYPushAppManager::LoadData count=0"
                                                : "QYPushAppManager::LoadData count=1"));
    }
}

TEST_F(PushAppTest, IconsAreSavedOnceAndFound) {
    struct Row {
        const char* name;
        bool slashAtEnd;  // the download directory as the host gives it
        std::string icon;
        // The name is cut at its first dot, not its last: "gamma.big.png" is saved as "gamma.png".
        std::string stem;  // the name a download saves it under, before ".png"
    } rows[] = {
        {"directory with a separator", true, "alpha.png", "alpha"},
        {"directory without a separator", false, "beta.png", "beta"},
        {"a name with two dots", false, "gamma.big.png", "gamma"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string dir = dir_.mkdir(std::string("icons-") + (row.slashAtEnd ? "slash" : "plain") + serial_);
        setDownDir(row.slashAtEnd ? dir + "/" : dir);
        server(0).on("/icons/" + row.icon, HttpAnswer::ok(kPng));
        // row is a reference into the array, so the difference of the addresses is the index of
        // the row. It gives each row its own app id.
        std::string appid = id("icon" + std::to_string(&row - rows));
        const std::string answer = list(1, {app(appid, row.icon)});
        log_.clear();
        QYPushAppManager* manager = newManager();
        ASSERT_TRUE(manager->parsePushAppList(answer));
        EXPECT_EQ(log_.count("need to download"), 1);
        // The icon is fetched in the background; the file can be read only after this.
        settle();
        EXPECT_EQ(readAll(dir + "/" + row.stem + ".png"), kPng);
        // The manager adds a separator of its own, so a directory given with one yields a double
        // slash, as in "dir//alpha.png". That names the same file, and the path is expected in
        // exactly this form.
        const std::string savePath = (row.slashAtEnd ? dir + "/" : dir) + "/" + row.stem + ".png";
        EXPECT_EQ(manager->getMoreAppIconFilePathForSave(row.stem), savePath);
        EXPECT_EQ(manager->getPushAppIconFilePathByAppinfo(manager->getPushAppInfo(0)), savePath);

        log_.clear();
        // Parsing the same answer again must find the file on disk and not ask for it a second
        // time.
        ASSERT_TRUE(manager->parsePushAppList(answer));
        EXPECT_FALSE(log_.contains("need to download")) << "a saved icon is not fetched again";
    }
    QYPushAppManager* manager = newManager();
    EXPECT_EQ(manager->getPushAppIconFilePathByAppinfo(nullptr), "");
}

TEST_F(PushAppTest, PackagedIconsAreFoundByAppIdOrName) {
    // One icon is packaged under the app id, the other under the icon name taken from the URL, to
    // cover both ways of finding it.
    dir_.write("package/rc/" + id("packed") + ".png", kPng);
    dir_.write("package/rc/named.png", kPng);
    server(0).on("/icons/packed.png", HttpAnswer::ok(kPng));
    QYPushAppManager* manager = newManager();
    ASSERT_TRUE(manager->parsePushAppList(list(1, {app(id("packed"), "packed.png"), app(id("other"), "named.png")})));
    // The parse looks before the app id is set, so the icon packaged under the id is fetched once.
    EXPECT_EQ(log_.count("need to download"), 1);
    settle();
    const std::string root = engine::FileUtils::shared().packageRoot();
    STPushAppInfo* packed = manager->getPushAppInfo(0);
    EXPECT_EQ(manager->getPushAppIconFilePathByAppinfo(packed), manager->getMoreAppIconFilePathForSave("packed"))
        << "the downloaded icon comes first";
    // Without the downloaded file the search goes on in the package, where it finds the icon under
    // the app id.
    std::remove(manager->getMoreAppIconFilePathForSave("packed").c_str());
    EXPECT_EQ(manager->getPushAppIconFilePathByAppinfo(packed), root + "rc/" + id("packed") + ".png");
    EXPECT_EQ(manager->getPushAppIconFilePathByAppinfo(manager->getPushAppInfo(1)), root + "rc/named.png");
}

TEST_F(PushAppTest, FailedIconDownloadsLeaveNoFileAndAreQueuedAgain) {
    struct Row {
        const char* name;
        HttpAnswer answer;
    } rows[] = {
        {"not found", HttpAnswer::error(404, "no such icon")},
        {"broken off", HttpAnswer::breakOff(std::string(64 * 1024, 'p'))},
        {"empty", HttpAnswer::empty()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string icon = "broken" + std::to_string(&row - rows);
        server(0).on("/icons/" + icon + ".png", row.answer);
        const std::string answer = list(1, {app(id(icon), icon + ".png")});
        QYPushAppManager* manager = newManager();
        log_.clear();
        ASSERT_TRUE(manager->parsePushAppList(answer));
        settle();
        std::string path = manager->getMoreAppIconFilePathForSave(icon);
        EXPECT_FALSE(fileExists(path));
        // Checks the temporary name too: an unfinished download must not stay behind.
        EXPECT_FALSE(fileExists(path + ".tmp"));
        EXPECT_EQ(manager->getPushAppIconFilePathByAppinfo(manager->getPushAppInfo(0)), "");
        ASSERT_TRUE(manager->parsePushAppList(answer));
        // The log was cleared once for the row, so 2 means one request for each parse. A failed
        // icon is not remembered as done and gets another try with the next list.
        EXPECT_EQ(log_.count("need to download"), 2);
        settle();
    }
}

TEST_F(PushAppTest, SelfEntryFromTheAnswerOrMadeFromLocalizedTexts) {
    QYPushAppManager* manager = newManager();
    EXPECT_EQ(manager->getSelfPushAppInfo(), nullptr) << "no list yet";

    // An app with the game's own id is taken out of the list and kept as the self entry. Its
    // rating of 0 is shown as 5, while a rating that is set, such as 4, stays.
    Json::Value self = app("com.tovarine.idioms", "self.png");
    self["starnum"] = 0;
    ASSERT_TRUE(manager->parsePushAppList(list(1, {app(id("a"), "a.png"), self})));
    EXPECT_EQ(idsOf(manager), std::vector<std::string>{id("a")});
    STPushAppInfo* entry = manager->getSelfPushAppInfo();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_isself, 1);
    EXPECT_EQ(entry->m_title, "标题 com.tovarine.idioms");
    EXPECT_EQ(entry->m_starnum, 5);
    EXPECT_EQ(manager->getPushAppInfo(0)->m_isself, 0);
    EXPECT_EQ(manager->getPushAppInfo(0)->m_starnum, 4);
    // An index past the end or below zero gives null, so callers can probe without asking for the
    // count first.
    EXPECT_EQ(manager->getPushAppInfo(1), nullptr);
    EXPECT_EQ(manager->getPushAppInfo(-1), nullptr);

    ASSERT_TRUE(manager->parsePushAppList(list(1, {app(id("a"), "a.png")})));
    // Fetched anew, because each parsed list sets the self entry again. This answer has none, so
    // it is made from the localized texts written in SetUp.
    entry = manager->getSelfPushAppInfo();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_title, "看图猜成语");
    EXPECT_EQ(entry->m_body, "四字成语，一图一题");
    EXPECT_EQ(entry->m_appid, "com.tovarine.idioms");
    EXPECT_EQ(entry->m_starnum, 5);
    EXPECT_EQ(entry->m_isself, 1);
}

// Only the exact text "en" selects English; "en-US" keeps the Chinese texts.
TEST_F(PushAppTest, EnglishTextsOnlyForThePlainEnglishLanguageText) {
    struct Row {
        const char* preferred;
        std::string title;
    } rows[] = {
        {"en", "Title "},
        {"en-US", "标题 "},
        {"zh-CN", "标题 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preferred);
        facts_.preferredLanguage = row.preferred;
        QYPushAppManager* manager = newManager();
        Json::Value noEnglishBody = app(id("b"), "b.png");
        // The choice is made field by field: this app has an English title but no English body, so
        // its body falls back to the Chinese one instead of being shown empty.
        noEnglishBody["body_en"] = "";
        ASSERT_TRUE(manager->parsePushAppList(list(1, {app(id("a"), "a.png"), noEnglishBody})));
        STPushAppInfo* a = manager->getPushAppInfo(0);
        EXPECT_EQ(a->m_title, row.title + id("a"));
        bool english = std::string(row.preferred) == "en";
        EXPECT_EQ(a->m_image, host0Url(english ? "/icons/en_a.png" : "/icons/a.png"));
        EXPECT_EQ(manager->getPushAppInfo(1)->m_body, "介绍 " + id("b")) << "an empty English text is not used";
        settle();
    }
}

TEST_F(PushAppTest, InstallFlagsAreAskedOnceAndSteerTheRecommendations) {
    const std::string a = id("a"), b = id("b"), c = id("c"), d = id("d");
    // Has to come before the parse, since that is when the host is asked and the answers are
    // stored.
    setInstalled({b});
    QYPushAppManager* manager = newManager();
    // a: main menu, not installed; b: main menu, installed; c: another game to play; d: none.
    ASSERT_TRUE(manager->parsePushAppList(list(1, {app(a, "a.png", 1), app(b, "b.png", 3), app(c, "c.png", 2),
                                                   app(d, "d.png", 0)})));
    EXPECT_EQ(asked(), (std::vector<std::string>{a, b, c, d}));
    EXPECT_EQ(cache()->get(a, -1), 0);
    EXPECT_EQ(cache()->get(b, -1), 1);
    EXPECT_EQ(manager->getNotDownloadPushAppInfoCount(), 3);
    // Both ids already have a flag in the cache, so the number of questions stays at 4. A later
    // change in what is installed would not be noticed this way.
    ASSERT_TRUE(manager->parsePushAppList(list(2, {app(a, "a.png", 1), app(b, "b.png", 3)})));
    EXPECT_EQ(asked().size(), 4u) << "a stored flag is not asked again";

    ASSERT_TRUE(manager->parsePushAppList(list(1, {app(a, "a.png", 1), app(b, "b.png", 3), app(c, "c.png", 2),
                                                   app(d, "d.png", 0)})));
    struct Row {
        int index;
        const char* appid;  // "" = none
    } notInstalled[] = {{0, a.c_str()}, {1, c.c_str()}, {2, d.c_str()}, {3, ""}};
    for (const Row& row : notInstalled) {
        SCOPED_TRACE(row.index);
        STPushAppInfo* info = manager->getNotDownloadPushAppInfo(row.index);
        EXPECT_EQ(info != nullptr ? info->m_appid : std::string(), row.appid);
    }
    // The random number is where the search starts, and every start must lead to a. The value 4
    // lies just past the four apps and has to wrap; 4000000001 does not fit a signed int and would
    // become a negative index if it were converted carelessly.
    for (uint32_t start : {0u, 1u, 2u, 3u, 4u, 4000000001u}) {
        SCOPED_TRACE(start);
        setRandom(start);
        STPushAppInfo* info = manager->getRecommendAppinfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->m_appid, a) << "the only main-menu app not installed";
    }
    EXPECT_TRUE(log_.contains("find recommend app:标题 " + a));
    STPushAppInfo* other = manager->getPlayOtherPushAppInfo();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_appid, c);

    // The only app left is installed, so each of the queries must come back with nothing instead
    // of falling back to it.
    ASSERT_TRUE(manager->parsePushAppList(list(3, {app(b, "b.png", 3)})));
    EXPECT_EQ(manager->getRecommendAppinfo(), nullptr) << "an installed app is never recommended";
    EXPECT_EQ(manager->getPlayOtherPushAppInfo(), nullptr);
    EXPECT_EQ(manager->getNotDownloadPushAppInfo(0), nullptr);
    EXPECT_EQ(manager->getNotDownloadPushAppInfoCount(), 0);
}

TEST_F(PushAppTest, AppIdsAndIconNames) {
    // Each part between dots must be there and start with a letter, and 128 characters are the
    // most allowed. "last_login" and "tsk.abc_once" use no forbidden character and are still
    // refused, so the check does more than look at characters.
    struct IdRow {
        std::string appid;
        bool valid;
    } ids[] = {
        {"com.tovarine.poems", true}, {"a", true}, {"A_b.c9", true}, {"com..x", false}, {".com", false},
        {"com.", false}, {"com.9x", false}, {"com.x-y", false}, {"../x", false}, {"a/b", false}, {"", false},
        {"last_login", false}, {"tsk.abc_once", false}, {"stage.rank.1.1x", false}, {std::string(129, 'a'), false},
        {std::string(128, 'a'), true},
    };
    for (const IdRow& row : ids) {
        SCOPED_TRACE(row.appid);
        EXPECT_EQ(QYPushAppManager::isValidAppId(row.appid), row.valid);
    }
    // Looser than the app id, as a dash is allowed here. Slash, backslash, blank and "%" are not,
    // so neither a path nor an encoded one such as "a%2F" can become a file name; "." and ".." are
    // refused as well.
    struct NameRow {
        std::string name;
        bool valid;
    } names[] = {
        {"icon", true}, {"icon-2_b", true}, {"a.png", true}, {"", false}, {".", false}, {"..", false},
        {"a b", false}, {"a\\b", false}, {"a/b", false}, {"a%2F", false}, {std::string(101, 'x'), false},
    };
    for (const NameRow& row : names) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QYPushAppManager::isValidIconName(row.name), row.valid);
    }
}

}  // namespace
}  // namespace register_test
