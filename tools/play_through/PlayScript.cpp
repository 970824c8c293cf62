/*
 * Writes the text of two run scripts, one command to a line, that play all stages over two days.
 * The small methods each append a command to m_text; the larger ones chain them into scenes and
 * count on the screen the previous scene left behind, so their order in firstDay and secondDay
 * matters. Each scene that leads to a board ends with a wait long enough for its characters to be
 * tapped. Pictures are numbered by a counter that both scripts share.
 */
#include "PlayScript.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Places on the 720x1280 surface of the buttons whose caption is part of their picture.
struct Place {
    int x;
    int y;
};
constexpr Place kDailyRewardDraw{360, 840};
constexpr Place kLevelPassNext{360, 1112};
constexpr Place kHint{67, 450};

// Tags of the screens' buttons.
const char kStartButton[] = "#117";
const char kGameCoinButton[] = "#2902";
const char kShareButton[] = "#5811";
const char kStageMole[] = "#28994";
const char kHintBoxOk[] = "#29802";  // the message box's second button
const char kShopCoinsTab[] = "#39802";
const char kShopTasksTab[] = "#39803";
// The answer's slots have consecutive tags: the fourth slot, slot 3, is "#6903".
constexpr int kSlotTag = 6900;  // + slot

// Game time for the board's characters to pop in (24 cells, 0.08 s apart, 0.4 s each) and for
// the level-pass box to slide in.
constexpr double kBoardReady = 2.5;
constexpr double kLevelPassShown = 2.0;
constexpr double kBetweenTaps = 0.05;

std::string number(double value) {
    char text[32];
    // Drops trailing zeros: 2.0 is written as "2" and 0.05 as "0.05".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

PlayScript::PlayScript(std::vector<Stage> stages, std::string pictures)
    : m_stages(std::move(stages)), m_pictures(std::move(pictures)) {}

void PlayScript::line(const std::string& text) { m_text += text + "\n"; }
void PlayScript::comment(const std::string& text) { line("# " + text); }
void PlayScript::wait(double seconds) { line("wait " + number(seconds)); }

// Down and up at the same point with the same pointer number, so the pair makes a tap and not a
// drag.
void PlayScript::press(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    line("down 0 " + at);
    line("up 0 " + at);
}

void PlayScript::tap(const std::string& what) { line("tap " + what); }

// The first node showing the character: a cell of the board comes before the answer's slots in
// the scene graph, and a character that the board holds twice (an idiom that repeats one, or a
// decoy drawn again) is any of its cells.
void PlayScript::tapCharacter(const std::string& character) {
    line("tap @1 " + character);
    wait(kBetweenTaps);
}

void PlayScript::picture(const std::string& name) {
    char file[160];
    // The counter goes up before it is used, so the first file is 01. It is not reset between the
    // days: on one object, firstDay has to come before secondDay for the numbers to follow the
    // play.
    std::snprintf(file, sizeof file, "%02d-%s.png", ++m_picture_count, name.c_str());
    line("picture " + m_pictures + "/" + file);
}

void PlayScript::back() { line("back"); }

void PlayScript::stageComment(size_t index) {
    const Stage& stage = m_stages[index];
    comment("stage " + std::to_string(index + 1) + ": " + stage.idiom + " (id " + std::to_string(stage.id) + ")");
}

// Expects the stage at index to have just been solved. It leaves the next stage's board ready for
// taps, or the main menu after the last stage.
void PlayScript::levelPassAndNext(size_t index) {
    wait(kLevelPassShown);
    const size_t played = index + 1;
    const bool last = played == m_stages.size();
    // Takes the box for the first, the last and each thirtieth stage, to keep the number of
    // pictures small: with 70 stages these are 1, 30, 60 and 70.
    if (index == 0 || last || played % kMilestoneEvery == 0) picture("level-pass-" + std::to_string(played));
    press(kLevelPassNext.x, kLevelPassNext.y);
    // Tested before the milestone, so a last stage that is a multiple of 30 goes to the all-passed
    // screen. PlayCheck::checkStages expects the same.
    if (last) {
        comment("the last stage: the all-passed screen replaces the game");
        wait(1.5);
        picture("all-passed");
        comment("the back key on the all-passed screen: the main menu");
        back();
        wait(1.5);
        picture("main-menu-after-all-passed");
        return;
    }
    if (played % kMilestoneEvery == 0) {
        comment("the milestone of " + std::to_string(played) + " stages, over the game; the back key returns to it");
        wait(1.5);
        picture("milestone-" + std::to_string(played));
        back();
    }
    wait(kBoardReady);
}

// Needs the board of this stage open and ready, with all answer slots empty, as it taps the whole
// idiom from its first character.
void PlayScript::playStage(size_t index) {
    stageComment(index);
    for (const std::string& character : m_stages[index].answer) tapCharacter(character);
    levelPassAndNext(index);
}

// A character of the board that is not the idiom's: one of its decoys, or else a character of
// another idiom (the board's other cells are drawn from every idiom's characters).
std::string PlayScript::wrongCharacter(size_t index) const {
    const Stage& stage = m_stages[index];
    if (!stage.decoys.empty()) return stage.decoys.front();
    for (const Stage& other : m_stages)
        for (const std::string& c : other.answer)
            if (std::find(stage.answer.begin(), stage.answer.end(), c) == stage.answer.end()) return c;
    // Reached when no stage has a character outside this idiom; the answer then comes out right,
    // not wrong.
    return stage.answer.back();
}

void PlayScript::wrongAnswerFirst(size_t index) {
    const Stage& stage = m_stages[index];
    comment("a wrong answer: the last character replaced by one of the board's others; it blinks red, then each "
            "slot is tapped to give its character back");
    // Fills all slots but the last. Writing i + 1 < size instead of i < size - 1 keeps an empty
    // answer from wrapping round to a huge count.
    for (size_t i = 0; i + 1 < stage.answer.size(); ++i) tapCharacter(stage.answer[i]);
    tapCharacter(wrongCharacter(index));
    // Short enough to catch the blink in the picture.
    wait(0.25);
    picture("wrong-answer-blink");
    // Counts down through the slots without going below zero: four characters give the tags 6903,
    // 6902, 6901 and 6900. All slots must be empty again before playStage enters the idiom.
    for (size_t slot = stage.answer.size(); slot-- > 0;) tap("#" + std::to_string(kSlotTag + slot));
    wait(0.3);
    picture("wrong-answer-cleared");
    playStage(index);
}

// The hint shows the character of a slot drawn at random among the empty ones: with every other
// slot filled, it is the last one, and its character solves the stage.
void PlayScript::hintFirst(size_t index) {
    const Stage& stage = m_stages[index];
    // Written here because this stage does not go through playStage: the hint puts in the last
    // character, and the level-pass box follows at once.
    stageComment(index);
    comment("the hint for the last character: its box, then the character shown for coins");
    for (size_t i = 0; i + 1 < stage.answer.size(); ++i) tapCharacter(stage.answer[i]);
    press(kHint.x, kHint.y);
    wait(1);
    picture("hint-box");
    tap(kHintBoxOk);
    wait(0.5);
    picture("hint-shown");
    levelPassAndNext(index);
}

void PlayScript::shareFirst(size_t index) {
    comment("a share: the chooser, the Moments button (tag 0), the reward for the day's first share");
    tap(kShareButton);
    wait(1.5);
    picture("share-chooser");
    tap("#0");
    wait(1);
    picture("share-rewarded");
    playStage(index);
}

// Opens the stage at frontier without playing it; the index itself goes into the comment and the
// picture's name. The earlier stage is left unplayed too, so no pass is logged here.
void PlayScript::levelSelect(size_t frontier) {
    comment("the back key on the game: the level select; an earlier stage chosen, then the next open one (stage " +
            std::to_string(frontier + 1) + ")");
    back();
    wait(1.5);
    picture("level-select");
    tap("1");
    wait(kBoardReady);
    picture("earlier-stage");
    back();
    wait(1.5);
    comment("the next open stage shows the mole instead of its number");
    tap(kStageMole);
    wait(kBoardReady);
    picture("back-at-stage-" + std::to_string(frontier + 1));
}

void PlayScript::shopFromTheGame() {
    comment("the shop from the game's coins: each tab, a coin pack paid through the payment result the Java host");
    comment("posts from its own thread and one cancelled, the app in the background and back, the back key");
    tap(kGameCoinButton);
    wait(1);
    picture("shop-coins");
    tap(kShopTasksTab);
    wait(1);
    picture("shop-tasks");
    tap(kShopCoinsTab);
    wait(1);
    tap("￥6");
    wait(0.5);
    // The payment result comes after the tap that starts the purchase. This paid pack is the one
    // PlayCheck asks for in the ledger; the second purchase, cancelled, must not change the coins.
    line("callback pay nativeAliPayFinish 0 6.0 600");
    wait(1);
    picture("shop-paid");
    tap("￥6");
    wait(0.5);
    line("callback pay nativeAliPayFinish -10 6.0 600");
    wait(1);
    picture("shop-cancelled");
    line("background 500");
    wait(0.5);
    picture("shop-foreground");
    // Returns to the game, where the next stage's board is still open for playStage.
    back();
    wait(1);
    picture("game-after-shop");
}

// Starts from the main menu and ends on a board ready for taps, so a stage can follow directly.
void PlayScript::drawDailyReward(const std::string& name) {
    tap(kStartButton);
    wait(3);
    picture(name);
    press(kDailyRewardDraw.x, kDailyRewardDraw.y);
    wait(kBoardReady);
}

std::string PlayScript::firstDay() {
    m_text.clear();
    comment("The first day of the play-through: " + std::to_string(kFirstDayStages) + " of " +
            std::to_string(m_stages.size()) + " stages.");
    comment("The share button shows when the Java host answers that WeChat is installed; Moments is offered too.");
    line("answer QYAndroidDevice.isWXAppInstalled()Z true");
    line("answer QYAndroidDevice.isFriendsCircleSupported()Z true");
    wait(1.5);
    picture("main-menu");
    comment("the back key on the main menu goes to the Java host (its exit prompt)");
    back();
    wait(0.5);
    comment("the start button: the game on the first stage, under the daily reward of the first day");
    drawDailyReward("daily-reward-day-1");
    // The special scenes use up stages 0, 1 and 2, so the list needs at least three.
    // levelSelect(3) and the shop play none, which is why the loop below starts at 3.
    wrongAnswerFirst(0);
    hintFirst(1);
    shareFirst(2);
    levelSelect(3);
    shopFromTheGame();
    const size_t firstDay = std::min(kFirstDayStages, m_stages.size());
    for (size_t i = 3; i < firstDay; ++i) playStage(i);
    comment("the day ends: the back key to the level select and, there, to the main menu");
    // The last playStage has already moved on to the next stage's board, so two back keys are
    // needed to reach the main menu.
    back();
    wait(1.5);
    back();
    wait(1.5);
    picture("main-menu-day-1-end");
    return m_text;
}

std::string PlayScript::secondDay() {
    m_text.clear();
    comment("The second day of the play-through, on the same data directory one day later: the daily reward");
    comment("of the second day of the streak, then every stage left, to the all-passed screen.");
    // Repeated from the first day because each script drives a run of its own.
    line("answer QYAndroidDevice.isWXAppInstalled()Z true");
    line("answer QYAndroidDevice.isFriendsCircleSupported()Z true");
    wait(1.5);
    drawDailyReward("daily-reward-day-2");
    // Goes on where the first day stopped: index 36 is stage 37. With 36 stages or fewer nothing
    // is left, and the all-passed screen already came on the first day.
    for (size_t i = std::min(kFirstDayStages, m_stages.size()); i < m_stages.size(); ++i) playStage(i);
    return m_text;
}
