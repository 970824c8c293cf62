#pragma once
// The recommended-apps screen: a full-screen background, a top bar with the localized title
// "more_top" and a back button that plays the click and pops the screen. It asks for no banner.
// download is the action of one recommended app, the sender's tag being the app's index among
// the apps not yet installed: it reports the choice ("morec") and opens the app's download URL.
// The screen needs the registration record; without one it is not made. Main thread only.

#include "base/QYADLayer.h"

namespace engine {
class RefCounted;
class Scene;
}

class MoreScene : public QYADLayer {
public:
    MoreScene();
    explicit MoreScene(void* context);  // the context is kept, not read
    ~MoreScene() override;

    // A new scene holding the screen; null (and a log line) when the screen cannot be made, so
    // that the caller pushes nothing.
    static engine::Scene* scene(void* context);
    // Autoreleased; null when the base fails or no registration record exists.
    static MoreScene* create(void* context);

    bool init() override;
    void onEnter() override;
    void onAppExit() override;  // nothing

    void back(engine::RefCounted* sender);
    void download(engine::RefCounted* sender);

    void* context() const { return m_context; }

    static constexpr int kBackMenuTag = 10;
    static constexpr int kBackButtonTag = 11;
    static constexpr int kTitleTag = 12;
    static constexpr int kBackgroundTag = 13;
    static constexpr int kTopBarTag = 14;

private:
    void* m_context;
};
