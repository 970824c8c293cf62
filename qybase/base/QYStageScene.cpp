/*
 * Shows the level select as a vertical table with four stages to a row, plus one ground row at the
 * top index. init builds the table and back button and scrolls to the playing stage; the table
 * then asks this layer for row counts, sizes and cells, and reports touches, which go on to the
 * touched line. The stage manager supplies the stage count and the playing stage, and without it
 * only the ground row is left.
 */
#include "base/QYStageScene.h"

#include "base/GameAppBase.h"
#include "base/QYMenu.h"
#include "base/QYStageManagerBase.h"
#include "base/QYTableView.h"
#include "base/StageTableLine.h"
#include "base/VisibleArea.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "util/QYAudioManager.h"
#include "util/QYMainFileManager.h"

namespace {

constexpr const char* kLineName = "stage_cell_name";

std::string resourcePath(const char* name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }

void playClick() { QYAudioManager::Instance()->playEffect(resourcePath("mainclick.mp3")); }

QYStageManagerBase* stages() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app ? app->getStageManager() : nullptr;
}

}  // namespace

engine::Scene* QYStageScene::scene() {
    QYStageScene* layer = create();
    // Checked before a scene is made, so a failed layer gives null and callers have to be ready
    // for that.
    if (!layer) {
        engine::log("QYStageScene: the level select could not be built");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

QYStageScene* QYStageScene::create() {
    auto* layer = new QYStageScene();
    return engine::finishCreate(layer, layer->init());
}

QYStageScene::~QYStageScene() {
    if (m_table) m_table->release();
}

bool QYStageScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Point leftBottom = VisibleArea::leftBottom();
    const engine::Size view(static_cast<float>(VisibleArea::getWidth()), static_cast<float>(VisibleArea::getHeight()));

    m_table = QYTableView::create(this, view, engine::ScrollView::Vertical);
    if (!m_table) return false;
    m_table->retain();
    m_table->setAnchorPoint(engine::Point(0, 0));
    m_table->setPosition(leftBottom);
    m_table->setTag(kTableTag);
    m_table->setDelegate(this);
    addChild(m_table, 1);

    // The menu and its button are optional: if either can't be made, init still succeeds and the
    // back key remains as a way out.
    if (QYMenu* menu = QYMenu::create()) {
        menu->setPosition(engine::Point(0, 0));
        addChild(menu, 100);
        engine::ImageMenuItem* back = engine::ImageMenuItem::create(
            resourcePath("stage_back.png"), resourcePath("stage_back.png"), this, engine::handler(&QYStageScene::onClickToMain));
        if (back) {
            back->setAnchorPoint(engine::Point(0, 0));
            back->setPosition(leftBottom + engine::Point(20, 20));
            menu->addChild(back, 12, kBackTag);
        } else {
            engine::log("QYStageScene: no back button");
        }
    }

    // Open on the row above the playing stage's, so that row shows beneath it.
    const int rows = static_cast<int>(numberOfCellsInTableView(m_table));
    QYStageManagerBase* manager = stages();
    int playing = manager ? manager->m_playing_stage_index : 0;
    // A playing stage equal to the total is let through, as it is what passing the last stage
    // leaves behind.
    if (!manager || manager->m_total_stage_index < playing || playing < 0) playing = 0;
    engine::log("%d", playing);
    // With 100 stages there are 26 rows. Playing stage 10 is in stage row 2, at index 22, and 26 -
    // 2 - 1 scrolls to index 23, which is stage row 1.
    m_table->scrollToRowAtIndexPath(rows - playing / 4 - 1);

    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

unsigned QYStageScene::numberOfCellsInTableView(QYTableView*) {
    QYStageManagerBase* manager = stages();
    const int shown = manager ? manager->getShowStageNum() : 0;
    // Rounds up, so 5 stages take (5 + 3) / 4 = 2 rows. The ground row is added on top, so the
    // table is never empty.
    const int stageRows = shown > 0 ? (shown + 3) / 4 : 0;
    return static_cast<unsigned>(stageRows + 1);
}

engine::Size QYStageScene::cellSizeForTable(QYTableView* table, int index) {
    const float width = static_cast<float>(VisibleArea::getWidth());
    // The ground is the last index, so it moves when the stage count changes. This method and
    // tableCellAtIndex both derive it from the row count and must agree.
    const int last = static_cast<int>(numberOfCellsInTableView(table)) - 1;
    return engine::Size(width, index == last ? kGroundHeight : kRowHeight);
}

QYTableViewCell* QYStageScene::tableCellAtIndex(QYTableView* table, unsigned index) {
    auto* line = dynamic_cast<StageTableLine*>(table->dequeueCell(kLineName));
    if (!line) {
        line = new StageTableLine(kLineName);
        line->autorelease();
        engine::log("add stageline=%p idx=%d", static_cast<void*>(line), static_cast<int>(index));
    }
    // Bottom-up fill: the last index is the ground at the top, the rows count downwards from it.
    const int row = static_cast<int>(numberOfCellsInTableView(table)) - 2 - static_cast<int>(index);
    // Runs for reused lines too, which still carry the row they showed before. With 26 rows, index
    // 24 becomes row 0, index 0 becomes row 24, and index 25 becomes -1, the ground.
    line->setTableRowIndex(row, cellSizeForTable(table, static_cast<int>(index)));
    return line;
}

void QYStageScene::tableCellTouched(QYTableView*, QYTableViewCell* cell, engine::Touch* touch) {
    playClick();
    engine::log("stageline=%p ", static_cast<void*>(cell));
    auto* line = dynamic_cast<StageTableLine*>(cell);
    // The touch is converted to the line's own coordinates, so the line can tell which part of it
    // was hit wherever the table is scrolled.
    if (line && touch) line->goClick(line->worldToNode(touch->location()));
}

void QYStageScene::onClickToMain(engine::RefCounted*) {
    playClick();
    engine::Director::shared().pop();
}

// Leaves the same way as the back button, by popping the current scene, but without the click
// sound.
void QYStageScene::onBackKey() {
    engine::log("QYStageScene: back key");
    engine::Director::shared().pop();
}
