// The share chooser's explanation mode on the launched game: the idiom with its explanation and
// origin (or the built-in placeholders), no title, prompt or share button, the next button in
// place of cancel reporting -1, and the coins beside it; and the chooser without WeChat, which
// keeps only its cancel button on a 350-unit box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoxProbe.h"
#include "ExplainBoxLayout.h"
#include "QYChooseBox.h"
#include "support/ScreenFixture.h"
#include "engine/ImageMenuItem.h"
#include "engine/Texture.h"

namespace gametest {
namespace {

using testsupport::ScreenFixture;
using Texts = std::vector<std::string>;

class Choices : public QYChooseBoxInterface {
public:
    void onChooseBoxClick(QYChooseBox*, int index) override { heard.push_back(index); }
    std::vector<int> heard;
};

TEST(QYChooseBoxTest, ExplanationModeShowsTheIdiomAndGoesOnWithNext) {
    struct Row {
        const char* name;
        bool explanationMode;
        const char* idiom;
        int coins;
        Texts shown;
        float height;
        const char* button;
    } rows[] = {
        {"explanation", true, "守株待兔", 0,
         {"守株待兔", "释义", "比喻死守狭隘的经验，不知变通；也比喻不主动努力，妄想坐享其成。", "出处",
          "《韩非子·五蠹》：宋国有个农夫，见一只兔子撞在树桩上折颈而死，便放下农具天天守着树桩，盼望再捡到兔"
          "子，结果兔子没等到，田地却荒芜了。"},
         1190, "bt_next.png"},
        {"placeholders and coins", true, "一二三四", 15,
         {"一二三四", "释义", "这成语什么意思呢？好难哦", "出处", "这个出处吗..我也不知道...", "+15"}, 1190,
         "bt_next.png"},
        // On this machine's host stand-in WeChat is not installed.
        {"share mode without WeChat", false, "", 0, {}, 350, "weixin_cancel.png"},
    };
    ScreenFixture screen(testsupport::screenFrameSizes().front());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Choices choices;
        QYChooseBox* box = QYChooseBox::create(&choices, row.explanationMode, row.coins, row.idiom);
        ASSERT_NE(box, nullptr);
        screen.open(box);
        screen.step(0.8);
        EXPECT_EQ(texts(box->container()), row.shown);
        engine::Node* background = box->container()->childByTag(ExplainBoxLayout::kBackgroundTag);
        ASSERT_NE(background, nullptr);
        EXPECT_FLOAT_EQ(background->contentSize().height, row.height);
        ASSERT_EQ(buttons(box).size(), 1u);
        auto* item = dynamic_cast<engine::ImageMenuItem*>(buttons(box).front());
        ASSERT_NE(item, nullptr);
        auto* picture = dynamic_cast<engine::Sprite*>(item->normalImage());
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->texture(), nullptr);
        EXPECT_NE(picture->texture()->path().find(row.button), std::string::npos) << picture->texture()->path();
        tapButton(item);
        screen.stepFrames(1);
        EXPECT_EQ(choices.heard, std::vector<int>{-1});
    }
}

}  // namespace
}  // namespace gametest
