/*
 * Runs the real game in a test, one fixed frame at a time. The constructor prepares the context,
 * clock and language, then launches the app; from then on game time passes only through
 * stepFrames, which enter, open and the touch methods each call so that their effect has taken
 * place when they return. At most one touch is down at once, and pressed_ and pressedAt_ carry it
 * from pressAt to release. Most errors are recorded as test failures and not thrown, so a test
 * goes on after them unless it checks the result.
 */
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "GameApp.h"
#include "NodeFinder.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/TouchDispatcher.h"
#include "support/AppContext.h"
#include "util/QYLocalizationFileManager.h"

namespace testsupport {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kDialogZOrder = 999999;
constexpr int kTapPointer = 0;
constexpr size_t kLogLinesOnFailure = 80;
// Every screen's picture shows the same day: 2026-03-14 09:30 UTC.
constexpr std::int64_t kPictureDay = 1773480600;

// The player has chosen simplified Chinese.
class SimplifiedChinese : public QYLanguageSource {
public:
    int languageChoice() override { return 2; }
    std::string preferredLanguage() override { return "zh-CN"; }
};

SimplifiedChinese& simplifiedChinese() {
    // Left alive on purpose, so a pointer kept to it stays valid until the process exits.
    static SimplifiedChinese* source = new SimplifiedChinese;  // never destroyed
    return *source;
}

}  // namespace

// Ends up in each picture's file name, by which its reference is found, so a new format would need
// renamed references.
std::string FrameSize::name() const { return std::to_string(width) + "x" + std::to_string(height); }

const std::vector<FrameSize>& screenFrameSizes() {
    static const std::vector<FrameSize> sizes = {{1536, 2048}, {1080, 1920}};
    return sizes;
}

std::string screenPicturesDir() { return std::string(TOVARINE_BINARY_DIR) + "/pictures/"; }

ScreenFixture::ScreenFixture(const FrameSize& frame, std::unique_ptr<GameAppBase> app)
    : ScreenFixture(frame, TOVARINE_PACKAGE_ROOT, std::move(app)) {}

// The order matters: the context and the clock are set before a GameApp is built, and the language
// before the launch, so the first scene already has all three. An app passed in was built by the
// caller before any of this.
ScreenFixture::ScreenFixture(const FrameSize& frame, const std::string& packageRoot, std::unique_ptr<GameAppBase> app)
    : frame_(frame) {
    resetAppContext(packageRoot, writable_.path());
    engine::Clock::set(kPictureDay);
    engine::Clock::linkToFrames(true);
    app_ = app ? std::move(app) : std::make_unique<GameApp>();
    interior::QYLocalizationFileManager::Instance()->setLanguageSource(&simplifiedChinese());
    if (!engine::Application::startApplication(app_.get(), frame.width, frame.height))
        ADD_FAILURE() << "the application did not launch at " << frame.name();
    stepFrames(1);
}

ScreenFixture::~ScreenFixture() {
    // HasFailure covers the whole test, so after a failure at one frame size the fixtures of later
    // sizes print their logs too.
    if (::testing::Test::HasFailure()) {
        // The engine's log of the screen's life, to tell why.
        const std::vector<std::string> lines = log_.texts();
        // With 200 lines this starts at 120; with 50 it starts at 0, where the plain unsigned
        // subtraction would wrap.
        const size_t first = lines.size() > kLogLinesOnFailure ? lines.size() - kLogLinesOnFailure : 0;
        std::string text;
        for (size_t i = first; i < lines.size(); ++i) text += "  " + lines[i] + "\n";
        std::fprintf(stderr, "engine log of the screen at %s (last %zu lines):\n%s", frame_.name().c_str(),
                     lines.size() - first, text.c_str());
    }
    // The app goes while its context still stands. The log capture and the writable directory are
    // members and outlive both steps.
    app_.reset();
    finishAppContext();
}

GameAppBase* ScreenFixture::app() const { return app_.get(); }

engine::Scene* ScreenFixture::runningScene() const { return engine::Director::shared().runningScene(); }

void ScreenFixture::enter(engine::Scene* scene) {
    ASSERT_NE(scene, nullptr) << "no scene to enter";
    engine::Director::shared().replace(scene);
    stepFrames(1);
    EXPECT_EQ(runningScene(), scene) << "the scene did not enter";
}

void ScreenFixture::open(engine::Node* dialog, engine::Node* parent) {
    ASSERT_NE(dialog, nullptr) << "no dialog to open";
    if (!parent) parent = runningScene();
    ASSERT_NE(parent, nullptr) << "no running scene to open the dialog on";
    parent->addChild(dialog, kDialogZOrder);
    stepFrames(1);
}

void ScreenFixture::step(double seconds) {
    // 0.06 s is 3.6 frames and rounds up to 4. The tiny subtraction keeps a whole count, such as
    // 0.05 s for 3 frames, from becoming one more through rounding error.
    stepFrames(std::max(1, static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-9))));
}

void ScreenFixture::stepFrames(int frames) {
    engine::Director& director = engine::Director::shared();
    for (int i = 0; i < frames; ++i) director.tick(static_cast<float>(kFrameSeconds));
}

bool ScreenFixture::locate(const std::string& query, engine::Point* centre) {
    const std::vector<NodeMatch> matches = NodeFinder::findOnScreen(query);
    if (matches.size() != 1) {
        ADD_FAILURE() << NodeFinder::describeFailure(query, matches.size());
        return false;
    }
    *centre = matches.front().centre;
    return true;
}

bool ScreenFixture::press(const std::string& query) {
    // Released before the lookup, because the release steps a frame that may move or remove nodes.
    if (pressed_) release();
    engine::Point centre;
    if (!locate(query, &centre)) return false;
    pressAt(centre);
    return true;
}

void ScreenFixture::pressAt(const engine::Point& point) {
    if (pressed_) release();
    pressedAt_ = point;
    engine::TouchDispatcher::shared().injectBegan({{kTapPointer, pressedAt_}});
    pressed_ = true;
    stepFrames(1);
}

void ScreenFixture::tapAt(const engine::Point& point) {
    pressAt(point);
    release();
}

void ScreenFixture::release() {
    if (!pressed_) {
        ADD_FAILURE() << "release without a press";
        return;
    }
    // The touch ends where it began, even if the node has moved since.
    pressed_ = false;
    engine::TouchDispatcher::shared().injectEnded({{kTapPointer, pressedAt_}});
    stepFrames(1);
}

bool ScreenFixture::tap(const std::string& query) {
    if (!press(query)) return false;
    release();
    return true;
}

std::string ScreenFixture::writePicture(const std::string& screen, const std::string& state) {
    std::error_code error;
    std::filesystem::create_directories(screenPicturesDir(), error);
    const std::string path = screenPicturesDir() + screen + "-" + state + "-" + frame_.name() + ".png";
    if (!engine::renderFrameTo(path)) {
        ADD_FAILURE() << "no picture of " << screen << " (" << state << ") written to " << path;
        return "";
    }
    return path;
}

}  // namespace testsupport
