#pragma once
// Listener of the waiting dialog QYWaitLayer: its entering and leaving the stage. The dialog has
// no time-out, so onWaitLayerTimeOut is never sent.

class QYWaitLayer;

class QYWaitLayerInterface {
public:
    virtual void onWaitLayerEnter(QYWaitLayer* layer) = 0;
    virtual void onWaitLayerExit(QYWaitLayer* layer) = 0;
    virtual void onWaitLayerTimeOut(QYWaitLayer* layer) = 0;

protected:
    QYWaitLayerInterface() = default;
    ~QYWaitLayerInterface() = default;  // never deleted through the interface
};
