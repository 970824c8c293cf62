#pragma once
// The desktop host's run scripts for a play-through of every stage, in two runs on one data
// directory: the first day (the main menu, the daily reward, a wrong answer, the hint, a share,
// the level select, the shop, the milestone of 30 stages) and a later day (the daily reward of
// the second day, the milestone of 60, the last stage and the all-passed screen). Not played:
// the recommended-apps screen and the hint that removes a wrong character, which no screen or
// button of the game opens.

#include <string>
#include <vector>

#include "Content.h"

class PlayScript {
public:
    // The stages of the first day: the rest are played on the second.
    static constexpr size_t kFirstDayStages = 36;
    // Every how many stages the game shows its milestone screen.
    static constexpr size_t kMilestoneEvery = 30;

    PlayScript(std::vector<Stage> stages, std::string pictures);

    // The scripts' text; the pictures go to <pictures>/NN-name.png.
    std::string firstDay();
    std::string secondDay();

private:
    void line(const std::string& text);
    void comment(const std::string& text);
    void wait(double seconds);
    void press(int x, int y);  // a button whose caption is part of its picture, at its place
    void tap(const std::string& what);
    void tapCharacter(const std::string& character);
    void picture(const std::string& name);
    void back();

    void stageComment(size_t index);
    void playStage(size_t index);
    void levelPassAndNext(size_t index);
    std::string wrongCharacter(size_t index) const;
    void wrongAnswerFirst(size_t index);
    void hintFirst(size_t index);
    void shareFirst(size_t index);
    void levelSelect(size_t frontier);
    void shopFromTheGame();
    void drawDailyReward(const std::string& name);

    std::vector<Stage> m_stages;
    std::string m_pictures;
    std::string m_text;
    int m_picture_count = 0;
};
