// The coin-shortage flow against the Java-host stand-in: the not-enough-coins box that fits the
// product (video offered or not, purchases or not) with its text, buttons, close button and tag,
// what each of its buttons does when tapped, and the rewarded video's road when a video is
// available and watched or not, unavailable, or failing to start.

#include <string>
#include <vector>

#include "base/QYMessageBox.h"
#include "base/ScreenAdsJvmFixture.h"
#include "base/TestGameScene.h"
#include "engine/AudioPlayer.h"
#include "engine/PlatformMessageBox.h"
#include "shop/QYShopManagerBase.h"
#include "util/QYButtonView.h"
#include "util/QYImageView.h"

namespace basetest {
namespace {

using jvm::HostKit;
using Texts = std::vector<std::string>;

// The start of a logged host call that reports an event; the video test uses it to pick the events
// out of everything the host received.
const std::string kEvent = "QYAndroidDevice.onEvent(";

// Puts a plain game screen on the running scene before each test. The tests then set what the
// product offers, let the screen open its box, and read the consequences from the host's log and
// the app's list of opened shops.
class CoinShortage : public ScreenAdsJvmTest {
protected:
    // The base class goes first, because the screen needs the launched application and its stage.
    void SetUp() override {
        ScreenAdsJvmTest::SetUp();
        screen = TestGameScene::create(-1);
        stage()->addChild(screen);
        // Called for its side effect: reading the trace empties it, so ad calls made while the
        // screen entered are not left over.
        adTrace();
    }
    // The box the screen opened, null when none.
    QYMessageBox* box() const {
        // The search goes by type rather than by tag, because the tag differs with the product and
        // the box without any offer carries kInvalidTag.
        for (engine::Node* child : screen->children())
            if (auto* found = dynamic_cast<QYMessageBox*>(child)) return found;
        return nullptr;
    }
    static engine::Point centreOf(engine::Node* node) {
        engine::Rect r = QYImageView::getNodeRect(node);
        return engine::Point(r.getMidX(), r.getMidY());
    }
    // What the host and the app saw since the last look.
    std::vector<std::string> effects() {
        // The list has a fixed order, video first and then shops, whatever happened first. Reading
        // also clears both sources, so a second call straight afterwards returns an empty list.
        std::vector<std::string> out;
        if (HostKit::count(kCanPlayVideo) > 0) out.push_back("video asked");
        for (int table : app().shopOpened) out.push_back("shop " + std::to_string(table));
        app().shopOpened.clear();
        HostKit::clearLog();
        return out;
    }

    TestGameScene* screen = nullptr;
};

// Any answer closes the box, so each press gets a newly opened one: the four rows make 2 + 3 + 1 +
// 2 = 8 boxes, all of them on the same screen.
TEST_F(CoinShortage, BoxFitsTheProductAndEachButtonDoesItsPart) {
    struct Press {
        int index;  // 19981 for the close button
        std::vector<std::string> effects;
    };
    struct Row {
        const char* name;
        bool video, purchases;
        const char* message;
        Texts buttons;
        bool close;
        int tag;
        std::vector<Press> presses;
    } rows[] = {
        {"a video, no purchases", true, false, "金币不够了！看完一段视频就能免费获得金币，要看吗？", {"取消", "确定"},
         false, 29881, {{0, {}}, {1, {"video asked"}}}},
        {"a video or purchases", true, true, "金币不够了！你可以看一段视频免费获得金币，也可以直接购买。",
         {"看视频", "去购买"}, true, 29882, {{0, {"video asked"}}, {1, {"shop -1"}}, {19981, {}}}},
        {"neither", false, false, "你的金币不够了。", {"确定"}, false, engine::Node::kInvalidTag, {{0, {}}}},
        {"purchases only", false, true, "金币不够了，要去商店买一些吗？", {"取消", "确定"}, false, 29883,
         {{0, {}}, {1, {"shop -1"}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both switches are set before the box is asked for, since they decide which of the four
        // boxes opens.
        app().video = row.video;
        app().purchases = row.purchases;
        for (const Press& press : row.presses) {
            SCOPED_TRACE(press.index);
            screen->NoEnoughGoldCoin();
            QYMessageBox* shown = box();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->zOrder(), QYMessageBox::kZOrder);
            EXPECT_EQ(shown->tag(), row.tag);
            auto* title = dynamic_cast<engine::TextLabel*>(shown->childByTag(QYMessageBox::kTitleTag));
            auto* body = dynamic_cast<engine::TextLabel*>(shown->childByTag(QYMessageBox::kBodyTag));
            ASSERT_TRUE(title && body);
            EXPECT_EQ(title->string(), "商店提示");
            EXPECT_EQ(body->string(), row.message);
            Texts captions;
            // Captions are collected in index order, so the comparison covers the number of
            // buttons and their order as well as their texts. The press indexes rely on that
            // order.
            for (int i = 0; i < shown->buttonCount(); ++i) captions.push_back(shown->button(i)->label()->string());
            EXPECT_EQ(captions, row.buttons);
            // The close button is looked up in every row, because the rows without one must prove
            // its absence.
            engine::Node* close = shown->childByTag(QYMessageBox::kCloseTag);
            EXPECT_EQ(close != nullptr, row.close);
            // Whatever opening the box caused is thrown away here, so the check after the tap sees
            // the effects of the tap alone.
            effects();

            // One field names both kinds of target: the close tag selects the close button, and
            // other values are button indexes.
            engine::Node* target = press.index == QYMessageBox::kCloseTag ? close : shown->button(press.index);
            ASSERT_NE(target, nullptr);
            tap(centreOf(target));
            step();
            EXPECT_EQ(box(), nullptr) << "the box goes after any answer";
            EXPECT_EQ(effects(), press.effects);
        }
    }
}

TEST_F(CoinShortage, RewardedVideoRoad) {
    // The reward comes from the server configuration. The 25 set here must agree with the first
    // row's gained coins and with the number in its text.
    configure("watchAdGold", "25");
    struct Row {
        const char* name;
        const char* canPlay;           // the host's answer
        const char* starts;            // the host's answer to playing it
        double watched, length;        // the host's report; length 0: no report
        int gained;
        Texts shown;                   // the platform's boxes
        Texts events;
        bool musicPlays;               // afterwards
    } rows[] = {
        {"available and watched to the end", "1", "1", 10, 10, 25, {"看完一段视频，免费获得25金币。"},
         {"store_task_watch", "play_video", "video_suc", "smesucc"}, true},
        {"available, stopped half-way", "1", "1", 5, 10, 0, {"视频没有看完，这次不能获得金币哦。"},
         {"store_task_watch", "play_video", "video_fail"}, true},
        {"unavailable", "0", "1", 0, 0, 0, {"暂时没有可以观看的视频，请稍后再试。"}, {"no_video"}, true},
        {"failing to start: no report will come", "1", "0", 0, 0, 0, {}, {"store_task_watch", "play_video"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one application, so this also checks that the row before left the music
        // playing. Without it, the check for the pause below could pass for the wrong reason.
        ASSERT_TRUE(engine::AudioPlayer::shared().isMusicPlaying()) << "the launch's music";
        HostKit::answer(kCanPlayVideo, row.canPlay);
        HostKit::answer(kPlayVideo, row.starts);
        // The log is cleared after the answers are set and before the video is requested, so the
        // events gathered below belong to this row.
        HostKit::clearLog();
        engine::PlatformMessageBox::clear();
        QYShopManagerBase* shop = app().getShopManager();
        // Coins won in an earlier row stay in the shop, so the gain is measured from the balance
        // at the start of the row.
        const int coins = shop->get_coin_num();

        screen->goWatchVideo();
        // A report is sent only where a video really ran. For the unavailable and the failing
        // video nothing follows the request, and the final check still expects music, so the
        // screen may not depend on a report to get it playing.
        if (row.length > 0) {
            EXPECT_FALSE(engine::AudioPlayer::shared().isMusicPlaying()) << "paused while the video plays";
            // Watched and full length are passed together: 10 of 10 earns the reward, 5 of 10 only
            // the message that the video was not finished.
            QYAdManager::Instance()->onVungleView(row.watched, row.length);
            step(0.25f);
        }

        EXPECT_EQ(shop->get_coin_num(), coins + row.gained);
        Texts shown;
        for (const engine::ShownMessageBox& b : engine::PlatformMessageBox::shown()) {
            shown.push_back(b.text);
            EXPECT_EQ(b.title, "看图猜成语");
        }
        EXPECT_EQ(shown, row.shown);
        Texts events;
        for (const std::string& call : HostKit::calls(kEvent)) {
            // The event's name is the first quoted argument, between [" and the next quote. For
            // ["play_video" the name starts two characters after the match, and subtracting that
            // start from the closing quote's position gives its 10 characters. Every event call
            // must therefore carry a quoted first argument.
            size_t quote = call.find("[\"");
            events.push_back(call.substr(quote + 2, call.find('"', quote + 2) - quote - 2));
        }
        EXPECT_EQ(events, row.events);
        EXPECT_EQ(engine::AudioPlayer::shared().isMusicPlaying(), row.musicPlays);
    }
}

}  // namespace
}  // namespace basetest
