// One 720x1280 frame of a scene drawn by the software renderer: a background, 50 sprites,
// 30 text labels (Chinese and Latin, some wrapped) and a scroll view clipping 20 rows.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/ReleasePool.h"
#include "engine/Renderer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Threads.h"

namespace {

using namespace engine;

// Builds the whole tree under one root and returns it without taking a reference, so the caller
// must retain it before the release pool drains.
Node* buildScene() {
    FileUtils::shared().setPackageRoot(std::string(TOVARINE_SOURCE_DIR) + "/tests/fixtures/pictures");
    ColorLayer* root = ColorLayer::create(Color4(30, 30, 50, 255), 720, 1280);
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::create(i % 2 ? "rect_200x100.png" : "photo_200x100.jpg");
        // Five columns by ten rows: i = 49 lands at (660, 1160), still inside the 720x1280 frame.
        s->setPosition(Point(60.0f + (i % 5) * 150, 80.0f + (i / 5) * 120));
        s->setRotation(static_cast<float>(i * 7 % 30));
        s->setScale(0.6f);
        root->addChild(s);
    }
    for (int i = 0; i < 30; ++i) {
        // i % 3 is also the column below, so the ten wrapped labels, 300 wide, all stand in the
        // right-hand column.
        TextLabel* label = i % 3 == 2 ? TextLabel::create("画蛇添足 守株待兔 刻舟求剑", "Heiti SC", 36,
                                                          Size(300, 0), TextHAlign::Center)
                                      : TextLabel::create(i % 2 ? "画蛇添足" : "Level 28", "Heiti SC", 44);
        label->setColor(Color3(255, 220, 0));
        label->setPosition(Point(120.0f + (i % 3) * 240, 300.0f + (i / 3) * 90));
        root->addChild(label, 1);
    }
    ScrollView* scroll = ScrollView::create(Size(600, 400));
    scroll->setPosition(Point(60, 840));
    scroll->setContentSize(Size(600, 2000));
    for (int row = 0; row < 20; ++row) {
        // Both ramps stay within 0..255: the last row, 19, gets red 228 and blue 48.
        ColorLayer* band = ColorLayer::create(Color4(row * 12, 120, 200 - row * 8, 255), 600, 96);
        band->setPosition(Point(0, row * 100.0f));
        scroll->addChild(band);
    }
    // The 2000-high content shows through a 400-high window, so most rows fall outside the clip.
    scroll->setOffset(Point(0, -700));
    root->addChild(scroll, 2);
    return root;
}

void BM_RenderFrame720x1280(benchmark::State& state) {
    setMainThread();
    Node* scene = buildScene();
    scene->retain();
    // Drains what building left in the pool before timing starts; the retain above keeps the scene
    // alive through it.
    ReleasePool::shared().drain();
    for (auto _ : state) {
        // Each round makes and frees its own image, so that cost is timed too.
        Image image = renderer::renderNode(scene, Rect(0, 0, 720, 1280), 720, 1280);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    scene->release();
}
BENCHMARK(BM_RenderFrame720x1280)->Unit(benchmark::kMillisecond);

}  // namespace
