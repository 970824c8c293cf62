#pragma once
// The answer board of a level: a row of answer slots, one per character of the idiom, above a
// grid of mixed characters (the idiom's among decoys). A tap on a grid cell moves its character
// into the first empty slot, a tap on a filled slot sends it back. Once every slot is filled the
// board judges the answer: a right one is reported to the game screen, a wrong one blinks red and
// is then cleared or followed by a picture pointing at the slots. It also carries out the two
// hints: show one character (put into a slot and locked) and delete one decoy cell.
//
// The game screen makes one board and refills it for every level (updateWords). The grid pops
// in over 2.24 s; taps and hints wait for it. Main thread only.

#include <string>

#include "engine/Layer.h"

#if TOVARINE_TEST_SEAMS
#include <functional>
#endif

namespace engine {
class Array;
class ImageMenuItem;
class Node;
class TextLabel;
class Touch;
}  // namespace engine
class GameScene;

class SelectWordLayer : public engine::Layer {
public:
    static constexpr int kMenuTag = 10;
    static constexpr int kMixButtonTag = 18092;  // + cell index
    static constexpr int kMixLabelTag = 9081;    // + cell index
    static constexpr int kAnswerButtonTag = 6900;  // + slot index
    static constexpr int kAnswerLabelTag = 5900;   // + slot index
    static constexpr int kRemoveHintTag = 18093;
    static constexpr int kMaxAnswer = 20;  // slots the slot map holds
    static constexpr int kEmptySlot = -1;
    static constexpr int kLockedSlot = 1000;  // filled by the show-one hint

    // Autoreleased; null when rows or columns are not positive. The screen may be null (a
    // solved answer is then only logged).
    static SelectWordLayer* create(GameScene* screen, int columns, int rows, int height);
    ~SelectWordLayer() override;

    // A new level: the grid's characters and the idiom's, arrays of one-character engine
    // strings. False, with nothing changed, for a null array or an answer over 20 characters.
    bool updateWords(engine::Array* mix, engine::Array* answer);
    // Puts the right character into a random empty slot and locks it; false when nothing was
    // locked (the grid still popping in, no level, every slot locked, no cell with the character).
    bool SystemShowOneWord();
    // Hides one grid cell whose character is not in the idiom; false when none was hidden.
    bool SystemDeleteOneWord();

    // Menu callbacks.
    void onClickMixWord(engine::RefCounted* item);
    void onClickAnswerWord(engine::RefCounted* item);

    // Claims the touch and plays the selection sound; the board never registers it.
    bool touchBegan(engine::Touch* touch) override;

    engine::ImageMenuItem* getMixButton(int cell) const;
    engine::TextLabel* getMixLabel(int cell) const;
    engine::ImageMenuItem* getAnswerButton(int slot) const;
    engine::TextLabel* getAnswerLabel(int slot) const;

    int cellSize() const { return m_cell_size; }
    int rowStep() const { return m_row_step; }
    int leftMargin() const { return m_x0; }
    int answerRowBase() const { return m_answer_base; }
    int boardHeight() const { return m_height; }
    bool wordsReady() const { return m_words_ready; }
    int slotValue(int slot) const;  // the slot map's entry; kEmptySlot outside the answer
    int answerLength() const;
    int gridSize() const { return m_columns * m_rows; }
    engine::Array* mixWords() const { return m_mix_words_array; }
    engine::Array* answerWords() const { return m_answer_word_array; }

#if TOVARINE_TEST_SEAMS
    // The random draws (a start slot, a start cell), given n and giving 0..n-1; null restores
    // arc4random.
    using RandomIndexSource = std::function<unsigned(unsigned n)>;
    static void setRandomIndexSourceForTests(RandomIndexSource source);
#endif

protected:
    SelectWordLayer();
    bool initBoard(GameScene* screen, int columns, int rows, int height);

private:
    void setMixText(int cell, const std::string* text);
    void setAnswerText(int slot, const std::string* text);
    void UserSelectWord(int cell);
    void UserCancelSelectWord(int slot);
    void clearAllAnswerWord();
    bool isFullSelectWord() const;
    int getUnAnswerWordPos(bool random) const;
    void SelectWordSucc();
    bool isGameFinish() const;
    bool wordisAnswer(const std::string& text) const;
    void SelectWordErrorActionFinish(engine::RefCounted* unused);
    void startRemoveHint(double delay);
    void stopRemoveHint();
    void clearAnswerLayer();
    void createAnswerLayer();
    void WordActionFinish(engine::RefCounted* unused);
    void ShowSprite(engine::Node* node);

    const std::string* mixText(int cell) const;     // null outside the shown cells
    const std::string* answerText(int slot) const;  // null outside the answer
    bool isLocked(int slot) const { return m_slot_map[slot] == kLockedSlot; }
    bool holdsCell(int slot) const { return m_slot_map[slot] >= 0 && m_slot_map[slot] < shownCells(); }
    int shownCells() const;  // mix entries that have a cell: min(mix count, grid size)

    int m_cell_size = 0;
    int m_row_step = 0;
    int m_answer_base = 0;
    int m_x0 = 0;
    bool m_words_ready = false;
    int m_columns = 0;
    int m_rows = 0;
    int m_height = 0;
    engine::Array* m_mix_words_array = nullptr;
    engine::Array* m_answer_word_array = nullptr;
    int m_slot_map[kMaxAnswer];
    GameScene* m_game_scene = nullptr;
};
