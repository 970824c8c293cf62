#pragma once
// Listener of a DialogLayer: hears each showing of the dialog, its leaving the stage (at most
// once per dialog) and the button a dialog reports through it. The dialog keeps a plain pointer
// and never owns or deletes its listener.

namespace engine {
class Node;
}

class QYLayerInterface {
public:
    virtual void QYlayerShow(engine::Node* /*dialog*/) {}
    virtual void QYlayerClosed(engine::Node* /*dialog*/) {}
    virtual void onQYLayerClick(engine::Node* dialog, int index) = 0;

protected:
    QYLayerInterface() = default;
    ~QYLayerInterface() = default;  // never deleted through the interface
};
