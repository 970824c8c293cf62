#pragma once
// The fixture of the server-protocol and registration-record suites: a package root and a
// writable directory of their own, product settings whose three hosts are loopback servers,
// "AppParameter" tables per language, the request facts, the analytics events and the worker's
// sleeps through the manager's seams, and managers of the test's own (each one is a launch).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "data/QYRegisterManager.h"
#include "support/TempDir.h"
#include "engine/Log.h"
#include "support/FixedLanguage.h"
#include "support/http/LoopbackServer.h"
#include "util/QYLocalizationFileManager.h"

namespace register_test {

// A manager of the test's own, as the launch makes the process's one.
class TestManager : public QYRegisterManager {
public:
    TestManager() : QYRegisterManager(TestInstance()) {}
};

using testsupport::FixedLanguage;

struct Event {
    std::string id;
    std::string label;
    bool operator==(const Event& o) const { return id == o.id && label == o.label; }
};
std::ostream& operator<<(std::ostream& out, const Event& e);

// The facts every request carries in these tests (values that need percent-encoding).
QYRequestFacts testFacts();

class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A launch: a new manager (its construction queues the first refresh).
    QYRegisterManager* launch();
    // Waits until the worker has nothing left and the main thread has drained every answer.
    void settle();

    // The three hosts of the product settings: first, second, fallback.
    testsupport::LoopbackServer& server(int i) { return servers_[i]; }
    std::string host(int i) const { return servers_[i].host(); }
    // Every host answers both commands with these bodies (and the given answer kinds).
    void answerEverywhere(const testsupport::HttpAnswer& conf, const testsupport::HttpAnswer& reg);

    std::vector<Event> events() const;  // in the order they were sent
    void clearEvents();
    std::vector<int> sleeps() const;    // the worker's sleeps, in seconds

    // Product settings for the next launch: the real file with the hosts replaced (and changes).
    void writeProductSettings(const std::map<std::string, std::string>& changes = {});
    // "AppParameter" tables by file name ("AppParameter_cn.plist" ...), key -> text.
    void writeTable(const std::string& file, const std::map<std::string, std::string>& pairs);

    testsupport::TempDir dir_;
    testsupport::LoopbackServer servers_[3];
    FixedLanguage language_;
    engine::LogCapture log_{/*quiet=*/true};
    QYRequestFacts facts_;  // what the facts seam answers; a test may change it before a launch

private:
    std::vector<QYRegisterManager*> managers_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::vector<int> sleeps_;
};

// Every settings-cache key the manager and the record own, at the value a fresh install reads.
void resetOwnedCacheKeys();

// A registration answer of every field, with a banner and a full-screen list.
std::string fullRegistrationAnswer(int uid = 77);
// A configuration answer of n keys "key0".."key<n-1>" with the values "0".."n-1".
std::string configurationAnswer(int n);
// Text nested depth levels deep in arrays.
std::string nested(int depth);

}  // namespace register_test
