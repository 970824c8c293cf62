#pragma once
// The screen pattern's fixture: the game's application object launched on the built package
// root at a chosen frame size, as the phone would launch it, with the fake clock linked to the
// frames. A test then enters its scene or opens its dialog, steps frames, taps nodes by their
// label's text or their tag (through the real touch dispatcher, as a finger would), and writes
// the screen's picture into build/pictures/, named after the screen, its state and the frame
// size. Compare that picture with its reference with EXPECT_PICTURE_MATCHES (PictureCheck.h).
//
//   for (const FrameSize& frame : screenFrameSizes()) {
//       SCOPED_TRACE(frame.name());
//       ScreenFixture screen(frame);
//       screen.open(QYMessageBox::createOkCancel(nullptr, "...", "..."));
//       EXPECT_TRUE(screen.tap("确定"));
//       EXPECT_PICTURE_MATCHES(screen.writePicture("message-box", "after-ok"));
//   }

#include <memory>
#include <string>
#include <vector>

#include "base/GameAppBase.h"
#include "support/TempDir.h"
#include "engine/Geometry.h"
#include "engine/Log.h"

namespace engine {
class Node;
class Scene;
}

namespace testsupport {

struct FrameSize {
    int width;
    int height;
    std::string name() const;  // "1536x2048"
};

// The frame sizes every screen is pictured at: the 3:4 tablet and a 9:16 phone.
const std::vector<FrameSize>& screenFrameSizes();

// Where the screens' pictures go: build/pictures/.
std::string screenPicturesDir();

class ScreenFixture {
public:
    // Launches the game's application object (or the given one, a product of the test's) at
    // the frame size; the launch's own first scene has entered when this returns.
    explicit ScreenFixture(const FrameSize& frame, std::unique_ptr<GameAppBase> app = nullptr);
    // The same on another package root (a directory ending in "/"), e.g. one with small content.
    ScreenFixture(const FrameSize& frame, const std::string& packageRoot, std::unique_ptr<GameAppBase> app = nullptr);
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    const FrameSize& frame() const { return frame_; }
    GameAppBase* app() const;
    engine::Scene* runningScene() const;

    // Makes the scene the running one (replacing the current) and steps a frame so it enters.
    void enter(engine::Scene* scene);
    // Adds the dialog to `parent` (the running scene when null) at z-order 999999, as screens
    // add theirs, and steps a frame.
    void open(engine::Node* dialog, engine::Node* parent = nullptr);
    // Steps frames of 1/60 s until `seconds` of game time have passed (at least one frame).
    void step(double seconds);
    void stepFrames(int frames);

    // Taps the one visible, touchable node with the label text (or "#TAG" for the tag) at its
    // centre: press, then release. A failure (naming the text) and false when no node or
    // several match.
    bool tap(const std::string& query);
    // A touch begins at the node's centre and a frame is stepped: the pressed state.
    bool press(const std::string& query);
    // The touch of press ends where it began and a frame is stepped.
    void release();
    // The same at a point in design coordinates, for places no label or tag names (a slot of a
    // table row, a spot between buttons).
    void pressAt(const engine::Point& point);
    void tapAt(const engine::Point& point);
    // The centre of that node in design coordinates, without tapping; false as for tap.
    bool locate(const std::string& query, engine::Point* centre);

    // Writes the screen as it stands to build/pictures/<screen>-<state>-<WxH>.png and returns
    // the path ("" and a failure when nothing could be written).
    std::string writePicture(const std::string& screen, const std::string& state);

private:
    FrameSize frame_;
    TempDir writable_;
    engine::LogCapture log_{/*quiet=*/true};
    std::unique_ptr<GameAppBase> app_;
    bool pressed_ = false;
    engine::Point pressedAt_;
};

}  // namespace testsupport
