#pragma once
// Every static method of the Java host that the library calls, with its exact JNI signature, and
// the natives the host calls back. Written from the library's side: the stand-in must match it.

#include <string>
#include <vector>

namespace jvm {

constexpr const char* kDeviceClass = "com/tovarine/base/QYAndroidDevice";
constexpr const char* kBridgeClass = "com/tovarine/base/AndroidAdManager";
constexpr const char* kSurfaceClass = "com/tovarine/engine/GameSurface";

struct HostMethod {
    const char* cls;  // class path
    const char* name;
    const char* sig;

    // "QYAndroidDevice.getAppid()Ljava/lang/String;"
    std::string key() const {
        std::string path = cls;
        return path.substr(path.rfind('/') + 1) + "." + name + sig;
    }
};

#define TOVARINE_S "Ljava/lang/String;"

inline const std::vector<HostMethod>& hostMethods() {
    static const std::vector<HostMethod> methods = {
        {kDeviceClass, "getDeviceName", "()" TOVARINE_S},
        {kDeviceClass, "getDeviceId", "()" TOVARINE_S},
        {kDeviceClass, "getAppName", "()" TOVARINE_S},
        {kDeviceClass, "getVersionName", "()" TOVARINE_S},
        {kDeviceClass, "getAppid", "()" TOVARINE_S},
        {kDeviceClass, "getTimeZone", "()" TOVARINE_S},
        {kDeviceClass, "getSimCountryIso", "()" TOVARINE_S},
        {kDeviceClass, "getCountryCode", "()" TOVARINE_S},
        {kDeviceClass, "getUmengChannel", "()" TOVARINE_S},
        {kDeviceClass, "getUserDataDirectory", "()" TOVARINE_S},
        {kDeviceClass, "getUserDownDirectory", "()" TOVARINE_S},
        {kDeviceClass, "getUserTmpDirectory", "()" TOVARINE_S},
        {kDeviceClass, "getinitGold", "()I"},
        {kDeviceClass, "getScreenWidth", "()D"},
        {kDeviceClass, "getScreenHeight", "()D"},
        {kDeviceClass, "isWXAppInstalled", "()Z"},
        {kDeviceClass, "isFriendsCircleSupported", "()Z"},
        {kDeviceClass, "haveExistApp", "(" TOVARINE_S ")Z"},
        {kDeviceClass, "sendWXImg", "(" TOVARINE_S "Z)V"},
        {kDeviceClass, "registerWXApp", "(" TOVARINE_S ")V"},
        {kDeviceClass, "onEvent", "(" TOVARINE_S ")V"},
        {kDeviceClass, "onEvent", "(" TOVARINE_S TOVARINE_S ")V"},
        {kDeviceClass, "onEvent", "(" TOVARINE_S "I)V"},
        {kDeviceClass, "onEventDuration", "(" TOVARINE_S TOVARINE_S "I)V"},
        {kDeviceClass, "onEventDuration", "(" TOVARINE_S "I)V"},
        {kDeviceClass, "onEventArray", "(" TOVARINE_S "[" TOVARINE_S "[" TOVARINE_S ")V"},
        {kDeviceClass, "onEventBegin", "(" TOVARINE_S ")V"},
        {kDeviceClass, "onEventBegin", "(" TOVARINE_S TOVARINE_S ")V"},
        {kDeviceClass, "onEventEnd", "(" TOVARINE_S ")V"},
        {kDeviceClass, "onEventEnd", "(" TOVARINE_S TOVARINE_S ")V"},
        {kDeviceClass, "startFeedback", "()V"},
        {kDeviceClass, "updateOnlineConfig", "()V"},
        {kDeviceClass, "getAdWidth", "(I)D"},
        {kDeviceClass, "getAdHeight", "(I)D"},
        {kBridgeClass, "Notify_gameInitFinished", "()V"},
        {kBridgeClass, "Notify_downFile", "(" TOVARINE_S TOVARINE_S TOVARINE_S ")I"},
        {kBridgeClass, "Notify_downApps", "(" TOVARINE_S TOVARINE_S TOVARINE_S ")I"},
        {kBridgeClass, "Notify_OpenUrl", "(" TOVARINE_S ")I"},
        {kBridgeClass, "Notify_OpenApp", "(" TOVARINE_S ")Z"},
        {kBridgeClass, "Notify_onBackKeyDown", "()V"},
        {kBridgeClass, "Notify_alipay", "(" TOVARINE_S TOVARINE_S TOVARINE_S ")V"},
        {kBridgeClass, "Notify_alipay", "(" TOVARINE_S TOVARINE_S TOVARINE_S TOVARINE_S "II)V"},
        {kBridgeClass, "Notify_OpenNotify", "(" TOVARINE_S TOVARINE_S "II)V"},
        {kBridgeClass, "Notify_sendWeixinMusicData", "(" TOVARINE_S TOVARINE_S TOVARINE_S TOVARINE_S TOVARINE_S "Z)V"},
        {kBridgeClass, "Notify_need_open_music", "()I"},
        {kBridgeClass, "Notify_StartAdByDirection", "(III" TOVARINE_S TOVARINE_S TOVARINE_S ")I"},
        {kBridgeClass, "Notify_StartAdByPosition", "(IIII" TOVARINE_S TOVARINE_S TOVARINE_S ")I"},
        {kBridgeClass, "Notify_reOpenAd", "(II" TOVARINE_S TOVARINE_S ")I"},
        {kBridgeClass, "Notify_isFullAdInited", "(I)I"},
        {kBridgeClass, "Notify_InitFullAd", "(I" TOVARINE_S TOVARINE_S ")I"},
        {kBridgeClass, "Notify_InitWallAd", "(I" TOVARINE_S TOVARINE_S ")I"},
        {kBridgeClass, "Notify_CloseAd", "(I)V"},
        {kBridgeClass, "Notify_HideAd", "(I)V"},
        {kBridgeClass, "Notify_UnHideAd", "(I)V"},
        {kBridgeClass, "Notify_can_play_VungleVideo", "()I"},
        {kBridgeClass, "Notify_play_VungleVideo", "()I"},
    };
    return methods;
}

// The natives of the bridge class (the host's callbacks) and of the engine's entry class.
inline const std::vector<HostMethod>& hostNatives() {
    static const std::vector<HostMethod> natives = {
        {kBridgeClass, "nativeadShowFail", "(IIII)I"},
        {kBridgeClass, "nativeadShowSucc", "(III)I"},
        {kBridgeClass, "nativeGameExit", "()I"},
        {kBridgeClass, "onVungleAdStart", "()I"},
        {kBridgeClass, "onVungleAdEnd", "()I"},
        {kBridgeClass, "onVungleView", "(DD)I"},
        {kBridgeClass, "nativeInitFinish", "()I"},
        {kBridgeClass, "nativeGainCoin", "(II)I"},
        {kBridgeClass, "nativeADClose", "(III)I"},
        {kBridgeClass, "nativeMogoWallAdNum", "(I)I"},
        {kBridgeClass, "nativeAliPayFinish", "(IDI)I"},
        {kBridgeClass, "nativeGeTuiData", "(" TOVARINE_S ")I"},
        {kBridgeClass, "nativeGeTuiGetCid", "(" TOVARINE_S ")I"},
        {kSurfaceClass, "nativeConfigure", "(" TOVARINE_S TOVARINE_S TOVARINE_S ")V"},
        {kSurfaceClass, "nativeSurfaceCreated", "(II)V"},
        {kSurfaceClass, "nativeStepFrame", "(J)Z"},
        {kSurfaceClass, "nativeTouchDown", "(IFF)V"},
        {kSurfaceClass, "nativeTouchUp", "(IFF)V"},
        {kSurfaceClass, "nativeTouchMove", "([I[F[F)V"},
        {kSurfaceClass, "nativeTouchCancel", "([I[F[F)V"},
        {kSurfaceClass, "nativeBackPressed", "()Z"},
        {kSurfaceClass, "nativeEnterBackground", "()V"},
        {kSurfaceClass, "nativeEnterForeground", "()V"},
        {kSurfaceClass, "nativeWritePicture", "(" TOVARINE_S ")Z"},
    };
    return natives;
}

#undef TOVARINE_S

}  // namespace jvm
