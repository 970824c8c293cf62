// The level-pass box on the launched game: what it shows for an idiom with an explanation and an
// origin, with neither (the built-in placeholders) and with only one of them; the reward beside
// the next button; where the box and its button end up after the slide; the next button's report
// (after the closing, with the box still readable) and the box's going; and the rule for the
// partner pop-up ad.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoxProbe.h"
#include "ContentFixture.h"
#include "DorlumeContentCopy.h"
#include "DorlumeExplainInfo.h"
#include "ExplainBoxLayout.h"
#include "QYLevelPassBox.h"
#include "base/QYLayerInterface.h"
#include "base/VisibleArea.h"
#include "engine/AudioPlayer.h"
#include "support/ScreenFixture.h"

namespace gametest {
namespace {

using testsupport::ScreenFixture;
using Texts = std::vector<std::string>;

const char kExplainPlaceholder[] = "这成语什么意思呢？好难哦";
const char kOriginPlaceholder[] = "这个出处吗..我也不知道...";

class Listener : public QYLayerInterface {
public:
    void QYlayerShow(engine::Node*) override { heard.push_back("show"); }
    void QYlayerClosed(engine::Node*) override { heard.push_back("closed"); }
    void onQYLayerClick(engine::Node* dialog, int index) override {
        heard.push_back("click " + std::to_string(index));
        // The box has left its parent and is still readable.
        orphaned = dialog->parent() == nullptr;
        tagSeen = dialog->tag();
    }
    std::vector<std::string> heard;
    bool orphaned = false;
    int tagSeen = 0;
};

// Rows of the launched game's explanation database (its writable copy), as the converter
// would have written them.
void addExplainRow(const std::string& idiom, const std::string& explain, const std::string& origin) {
    const std::string path = DorlumeContentCopy::prepare("explain", DorlumeContentCopy::appVersion());
    run(path, "INSERT OR REPLACE INTO explain VALUES('" + idiom + "', '" + explain + "', '" + origin + "');");
}

TEST(QYLevelPassBoxTest, ShowsTheIdiomWithWhatTheDatabaseHoldsOrThePlaceholders) {
    struct Row {
        const char* name;
        const char* idiom;
        bool addRow;
        const char* explain;
        const char* origin;
        Texts shown;  // the container's texts, reward apart
    } rows[] = {
        {"explanation and origin", "井底之蛙", true, "比喻见识狭窄的人。", "《庄子·秋水》",
         {"井底之蛙", "释义", "比喻见识狭窄的人。", "出处", "《庄子·秋水》"}},
        {"no row", "一二三四", false, "", "",
         {"一二三四", "释义", kExplainPlaceholder, "出处", kOriginPlaceholder}},
        {"empty texts", "五六七八", true, "", "",
         {"五六七八", "释义", kExplainPlaceholder, "出处", kOriginPlaceholder}},
        {"explanation only", "九十百千", true, "只有释义。", "", {"九十百千", "释义", "只有释义。", "出处", ""}},
        // Without an explanation neither the idiom nor the origin is shown.
        {"origin only", "东南西北", true, "", "只有出处", {}},
    };
    ScreenFixture screen(testsupport::screenFrameSizes().front());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.addRow) addExplainRow(row.idiom, row.explain, row.origin);
        QYLevelPassBox* box = QYLevelPassBox::create(nullptr, 0, row.idiom, 3);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(texts(box->container()), row.shown);
        engine::Node* idiom = box->container()->childByTag(ExplainBoxLayout::kIdiomTag);
        EXPECT_EQ(idiom != nullptr, !row.shown.empty());
        engine::Node* background = box->container()->childByTag(ExplainBoxLayout::kBackgroundTag);
        ASSERT_NE(background, nullptr);
        EXPECT_FLOAT_EQ(background->contentSize().height, 1190);
        EXPECT_EQ(buttons(box).size(), 1u) << "the next button";
    }
}

TEST(QYLevelPassBoxTest, LongExplanationWrapsAndTheOriginFollowsBelowIt) {
    ScreenFixture screen(testsupport::screenFrameSizes().front());
    const std::string longText = "很长的释义很长的释义很长的释义很长的释义很长的释义很长的释义很长的释义。";
    addExplainRow("长长久久", longText, "出处一行");
    QYLevelPassBox* box = QYLevelPassBox::create(nullptr, 0, "长长久久", 3);
    ASSERT_NE(box, nullptr);
    engine::TextLabel* explanation = labelWith(box->container(), longText);
    engine::TextLabel* fromTitle = labelWith(box->container(), "出处");
    engine::TextLabel* explainTitle = labelWith(box->container(), "释义");
    ASSERT_TRUE(explanation && fromTitle && explainTitle);
    EXPECT_FLOAT_EQ(explanation->contentSize().width, 1096);
    EXPECT_GT(explanation->contentSize().height, 2 * fromTitle->contentSize().height) << "several lines";
    EXPECT_FLOAT_EQ(fromTitle->position().y,
                    explanation->position().y - 30 - explanation->contentSize().height);
    EXPECT_FLOAT_EQ(fromTitle->position().x, explanation->position().x);
    // The titles and texts together are centred on the box: the title's left edge and the
    // text's right edge lie as far from the middle.
    const float middle = static_cast<float>(VisibleArea::leftBottom().x + VisibleArea::getWidth() / 2);
    const float left = explainTitle->position().x - explainTitle->contentSize().width;
    EXPECT_NEAR(middle - left, explanation->position().x + 1096 - middle, 0.01);
}

TEST(QYLevelPassBoxTest, RewardStandsLevelWithTheNextButtonAfterTheSlide) {
    struct Row {
        int reward;
        const char* text;  // "" for none
    } rows[] = {{10, "+10"}, {0, ""}, {-5, ""}};
    for (const testsupport::FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.reward);
            ScreenFixture screen(frame);
            QYLevelPassBox* box = QYLevelPassBox::create(nullptr, row.reward, "守株待兔", 1);
            screen.open(box);
            screen.step(0.8);  // past the 0.7 s slide
            const engine::Point bottom = VisibleArea::leftBottom();
            engine::Node* background = box->container()->childByTag(ExplainBoxLayout::kBackgroundTag);
            EXPECT_NEAR(worldRect(background).origin.y, bottom.y + 140, 0.01);
            ASSERT_EQ(buttons(box).size(), 1u);
            const engine::Rect next = worldRect(buttons(box).front());
            EXPECT_NEAR(next.getMidX(), bottom.x + VisibleArea::getWidth() / 2, 0.01);
            engine::TextLabel* reward = labelWith(box->container(), "+", true);
            if (*row.text == '\0') {
                EXPECT_EQ(reward, nullptr);
                continue;
            }
            ASSERT_NE(reward, nullptr);
            EXPECT_EQ(reward->string(), row.text);
            EXPECT_NEAR(worldRect(reward).getMidY(), next.getMidY(), 0.5) << "level with the button";
            EXPECT_LT(worldRect(reward).origin.x + worldRect(reward).size.width, next.origin.x + 44)
                << "left of the button's face";
        }
    }
}

TEST(QYLevelPassBoxTest, NextButtonClosesTheBoxThenReportsMinusOne) {
    for (bool withListener : {true, false}) {
        SCOPED_TRACE(withListener ? "listener" : "no listener");
        ScreenFixture screen(testsupport::screenFrameSizes().back());
        Listener listener;
        QYLevelPassBox* box = QYLevelPassBox::create(withListener ? &listener : nullptr, 10, "守株待兔", 1);
        ASSERT_NE(box, nullptr);
        screen.open(box);
        box->setTag(9806);
        screen.step(0.8);
        engine::Node* parent = box->parent();
        engine::AudioPlayer::shared().clear();
        tapButton(buttons(box).front());
        screen.stepFrames(1);
        EXPECT_FALSE(isChildOf(parent, box));
        EXPECT_EQ(clickSounds(), 1);
        if (!withListener) continue;
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"show", "closed", "click -1"}));
        EXPECT_TRUE(listener.orphaned);
        EXPECT_EQ(listener.tagSeen, 9806);
    }
}

TEST(QYLevelPassBoxTest, PopUpAdIsPreparedALevelAheadAndShownEveryNthLevel) {
    struct Row {
        int every;
        std::vector<int> prepared;  // stages 0..15 after which it is prepared
        std::vector<int> shown;
    } rows[] = {
        {5, {3, 8, 13}, {4, 9, 14}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {0, {}, {}},
        {-3, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.every);
        std::vector<int> prepared, shown;
        for (int stage = 0; stage <= 15; ++stage) {
            const QYLevelPassBox::PopUpSteps steps = QYLevelPassBox::popUpSteps(stage, row.every);
            if (steps.prepare) prepared.push_back(stage);
            if (steps.show) shown.push_back(stage);
        }
        EXPECT_EQ(prepared, row.prepared);
        EXPECT_EQ(shown, row.shown);
    }
}

}  // namespace
}  // namespace gametest
