#pragma once
// The dialog shown after a win while an ad is up: the ad at a place of its own, in the part of
// the screen that lies 724 design units below the top, and one close button that sends the game
// on to the next level. Its listener hears the dialog's showing and closing. Main thread only.

#include <string>

#include "base/DialogLayer.h"

class GameControllerInterface;

class WinAdLayer : public DialogLayer {
public:
    explicit WinAdLayer(GameControllerInterface* listener);  // the listener is not owned

    static WinAdLayer* create(GameControllerInterface* listener);  // autoreleased; null on failure

    void onInitDialog() override;
    void onEnter() override;
    void onExit() override;

    void replayMenuItemGoNext(engine::RefCounted* sender);  // the close button: the next level
    void replayMenuItemCallback(engine::RefCounted* sender);  // the same stage again
    void homeMenuItemCallback(engine::RefCounted* sender);    // back to the menu; the dialog stays

    bool needOpenAd() override { return true; }
    std::string getScenceName() override { return "WinAdLayer"; }
    AD_ALIGNMENT_TYPE getADAlignmentType() override { return AD_ALIGNMENT_SELF_DEFINE; }
    // In the device screen's pixels: centred across, in the part of the screen below the top 724
    // design units.
    engine::Point getADSelfDefinePosition() override;

private:
    void clickSound();

    GameControllerInterface* m_controller;
};
