// The ad manager at the end of the process: the purchase listener it still holds may be gone
// already (a screen freed before the static destructors run), so it is dropped, never called.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/QYShopBaseInterface.h"
#include "data/QYAdManager.h"
#include "engine/Threads.h"

namespace {

struct Listener final : QYShopBaseInterface {
    std::vector<std::string>* events;
    explicit Listener(std::vector<std::string>* e) : events(e) {}
    void purchaseUpdate(const std::string&) override {}
    void purchaseBegin() override { events->push_back("begin"); }
    void purchaseEnd() override { events->push_back("end"); }
};

TEST(AdManagerExitDeathTest, ExitWithAFreedPurchaseListenerCallsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            engine::setMainThread();
            std::vector<std::string> events;
            auto* listener = new Listener(&events);
            QYAdManager::Instance()->RequestProductData(nullptr, listener);
            if (events != std::vector<std::string>{"begin"}) std::_Exit(3);
            delete listener;  // the screen goes first; the manager lives until exit
            std::exit(0);     // static destruction: a call to the freed listener would fail here
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
