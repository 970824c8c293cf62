#include "SelectWordLayer.h"

#include <algorithm>
#include <cstdlib>

#include "GameScene.h"
#include "base/GameAppBase.h"
#include "base/QYMenu.h"
#include "base/QYStageManagerBase.h"
#include "base/VisibleArea.h"
#include "data/QYRegisterManager.h"
#include "engine/Actions.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "engine/TextLabel.h"
#include "engine/Values.h"
#include "QYColorBlink.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYMainFileManager.h"
#include "util/QYMultiCallFuncO.h"

namespace {

const char* const kFont = "Heiti SC";
const char* const kPadding = "一";
const engine::Color3 kBlinkRed(191, 5, 6);
const engine::Color3 kWhite(255, 255, 255);
const engine::Color3 kBlack(0, 0, 0);
constexpr float kPopInStep = 0.08f;
constexpr float kPopInHalf = 0.2f;
constexpr float kBlinkSeconds = 1.0f;
constexpr unsigned kBlinkTimes = 3;
constexpr float kBlinkRest = 3.0f;
constexpr int kHintShowLimit = 5;

#if TOVARINE_TEST_SEAMS
SelectWordLayer::RandomIndexSource& randomSource() {
    static SelectWordLayer::RandomIndexSource source;
    return source;
}
#endif

unsigned randomIndex(unsigned n) {
    if (n == 0) return 0;
#if TOVARINE_TEST_SEAMS
    if (randomSource()) return randomSource()(n) % n;
#endif
    return arc4random_uniform(n);
}

const std::string* textAt(engine::Array* array, int index) {
    if (array == nullptr) return nullptr;
    auto* text = dynamic_cast<engine::String*>(array->at(index));
    return text != nullptr ? &text->str() : nullptr;
}

void playClick() {
    QYAudioManager::Instance()->playEffect(QYMainFileManager::Instance()->MainFilePathForLocalized("mainclick.mp3"));
}

}  // namespace

SelectWordLayer::SelectWordLayer() { std::fill(std::begin(m_slot_map), std::end(m_slot_map), kEmptySlot); }

SelectWordLayer::~SelectWordLayer() {
    if (m_mix_words_array != nullptr) m_mix_words_array->release();
    if (m_answer_word_array != nullptr) m_answer_word_array->release();
}

SelectWordLayer* SelectWordLayer::create(GameScene* screen, int columns, int rows, int height) {
    auto* board = new SelectWordLayer();
    if (!board->initBoard(screen, columns, rows, height)) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

bool SelectWordLayer::initBoard(GameScene* screen, int columns, int rows, int height) {
    if (!engine::Layer::init()) return false;
    m_rows = rows;
    m_columns = columns;
    m_game_scene = screen;
    m_height = height;
    if (rows <= 0 || columns <= 0) {
        engine::log("SelectWordLayer: rows %d and columns %d must be positive", rows, columns);
        return false;
    }
    std::fill(std::begin(m_slot_map), std::end(m_slot_map), kEmptySlot);

    QYMenu* menu = QYMenu::create();
    if (menu == nullptr) return false;
    menu->setPosition(engine::Point(0, 0));
    menu->setAnchorPoint(engine::Point(0, 0));
    addChild(menu, 1, kMenuTag);

    const double w = VisibleArea::getWidth();
    const double h = VisibleArea::getHeight();
    m_cell_size = static_cast<int>((w - 80) / (columns == 6 ? 7 : columns));
    m_x0 = static_cast<int>((w - m_cell_size * columns) / 2);
    m_row_step = m_cell_size;

    int cell = 0;
    for (int r = 0; r < rows; ++r) {
        const int y = r * m_row_step;
        for (int c = 0; c < columns; ++c, ++cell) {
            const int x = m_x0 + c * m_cell_size;
            const engine::Point centre(x + m_cell_size / 2, y + m_row_step / 2);
            engine::ImageMenuItem* button = engine::ImageMenuItem::create(
                "word.png", "word_press.png", this, engine::handler(&SelectWordLayer::onClickMixWord));
            if (button == nullptr) {
                engine::log("SelectWordLayer: the cell pictures did not load");
                return false;
            }
            QYImageView::resetSpriteSize(button, engine::Size(1.1f * m_cell_size, 1.1f * m_cell_size),
                                         QYImageViewContentModeFit);
            button->setPosition(centre);
            button->setAnchorPoint(engine::Point(0.5f, 0.5f));
            menu->addChild(button, 0, kMixButtonTag + cell);

            engine::TextLabel* label = engine::TextLabel::create("尔", kFont, 90);
            label->setAnchorPoint(engine::Point(0.5f, 0.5f));
            label->setPosition(centre);
            label->setColor(kBlack);
            label->setVisible(false);
            addChild(label, 20, kMixLabelTag + cell);
        }
    }
    m_answer_base = static_cast<int>(rows * m_row_step + (h - 2048) / 6);
    return true;
}

engine::ImageMenuItem* SelectWordLayer::getMixButton(int cell) const {
    engine::Node* menu = childByTag(kMenuTag);
    return menu ? dynamic_cast<engine::ImageMenuItem*>(menu->childByTag(kMixButtonTag + cell)) : nullptr;
}

engine::TextLabel* SelectWordLayer::getMixLabel(int cell) const {
    return dynamic_cast<engine::TextLabel*>(childByTag(kMixLabelTag + cell));
}

engine::ImageMenuItem* SelectWordLayer::getAnswerButton(int slot) const {
    engine::Node* menu = childByTag(kMenuTag);
    return menu ? dynamic_cast<engine::ImageMenuItem*>(menu->childByTag(kAnswerButtonTag + slot)) : nullptr;
}

engine::TextLabel* SelectWordLayer::getAnswerLabel(int slot) const {
    return dynamic_cast<engine::TextLabel*>(childByTag(kAnswerLabelTag + slot));
}

int SelectWordLayer::answerLength() const {
    return m_answer_word_array != nullptr ? std::min(m_answer_word_array->count(), kMaxAnswer) : 0;
}

int SelectWordLayer::shownCells() const {
    return m_mix_words_array != nullptr ? std::min(m_mix_words_array->count(), gridSize()) : 0;
}

int SelectWordLayer::slotValue(int slot) const {
    return slot >= 0 && slot < answerLength() ? m_slot_map[slot] : kEmptySlot;
}

const std::string* SelectWordLayer::mixText(int cell) const {
    return cell >= 0 && cell < shownCells() ? textAt(m_mix_words_array, cell) : nullptr;
}

const std::string* SelectWordLayer::answerText(int slot) const {
    return slot >= 0 && slot < answerLength() ? textAt(m_answer_word_array, slot) : nullptr;
}

bool SelectWordLayer::updateWords(engine::Array* mix, engine::Array* answer) {
    if (mix == nullptr || answer == nullptr) {
        engine::log("SelectWordLayer::updateWords: no %s array", mix == nullptr ? "mix" : "answer");
        return false;
    }
    if (answer->count() > kMaxAnswer) {
        engine::log("SelectWordLayer::updateWords: an answer of %d characters is more than %d", answer->count(),
                    kMaxAnswer);
        return false;
    }
    for (int r = m_rows - 1; r >= 0; --r)
        for (int c = 0; c < m_columns; ++c)
            if (engine::ImageMenuItem* button = getMixButton(r * m_columns + c)) button->stopAllActions();
    std::fill(std::begin(m_slot_map), std::end(m_slot_map), kEmptySlot);

    if (mix != m_mix_words_array) {
        mix->retain();
        if (m_mix_words_array != nullptr) m_mix_words_array->release();
        m_mix_words_array = mix;
    }
    // The answer array is held again after the old slots are gone; retained first, so passing
    // the held array back keeps it alive.
    answer->retain();
    clearAnswerLayer();
    m_answer_word_array = answer;

    while (m_mix_words_array->count() < gridSize()) m_mix_words_array->add(engine::String::create(kPadding));

    m_words_ready = false;
    QYMultiCallFuncO* ready = QYMultiCallFuncO::create(this, engine::handler(&SelectWordLayer::WordActionFinish),
                                                       nullptr, gridSize());
    int n = 0;
    for (int r = m_rows - 1; r >= 0; --r) {
        for (int c = 0; c < m_columns; ++c, ++n) {
            const int cell = r * m_columns + c;
            engine::ImageMenuItem* button = getMixButton(cell);
            engine::TextLabel* label = getMixLabel(cell);
            if (button == nullptr || label == nullptr) continue;
            const float delay = n * kPopInStep;
            button->setVisible(false);
            label->stopAllActions();
            label->setString(*mixText(cell));
            label->setVisible(false);
            label->setScale(0.6f);
            label->runAction(engine::Sequence::create(engine::Delay::create(delay), engine::Show::create(),
                                                      engine::ScaleTo::create(kPopInHalf, 1.7f),
                                                      engine::ScaleTo::create(kPopInHalf, 1.0f), ready));
            const float width = button->contentSize().width;
            const float settled = width > 0 ? 0.95f * m_cell_size / width : 1.0f;
            button->runAction(engine::Sequence::create(engine::Delay::create(delay), engine::Show::create(),
                                                       engine::ScaleTo::create(kPopInHalf, 1.7f),
                                                       engine::ScaleTo::create(kPopInHalf, settled)));
        }
    }
    createAnswerLayer();
    return true;
}

void SelectWordLayer::clearAnswerLayer() {
    if (m_answer_word_array == nullptr) return;
    for (int k = 0; k < answerLength(); ++k) {
        if (engine::Node* label = getAnswerLabel(k)) label->removeFromParent(true);
        if (engine::Node* button = getAnswerButton(k)) button->removeFromParent(true);
    }
    m_answer_word_array->release();
    m_answer_word_array = nullptr;
}

void SelectWordLayer::createAnswerLayer() {
    const int n = answerLength();
    engine::Node* menu = childByTag(kMenuTag);
    if (n == 0 || menu == nullptr) return;
    const int xa = static_cast<int>((VisibleArea::getWidth() - n * m_cell_size) / 2);
    const int y = m_answer_base;
    for (int k = 0; k < n; ++k) {
        const engine::Point centre(xa + k * m_cell_size + m_cell_size / 2, y + m_row_step / 2);
        engine::ImageMenuItem* button = engine::ImageMenuItem::create(
            "answer.png", "answer_press.png", this, engine::handler(&SelectWordLayer::onClickAnswerWord));
        if (button == nullptr) {
            engine::log("SelectWordLayer: the slot pictures did not load");
            return;
        }
        QYImageView::resetSpriteSize(button, engine::Size(0.8f * m_cell_size, 0.8f * m_row_step),
                                     QYImageViewContentModeFit);
        button->setPosition(centre);
        button->setAnchorPoint(engine::Point(0.5f, 0.5f));
        button->setVisible(true);
        button->setEnabled(true);
        menu->addChild(button, 0, kAnswerButtonTag + k);

        engine::TextLabel* label = engine::TextLabel::create("", kFont, 80);
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setPosition(centre);
        label->setColor(kWhite);
        addChild(label, 20, kAnswerLabelTag + k);
    }
}

void SelectWordLayer::WordActionFinish(engine::RefCounted* /*unused*/) { m_words_ready = true; }

void SelectWordLayer::ShowSprite(engine::Node* node) {
    if (node != nullptr) node->setVisible(true);
}

void SelectWordLayer::setMixText(int cell, const std::string* text) {
    engine::ImageMenuItem* button = getMixButton(cell);
    engine::TextLabel* label = getMixLabel(cell);
    if (button == nullptr || label == nullptr) return;
    if (text == nullptr || text->empty()) {
        button->setVisible(false);
        label->setString("");
    } else {
        button->setVisible(true);
        label->setString(*text);
    }
}

void SelectWordLayer::setAnswerText(int slot, const std::string* text) {
    engine::ImageMenuItem* button = getAnswerButton(slot);
    engine::TextLabel* label = getAnswerLabel(slot);
    if (button == nullptr || label == nullptr) return;
    if (text == nullptr || text->empty()) {
        button->setEnabled(false);
        label->setString("");
    } else {
        button->setEnabled(true);
        label->setString(*text);
    }
}

void SelectWordLayer::onClickMixWord(engine::RefCounted* item) {
    if (!m_words_ready) {
        engine::log("onClickMixWord: the words are not ready");
        return;
    }
    if (m_mix_words_array == nullptr || m_answer_word_array == nullptr) {
        engine::log("onClickMixWord: no level");
        return;
    }
    playClick();
    auto* node = dynamic_cast<engine::Node*>(item);
    const int cell = node != nullptr ? node->tag() - kMixButtonTag : -1;
    if (cell < 0 || cell >= shownCells()) {
        engine::log("onClickMixWord error tid=%d", cell);
        return;
    }
    UserSelectWord(cell);
}

void SelectWordLayer::UserSelectWord(int cell) {
    const std::string* text = mixText(cell);
    if (text == nullptr) {
        engine::log("UserSelectWord: no cell %d", cell);
        return;
    }
    int slot = getUnAnswerWordPos(false);
    if (slot < 0) {
        clearAllAnswerWord();
        slot = getUnAnswerWordPos(false);
    }
    if (slot < 0) {
        engine::log("UserSelectWord: every slot is locked");
        return;
    }
    setAnswerText(slot, text);
    setMixText(cell, nullptr);
    m_slot_map[slot] = cell;
    SelectWordSucc();
}

int SelectWordLayer::getUnAnswerWordPos(bool random) const {
    const int n = answerLength();
    if (n == 0) return -1;
    const int start = random ? static_cast<int>(randomIndex(static_cast<unsigned>(n))) : 0;
    for (int j = 0; j < n; ++j) {
        const int k = (start + j) % n;
        if (m_slot_map[k] < 0) return k;
    }
    return -1;
}

void SelectWordLayer::onClickAnswerWord(engine::RefCounted* item) {
    if (!m_words_ready || m_mix_words_array == nullptr || m_answer_word_array == nullptr) {
        engine::log("onClickAnswerWord: the words are not ready");
        return;
    }
    QYAudioManager::Instance()->playEffect("audio/cancel.mp3");
    auto* node = dynamic_cast<engine::Node*>(item);
    UserCancelSelectWord(node != nullptr ? node->tag() - kAnswerButtonTag : -1);
}

void SelectWordLayer::UserCancelSelectWord(int slot) {
    if (slot < 0 || slot >= answerLength()) {
        engine::log("UserCancelSelectWord error tid=%d", slot);
        return;
    }
    const int cell = m_slot_map[slot];
    if (!holdsCell(slot)) {
        engine::log("UserCancelSelectWord error tid=%d and mix_pos=%d", slot, cell);
        return;
    }
    setAnswerText(slot, nullptr);
    setMixText(cell, mixText(cell));
    m_slot_map[slot] = kEmptySlot;
    for (int k = 0; k < answerLength(); ++k) {
        if (isLocked(k)) continue;
        if (engine::TextLabel* label = getAnswerLabel(k)) {
            label->stopAllActions();
            label->setColor(kWhite);
        }
    }
    stopRemoveHint();
}

void SelectWordLayer::clearAllAnswerWord() {
    for (int k = 0; k < answerLength(); ++k) {
        if (isLocked(k))
            engine::log("system lock");
        else
            UserCancelSelectWord(k);
    }
}

bool SelectWordLayer::isFullSelectWord() const {
    for (int k = 0; k < answerLength(); ++k)
        if (m_slot_map[k] < 0) return false;
    return true;
}

bool SelectWordLayer::isGameFinish() const {
    for (int k = 0; k < answerLength(); ++k) {
        if (!holdsCell(k)) continue;
        const std::string* placed = mixText(m_slot_map[k]);
        const std::string* right = answerText(k);
        if (placed == nullptr || right == nullptr || *placed != *right) return false;
    }
    return true;
}

void SelectWordLayer::SelectWordSucc() {
    if (answerLength() == 0 || !isFullSelectWord()) return;
    if (isGameFinish()) {
        if (m_game_scene != nullptr)
            m_game_scene->GameFinsh(GAMEENDSTATUS_SUCC);
        else
            engine::log("SelectWordLayer: solved, with no game screen to tell");
        return;
    }
    int unlocked = 0;
    for (int k = 0; k < answerLength(); ++k)
        if (!isLocked(k)) ++unlocked;
    QYMultiCallFuncO* followUp = QYMultiCallFuncO::create(
        this, engine::handler(&SelectWordLayer::SelectWordErrorActionFinish), nullptr, unlocked);
    for (int k = 0; k < answerLength(); ++k) {
        if (isLocked(k)) continue;
        engine::TextLabel* label = getAnswerLabel(k);
        if (label == nullptr) continue;
        label->runAction(engine::Sequence::create(QYColorBlink::create(kBlinkSeconds, kBlinkTimes, kBlinkRed, kWhite),
                                                  engine::Delay::create(kBlinkRest), followUp));
    }
}

void SelectWordLayer::SelectWordErrorActionFinish(engine::RefCounted* /*unused*/) {
    if (QYRegisterManager::Instance()->getConfigInt("autoback", 0) == 1)
        clearAllAnswerWord();
    else
        startRemoveHint(1.0);
}

void SelectWordLayer::startRemoveHint(double delay) {
    if (childByTag(kRemoveHintTag) != nullptr) {
        engine::log("remove hint exist!!");
        return;
    }
    engine::StoredSettings& stored = engine::StoredSettings::shared();
    const int times = stored.getInt("HINT_SHOW_TIMES", 0);
    GameAppBase* app = GameAppBase::sharedApp();
    QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr;
    const int maxOpen = store != nullptr ? store->m_max_open_stage : 0;
    if (maxOpen > 1 && times > kHintShowLimit) {
        engine::log("max stage:%d,show times:%d,not need to show again", maxOpen, times);
        return;
    }
    const int n = answerLength();
    if (n == 0) {
        engine::log("startRemoveHint: no answer");
        return;
    }
    stored.setInt("HINT_SHOW_TIMES", times + 1);
    stored.flush();

    QYImageView* hint = QYImageView::create("remove_hint.png", engine::Size(200, 0), QYImageViewContentModeFill);
    engine::TextLabel* last = getAnswerLabel(n - 1);
    if (hint == nullptr || last == nullptr) {
        engine::log("startRemoveHint: no picture remove_hint.png");
        return;
    }
    addChild(hint, 1, kRemoveHintTag);
    hint->setAnchorPoint(engine::Point(0.5f, 0.5f));
    hint->setPosition(last->position() + engine::Point(200, 150));
    engine::MoveBy* move = engine::MoveBy::create(0.7f, engine::Point(-100, -50));
    hint->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Delay::create(static_cast<float>(delay)), move, move->reverse())));
}

void SelectWordLayer::stopRemoveHint() {
    if (engine::Node* hint = childByTag(kRemoveHintTag)) hint->removeFromParent(true);
}

bool SelectWordLayer::wordisAnswer(const std::string& text) const {
    for (int k = 0; k < answerLength(); ++k) {
        const std::string* right = answerText(k);
        if (right != nullptr && *right == text) return true;
    }
    return false;
}

bool SelectWordLayer::SystemShowOneWord() {
    if (!m_words_ready || m_mix_words_array == nullptr || m_answer_word_array == nullptr) {
        engine::log("SystemShowOneWord: the words are not ready");
        return false;
    }
    int slot = getUnAnswerWordPos(true);
    if (slot < 0) {
        clearAllAnswerWord();
        slot = getUnAnswerWordPos(true);
    }
    if (slot < 0) {
        engine::log("SystemShowOneWord: every slot is locked");
        return false;
    }
    const std::string* right = answerText(slot);
    for (int cell = 0; right != nullptr && cell < shownCells(); ++cell) {
        const std::string* text = mixText(cell);
        if (text == nullptr || *text != *right) continue;
        setAnswerText(slot, text);
        setMixText(cell, nullptr);
        m_slot_map[slot] = kLockedSlot;
        SelectWordSucc();
        return true;
    }
    engine::log("SystemShowOneWord: no cell holds the character of slot %d", slot);
    return false;
}

bool SelectWordLayer::SystemDeleteOneWord() {
    if (!m_words_ready || m_mix_words_array == nullptr || m_answer_word_array == nullptr) {
        engine::log("SystemDeleteOneWord: the words are not ready");
        return false;
    }
    const int n = shownCells();
    if (n == 0) return false;
    const int start = static_cast<int>(randomIndex(static_cast<unsigned>(n)));
    for (int j = 0; j < n; ++j) {
        const int cell = (start + j) % n;
        engine::ImageMenuItem* button = getMixButton(cell);
        engine::TextLabel* label = getMixLabel(cell);
        const std::string* text = mixText(cell);
        if (button == nullptr || label == nullptr || text == nullptr) continue;
        if (wordisAnswer(*text)) {
            engine::log("name is answer,can't delete");
            continue;
        }
        if (!button->isVisible()) continue;
        button->setVisible(false);
        label->setString("");
        return true;
    }
    return false;
}

bool SelectWordLayer::touchBegan(engine::Touch* /*touch*/) {
    QYAudioManager::Instance()->playEffect("audio/pieces_selected.mp3");
    return true;
}

#if TOVARINE_TEST_SEAMS
void SelectWordLayer::setRandomIndexSourceForTests(RandomIndexSource source) { randomSource() = std::move(source); }
#endif
