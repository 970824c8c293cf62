#pragma once
// Listener of the share chooser QYChooseBox: its entering and leaving the stage (the exit at most
// once) and the option chosen, -1 when it was cancelled.

class QYChooseBox;

class QYChooseBoxInterface {
public:
    virtual void onWaitLayerEnter(QYChooseBox* /*box*/) {}
    virtual void onWaitLayerExit(QYChooseBox* /*box*/) {}
    virtual void onChooseBoxClick(QYChooseBox* box, int index) = 0;

protected:
    QYChooseBoxInterface() = default;
    ~QYChooseBoxInterface() = default;  // never deleted through the interface
};
