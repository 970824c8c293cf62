// The natives the Java host calls, in fuzzed order with fuzzed arguments, on a launched game: the
// ad, payment, coin and push callbacks of AndroidAdManager, then the calls they hand to the main
// thread run as the frame loop runs them; the GameSurface natives that take plain numbers (frames,
// touches, the back key, background and foreground, a new surface). Where a native takes a Java
// string or array, the call it hands the converted value to: the push client id to the protocol
// manager, the pointers of a move or cancel to the touch dispatcher, a run script's "tap" words
// to the node finder over the running scene. Coins credited from the host
// only ever grow the balance, up to the end of the int range.

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "FuzzEnvironment.h"
#include "NodeFinder.h"
#include "base/GameAppBase.h"
#include "com_tovarine_base_AndroidAdManager.h"
#include "com_tovarine_engine_GameSurface.h"
#include "data/QYRegisterManager.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"
#include "shop/QYShopManagerBase.h"
#include "util/QYThreadManager.h"

namespace {

class FuzzApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "fuzz"; }
};

GameAppBase& app() {
    static GameAppBase* instance = [] {
        fuzzsupport::Environment::shared();
        QYRegisterManager::setFactsSourceForTests([] { return QYRequestFacts{}; });
        QYRegisterManager::setEventSinkForTests([](const std::string&, const std::string&) {});
        QYRegisterManager::setSleeperForTests([](int) {});
        GameAppBase* game = new FuzzApp;
        // The first surface launches the application on this thread, which becomes the GL thread.
        Java_com_tovarine_engine_GameSurface_nativeSurfaceCreated(nullptr, nullptr, 480, 800);
        return game;
    }();
    return *instance;
}

// What the frame loop runs of the calls handed to the main thread.
void runHandedCalls() { QYThreadManager::Instance()->scheduleFun(0); }

std::vector<engine::TouchDispatcher::TouchPoint> pointers(FuzzedDataProvider& in) {
    std::vector<engine::TouchDispatcher::TouchPoint> points;
    int n = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < n; ++i) {
        int id = in.ConsumeIntegral<int>();
        float x = in.ConsumeFloatingPoint<float>();
        float y = in.ConsumeFloatingPoint<float>();
        points.push_back({id, engine::View::shared().screenToDesign(x, y)});
    }
    return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    GameAppBase& game = app();
    QYShopManagerBase* shop = game.getShopManager();
    FuzzedDataProvider in(data, size);
    JNIEnv* env = nullptr;  // these natives never touch it
    jclass cls = nullptr;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 20)) {
            case 0:
                Java_com_tovarine_base_AndroidAdManager_nativeadShowFail(env, cls, in.ConsumeIntegral<jint>(),
                                                                         in.ConsumeIntegral<jint>(), in.ConsumeIntegral<jint>(),
                                                                         in.ConsumeIntegral<jint>());
                break;
            case 1:
                Java_com_tovarine_base_AndroidAdManager_nativeadShowSucc(env, cls, in.ConsumeIntegral<jint>(),
                                                                         in.ConsumeIntegral<jint>(), in.ConsumeIntegral<jint>());
                break;
            case 2:
                Java_com_tovarine_base_AndroidAdManager_onVungleView(env, cls, in.ConsumeFloatingPoint<jdouble>(),
                                                                     in.ConsumeFloatingPoint<jdouble>());
                break;
            case 3:
                if (Java_com_tovarine_base_AndroidAdManager_nativeInitFinish(env, cls) != 1) std::abort();  // launched
                break;
            case 4: {
                const int before = shop->get_coin_num();
                const jint coins = in.ConsumeIntegral<jint>();
                Java_com_tovarine_base_AndroidAdManager_nativeGainCoin(env, cls, in.ConsumeIntegral<jint>(), coins);
                runHandedCalls();
                long long expected = coins > 0 ? static_cast<long long>(before) + coins : before;
                if (expected > INT_MAX) expected = INT_MAX;
                if (shop->get_coin_num() != expected) std::abort();  // a credit lost, doubled or wrapped
                break;
            }
            case 5:
                Java_com_tovarine_base_AndroidAdManager_nativeADClose(env, cls, in.ConsumeIntegral<jint>(),
                                                                      in.ConsumeIntegral<jint>(), in.ConsumeIntegral<jint>());
                break;
            case 6:
                // The host is trusted with this count (the shop makes a wall record for each): a
                // count the offer-wall SDK could report.
                Java_com_tovarine_base_AndroidAdManager_nativeMogoWallAdNum(env, cls, in.ConsumeIntegralInRange<jint>(-8, 64));
                break;
            case 7:
                Java_com_tovarine_base_AndroidAdManager_nativeAliPayFinish(env, cls, in.ConsumeIntegral<jint>(),
                                                                           in.ConsumeFloatingPoint<jdouble>(),
                                                                           in.ConsumeIntegral<jint>());
                break;
            case 8: QYRegisterManager::Instance()->setCurDeviceToken(in.ConsumeRandomLengthString(80)); break;
            case 9: engine::TouchDispatcher::shared().injectBegan(pointers(in)); break;
            case 10: engine::TouchDispatcher::shared().injectMoved(pointers(in)); break;
            case 11: engine::TouchDispatcher::shared().injectEnded(pointers(in)); break;
            case 12: engine::TouchDispatcher::shared().injectCancelled(pointers(in)); break;
            case 13: Java_com_tovarine_engine_GameSurface_nativeStepFrame(env, cls, in.ConsumeIntegral<jlong>()); break;
            case 14:
                Java_com_tovarine_engine_GameSurface_nativeTouchDown(env, cls, in.ConsumeIntegral<jint>(),
                                                                     in.ConsumeFloatingPoint<jfloat>(),
                                                                     in.ConsumeFloatingPoint<jfloat>());
                break;
            case 15:
                Java_com_tovarine_engine_GameSurface_nativeTouchUp(env, cls, in.ConsumeIntegral<jint>(),
                                                                   in.ConsumeFloatingPoint<jfloat>(),
                                                                   in.ConsumeFloatingPoint<jfloat>());
                break;
            case 16: Java_com_tovarine_engine_GameSurface_nativeBackPressed(env, cls); break;
            case 17: Java_com_tovarine_engine_GameSurface_nativeEnterBackground(env, cls); break;
            case 18: Java_com_tovarine_engine_GameSurface_nativeEnterForeground(env, cls); break;
            case 19: {
                const std::string query = in.ConsumeRandomLengthString(40);
                const std::vector<NodeMatch> found = NodeFinder::findOnScreen(query);
                for (const NodeMatch& match : found)
                    if (!match.node) std::abort();  // a match names its node
                if (NodeFinder::describeFailure(query, found.size()).empty() != (found.size() == 1)) std::abort();
                break;
            }
            default:  // a new GL context
                Java_com_tovarine_engine_GameSurface_nativeSurfaceCreated(env, cls, in.ConsumeIntegral<jint>(),
                                                                          in.ConsumeIntegral<jint>());
                break;
        }
    }
    engine::TouchDispatcher::shared().systemCancel();  // the host ends every touch it began
    runHandedCalls();
    environment.endInput();
    return 0;
}
