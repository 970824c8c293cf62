#pragma once
// Listener of a QYMessageBox: its entering and leaving the stage (the exit at most once) and the
// button pressed, by index from 0, or 19981 for the close button.

class QYMessageBox;

class QYMessageBoxInterface {
public:
    virtual void onWaitLayerEnter(QYMessageBox* /*box*/) {}
    virtual void onWaitLayerExit(QYMessageBox* /*box*/) {}
    virtual void onMessageBoxClick(QYMessageBox* box, int index) = 0;

protected:
    QYMessageBoxInterface() = default;
    ~QYMessageBoxInterface() = default;  // never deleted through the interface
};
