#pragma once
// The game flow as its dialogs drive it: pause, resume and replay of the game screen, the next
// level and the way back to the menu, and the after-win dialog's showing and closing.

namespace engine {
class Node;
}

class GameControllerInterface {
public:
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void replay() = 0;
    virtual void next(engine::Node* /*dialog*/) {}
    virtual void backmain(engine::Node* /*sender*/) {}
    virtual void notifyDialogShow(engine::Node* dialog) = 0;
    virtual void notifyDialogClosed(engine::Node* dialog) = 0;

protected:
    GameControllerInterface() = default;
    ~GameControllerInterface() = default;  // never deleted through the interface
};
