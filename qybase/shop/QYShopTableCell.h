#pragma once
// The rows of the shop's list: a shelf (two boards) with an icon on the left, a text on a text
// background in the middle and a buy button on the right. QYToolsCell shows a tool, QYGoldsCell a
// coin pack and QYTaskCell a reward task, which also carries a "finished" stamp. The shop screen
// makes each cell once (construction, onInitView, autoreleased); the table view then recycles it
// under its reuse name and every reuse hands it a record, or null to hide it. Main thread only.

#include <string>

#include "base/QYTableViewCell.h"
#include "engine/Geometry.h"

class QYPurchaseInfo;
class QYToolsInfo;
class ShopTaskInfo;

class QYShopTableCell : public QYTableViewCell {
public:
    static constexpr int kIconTag = 28981;
    static constexpr int kTextTag = 28982;
    static constexpr int kTextBgTag = 28983;
    static constexpr int kButtonTag = 28984;
    static constexpr int kButtonLabelTag = 28985;
    static constexpr int kBoardUpTag = 28986;
    static constexpr int kBoardDownTag = 28987;
    static constexpr int kFinishTag = 28988;

    QYShopTableCell(const std::string& name, const engine::Size& size);

    virtual void onInitBaseView();  // the two boards
    virtual void onInitView() = 0;  // every child, once, right after construction

    // Whether the point (in the cell's coordinates) lies on the buy button; false without a
    // shown button.
    bool isTouchButton(const engine::Point& point);
    void UserClickButton();  // the button's press animation
    engine::Node* getCellUpBg() const { return childByTag(kBoardUpTag); }
    engine::Node* getCellDownBg() const { return childByTag(kBoardDownTag); }
    void setCSize(const engine::Size& size);  // places the boards again; the size is not used

    const engine::Size& cellSize() const { return m_size; }
    std::string textShown() const;         // the middle text, "" without it
    std::string buttonTextShown() const;   // the button's label, "" without it

protected:
    // The children after the boards: icon at iconX, text, text background, button, label. The
    // task cell's stamp goes right after the text.
    void buildRow(float iconX, float buttonLabelSize, const char* buttonPlaceholder, bool withStamp);
    // The text and the text background beside it (offset from the text's position).
    void showText(const std::string& text, const engine::Point& bgOffset);
    void setButtonText(const std::string& text);
    void showRecord(bool shown);

private:
    engine::Size m_size;
};

class QYToolsCell : public QYShopTableCell {
public:
    QYToolsCell(const std::string& name, const engine::Size& size);
    ~QYToolsCell() override;

    virtual void setToolsInfo(QYToolsInfo* tool, const engine::Size& size);
    void onInitView() override;
    QYToolsInfo* getToolinfo() const { return m_tool; }

private:
    QYToolsInfo* m_tool;  // retained
};

class QYGoldsCell : public QYShopTableCell {
public:
    QYGoldsCell(const std::string& name, const engine::Size& size);
    ~QYGoldsCell() override;

    virtual void setToolsInfo(QYPurchaseInfo* pack, const engine::Size& size);
    void onInitView() override;
    QYPurchaseInfo* getPurchaseInfo() const { return m_pack; }

private:
    QYPurchaseInfo* m_pack;  // retained
};

class QYTaskCell : public QYShopTableCell {
public:
    QYTaskCell(const std::string& name, const engine::Size& size);
    ~QYTaskCell() override;

    virtual void setTaskInfo(ShopTaskInfo* task, const engine::Size& size);
    void onInitView() override;
    ShopTaskInfo* getPurchaseInfo() const { return m_task; }  // the task

    // The button's text and the stamp, from the task's state now.
    void updateTaskInfo();
    // The task's click; the "comment" task also opens the store's review page. Gives 0.
    int goClick();

    // The store's review page for the app number.
    static std::string reviewLink(int appNumber);

private:
    ShopTaskInfo* m_task;  // retained
};
