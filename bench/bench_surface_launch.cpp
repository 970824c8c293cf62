// The launch as the phone sees it: from the surface's creation to the main menu's first frame,
// through the library's own entry points, called as the host's GL thread calls them (the
// surface created at 720x1280, which launches the game's application object, then the first
// frame stepped). Beside it, in the same run, the floor: the engine's bare start, the same
// surface creation and first frame with an application that runs a blank scene. No VM runs:
// the launch's calls to the Java host find none and take their neutral answers, so the figure
// is the native work alone.
//
// Each run is a fresh launch in a process of its own, forked before anything is launched, so
// nothing of an earlier launch is left in the engine or in the game's managers; it is timed in
// that process and the figure handed back. The package root is the shipped one (the package the
// build assembles), or the shipped one with 2,000 stages in its content databases. "first launch"
// starts on an empty data directory (the content is copied into it); "later launch" on the data
// directory that one first launch, untimed, left behind. Ours and the floor take turns at going
// first. The counters are medians over the runs, in milliseconds of wall time; "ratio" is the
// median of the runs' ratios; "stage_list_ms" is the part of ours up to the end of the stage-list
// load (when the launch asks for its first scene). Targets with 2,000 stages: under 50 ms, and
// under 20 ms.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContentSet.h"
#include "GameApp.h"
#include "base/QYMainScene.h"
#include "com_tovarine_engine_GameSurface.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "support/FixedLanguage.h"
#include "support/TempDir.h"
#include "util/QYLocalizationFileManager.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kManyStages = 2000;

// The engine's bare start: a blank scene and no game.
class BlankApplication : public engine::Application {
public:
    bool onLaunch() override {
        engine::Director& director = engine::Director::shared();
        director.setView(&engine::View::shared());
        director.run(engine::Scene::create());
        return true;
    }
};

using Clock = std::chrono::steady_clock;

// The game's application object, noting when the launch asks for its first scene: the stage list
// has been loaded by then.
class StageListTimedApp : public GameApp {
public:
    engine::Scene* StartupScene() override {
        stageListLoaded = Clock::now();
        return GameApp::StartupScene();
    }
    static Clock::time_point stageListLoaded;
};
Clock::time_point StageListTimedApp::stageListLoaded;

// Milliseconds: the whole launch, and the part up to the end of the stage-list load (0 without a
// game); -1 when the launch did not reach its scene.
struct Timing {
    double ms = -1;
    double stageListMs = 0;
};

// Every stage with its question picture in the package is in the play order the launch saved.
bool allStagesListed(const std::string& packageRoot, const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto pictures = std::distance(fs::directory_iterator(packageRoot + "data/imags", ec), fs::directory_iterator());
    const std::string order = testsupport::readAll(dataDir + "passname.ini");
    return pictures > 0 && std::count(order.begin(), order.end(), ',') == pictures;
}

bool mainMenuRuns(const std::string& packageRoot, const std::string& dataDir) {
    const engine::Scene* scene = engine::Director::shared().runningScene();
    if (scene == nullptr || !allStagesListed(packageRoot, dataDir)) return false;
    for (const engine::Node* child : scene->children())
        if (dynamic_cast<const QYMainScene*>(child) != nullptr) return true;
    return false;
}

bool blankSceneRuns(const std::string&, const std::string&) {
    const engine::Scene* scene = engine::Director::shared().runningScene();
    return scene != nullptr && scene->children().empty();
}

// A launch in this process of the application object made before: what the host's configure
// call sets (and the player's choice of simplified Chinese, which the host would tell), then the
// surface's creation and the first frame, timed; ms -1 when the expected scene is not running.
Timing launch(const std::string& packageRoot, const std::string& dataDir,
              bool (*expected)(const std::string& packageRoot, const std::string& dataDir)) {
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setPackageRoot(packageRoot);
    files.setWritablePath(dataDir);
    engine::Application::setLanguageCode("zh");
    static testsupport::FixedLanguage simplifiedChinese;
    interior::QYLocalizationFileManager::Instance()->setLanguageSource(&simplifiedChinese);
    const Clock::time_point start = Clock::now();
    Java_com_tovarine_engine_GameSurface_nativeSurfaceCreated(nullptr, nullptr, kWidth, kHeight);
    Java_com_tovarine_engine_GameSurface_nativeStepFrame(nullptr, nullptr, 0);
    const Clock::time_point end = Clock::now();
    Timing timing;
    if (!expected(packageRoot, dataDir)) return timing;
    timing.ms = std::chrono::duration<double, std::milli>(end - start).count();
    if (StageListTimedApp::stageListLoaded > start)
        timing.stageListMs = std::chrono::duration<double, std::milli>(StageListTimedApp::stageListLoaded - start).count();
    return timing;
}

// Runs `work` in a child process with its log thrown away; what it returned, or ms -1 when the
// child failed.
Timing inFreshProcess(const std::function<Timing()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return Timing();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const Timing result = work();
        const bool sent = write(pipeEnds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        _exit(sent ? 0 : 1);  // no exit handlers: the launch's threads go with the process
    }
    close(pipeEnds[1]);
    Timing result;
    if (pid < 0 || read(pipeEnds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) result = Timing();
    close(pipeEnds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : Timing();
}

Timing gameLaunch(const std::string& packageRoot, const std::string& dataDir) {
    return inFreshProcess([&] {
        new StageListTimedApp();  // the host's application object, made before the surface
        return launch(packageRoot, dataDir, mainMenuRuns);
    });
}

Timing bareLaunch(const std::string& packageRoot, const std::string& dataDir) {
    return inFreshProcess([&] {
        new BlankApplication();
        return launch(packageRoot, dataDir, blankSceneRuns);
    });
}

// The package root with 2,000 stages, made once; removed at exit.
const ContentSet& manyStages() {
    static ContentSet* set = [] {
        engine::LogCapture quiet(true);  // the databases' own lines while they are written
        auto* made = new ContentSet("bench-surface-launch", kManyStages, TOVARINE_PACKAGE_ROOT);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(manyStages().root, ec);
        });
        return made;
    }();
    return *set;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

enum Content { kShipped = 0, kManyStagesContent = 1 };
enum DataDir { kFirstLaunch = 0, kLaterLaunch = 1 };

void BM_SurfaceToMainMenuFrame(benchmark::State& state) {
    const bool many = state.range(0) == kManyStagesContent;
    const bool later = state.range(1) == kLaterLaunch;
    if (many && !manyStages().ok) {
        state.SkipWithError("cannot generate the content set");
        return;
    }
    const std::string root = many ? manyStages().package : std::string(TOVARINE_PACKAGE_ROOT);
    std::vector<double> ours, floor, ratios, stageList;
    for (auto _ : state) {
        testsupport::TempDir gameData("bench-launch-game"), bareData("bench-launch-bare");
        bool ready = gameData.made() && bareData.made();
        if (ready && later)
            ready = gameLaunch(root, gameData.path()).ms >= 0 && bareLaunch(root, bareData.path()).ms >= 0;
        Timing game, bare;
        if (ready && ratios.size() % 2 == 0) {
            game = gameLaunch(root, gameData.path());
            bare = bareLaunch(root, bareData.path());
        } else if (ready) {
            bare = bareLaunch(root, bareData.path());
            game = gameLaunch(root, gameData.path());
        }
        if (game.ms < 0 || bare.ms <= 0) {
            state.SkipWithError("a launch did not reach its first scene");
            return;
        }
        state.SetIterationTime(game.ms / 1e3);
        ours.push_back(game.ms);
        floor.push_back(bare.ms);
        ratios.push_back(game.ms / bare.ms);
        stageList.push_back(game.stageListMs);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["floor_ms"] = median(floor);
    state.counters["ratio"] = median(ratios);
    state.counters["stage_list_ms"] = median(stageList);
    std::string label = many ? "2,000 stages" : "shipped content";
    label += later ? ", later launch" : ", first launch (content copied)";
    if (many) label += "; targets: ours_ms under 50 and under 20";
    state.SetLabel(label);
}
BENCHMARK(BM_SurfaceToMainMenuFrame)
    ->ArgNames({"content", "data"})
    ->Args({kShipped, kFirstLaunch})
    ->Args({kManyStagesContent, kFirstLaunch})
    ->Args({kShipped, kLaterLaunch})
    ->Args({kManyStagesContent, kLaterLaunch})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
