# The layers of the native library, bottom up. Code in a layer includes its own layer and the
# layers below it; the few upward includes the design allows are listed here, each with why.
# tests/layering runs cmake/CheckLayers.cmake over every source against this list.

set(TOVARINE_LAYERS engine util data base shop puzzle app)
set(TOVARINE_LAYER_DIR_engine platform/engine)
set(TOVARINE_LAYER_DIR_util qybase/util)
set(TOVARINE_LAYER_DIR_data qybase/data)
set(TOVARINE_LAYER_DIR_base qybase/base)
set(TOVARINE_LAYER_DIR_shop qybase/shop)
set(TOVARINE_LAYER_DIR_puzzle Classes)
set(TOVARINE_LAYER_DIR_app app)

# "file -> included header": the calls that run upward, through the application object, the
# shop manager and virtual operations that higher layers override.
set(TOVARINE_UPWARD_INCLUDES
  # The image view lays its nine-patch out against the visible area of the screen framework.
  "qybase/util/QYImageView.cpp -> base/VisibleArea.h"
  # The ad manager credits payments and reports them to the open purchase listener.
  "qybase/data/QYAdManager.cpp -> base/GameAppBase.h"
  "qybase/data/QYAdManager.cpp -> base/QYShopBaseInterface.h"
  "qybase/data/QYAdManager.cpp -> shop/QYPurchaseInfo.h"
  "qybase/data/QYAdManager.cpp -> shop/QYShopManagerBase.h"
  # The bridge's callbacks credit coin gains and wall-ad counts; init-finished reads the launch flag.
  "qybase/data/QYAndroidAdManager.cpp -> base/GameAppBase.h"
  "qybase/data/QYAndroidAdManager.cpp -> shop/QYPurchaseInfo.h"
  "qybase/data/QYAndroidAdManager.cpp -> shop/QYShopManagerBase.h"
  # The registration record asks the application object for the ad-mediation id.
  "qybase/data/STRegisterConfInfo.cpp -> base/GameAppBase.h"
  # The application object creates, loads and keeps the shop manager.
  "qybase/base/GameAppBase.cpp -> shop/QYShopManagerBase.h"
  # The application object opens the shop screen.
  "qybase/base/GameAppBase.cpp -> shop/QYShopScene.h"
  # The ad manager tells the open shop screen that its offer wall failed to open.
  "qybase/data/QYAdManager.cpp -> shop/QYShopScene.h"
  # The game-scene base credits the video reward through the shop manager, which names the coin.
  "qybase/base/QYGameSceneBase.cpp -> shop/QYShopManagerBase.h"
)
