#pragma once
// The level select: the stage map as a full-screen table whose top row is the ground and whose
// other rows hold four stages each along the mole's tunnel. It opens scrolled so that the row of
// the playing stage is in view. An opened stage starts the game on it, a locked one explains that
// it is locked, the ground row, the back button and the back key lead back. A plain layer: no ads.
//
// The main menu's mole, the game-scene base's way back and the game screen push or replace with
// QYStageScene::scene(). Main thread only.
#include "base/QYTableViewDataSource.h"
#include "base/QYTableViewDelegate.h"
#include "engine/Layer.h"

namespace engine {
class Scene;
}
class QYTableView;

class QYStageScene : public engine::Layer, public QYTableViewDataSource, public QYTableViewDelegate {
public:
    // A new scene holding the level select; null (and a log line) when it cannot be built.
    static engine::Scene* scene();
    static QYStageScene* create();  // autoreleased; null when the initialisation fails

    void onClickToMain(engine::RefCounted* sender);  // the back button

    engine::Size cellSizeForTable(QYTableView* table, int index) override;
    QYTableViewCell* tableCellAtIndex(QYTableView* table, unsigned index) override;
    unsigned numberOfCellsInTableView(QYTableView* table) override;
    void tableCellTouched(QYTableView* table, QYTableViewCell* cell, engine::Touch* touch) override;
    void onScrolled(engine::ScrollView*) override {}  // nothing
    void onZoomed(engine::ScrollView*) override {}

    bool init() override;
    void touchEnded(engine::Touch*) override {}  // the table takes the taps
    void onBackKey() override;

    QYTableView* table() const { return m_table; }

    enum Tags { kTableTag = 18721, kBackTag = 28997 };
    static constexpr float kGroundHeight = 530;
    static constexpr float kRowHeight = 350;

    QYStageScene() = default;
    ~QYStageScene() override;

private:
    QYTableView* m_table = nullptr;  // one reference held
};
