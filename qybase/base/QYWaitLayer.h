#pragma once
// The modal waiting dialog the shop shows while a purchase is under way: a box picture, a title
// and a turning spinner on a transparent backdrop. It takes and swallows every touch like every
// dialog, and stays until its owner dismisses it (the seconds given at creation are kept and
// never used). Its listener hears every entering and leaving of the stage.

#include <string>

#include "base/DialogLayer.h"
#include "base/QYWaitLayerInterface.h"

class QYWaitLayer : public DialogLayer {
public:
    static constexpr int kTitleTag = 19832;

    explicit QYWaitLayer(QYWaitLayerInterface* listener = nullptr);

    // Autoreleased, or null when the dialog cannot be built.
    static QYWaitLayer* create(QYWaitLayerInterface* listener, const std::string& title, int seconds);

    bool needOpenAd() override;            // false
    std::string getScenceName() override;  // "QYWaitLayer"

    void onInitDialog() override;
    void onEnter() override;
    void onExit() override;

    void setWaitTitle(const std::string& text);
    void dissMiss();

    // Menu callbacks offered to products; no button of the dialog uses them.
    void homeMenuItemCallback(engine::RefCounted* sender);    // back to the scene below
    void replayMenuItemCallback(engine::RefCounted* sender);  // the dialog goes

    const std::string& waitTitle() const { return m_title; }

protected:
    QYWaitLayerInterface* m_listener;  // not owned
    int m_seconds;
    std::string m_title;
};
