/*
 * Each entry point is one constant of class path, method name and signature, so a JNI lookup takes
 * its three strings from one place. hostMethods and hostNatives gather the constants into two
 * lists for code that must go through them all. Constants and lists are kept in step by hand: a
 * new constant compiles without its list entry. Methods and natives share one struct, so its type
 * does not tell the direction of a call.
 */
#pragma once
// The contract with the app's Java part: its classes, every static method the library calls with
// its exact JNI signature, and the natives the Java part calls back. Every native caller names its
// method here (JavaStaticCall takes a HostMethod), and the host-conformity test checks the Java
// classes against these lists.

#include <string>
#include <vector>

namespace javahost {

// JNI takes class paths with slashes instead of dots. These constants must follow the Java package
// and class names, or the lookup finds no class at run time.
constexpr const char* kDeviceClass = "com/tovarine/base/QYAndroidDevice";
constexpr const char* kBridgeClass = "com/tovarine/base/AndroidAdManager";
constexpr const char* kSurfaceClass = "com/tovarine/engine/GameSurface";

// Holds pointers and no copies, so the strings must outlive the object; the constants below point
// to literals, which last as long as the program. The fields are filled by position, and swapping
// two of them would still compile.
struct HostMethod {
    const char* cls;  // class path
    const char* name;
    const char* sig;

    // "QYAndroidDevice.getAppid()Ljava/lang/String;"
    std::string key() const {
        std::string path = cls;
        // rfind gives npos when the path has no slash, and npos + 1 wraps to 0, so the whole path
        // is kept. Because the signature is part of the key, overloads of one name get different
        // keys, such as onEvent(Ljava/lang/String;)V and onEvent(Ljava/lang/String;I)V.
        return path.substr(path.rfind('/') + 1) + "." + name + sig;
    }
};

// A macro and not a constant, because only literals can be joined by placing them side by side.
// The closing semicolon belongs to the JNI type name, so the next parameter follows it with no
// separator.
#define JH_STRING "Ljava/lang/String;"

// Static methods the library calls.
inline constexpr HostMethod getDeviceName{kDeviceClass, "getDeviceName", "()" JH_STRING};
inline constexpr HostMethod getDeviceId{kDeviceClass, "getDeviceId", "()" JH_STRING};
inline constexpr HostMethod getAppName{kDeviceClass, "getAppName", "()" JH_STRING};
inline constexpr HostMethod getVersionName{kDeviceClass, "getVersionName", "()" JH_STRING};
inline constexpr HostMethod getAppid{kDeviceClass, "getAppid", "()" JH_STRING};
inline constexpr HostMethod getTimeZone{kDeviceClass, "getTimeZone", "()" JH_STRING};
inline constexpr HostMethod getSimCountryIso{kDeviceClass, "getSimCountryIso", "()" JH_STRING};
inline constexpr HostMethod getCountryCode{kDeviceClass, "getCountryCode", "()" JH_STRING};
inline constexpr HostMethod getUmengChannel{kDeviceClass, "getUmengChannel", "()" JH_STRING};
inline constexpr HostMethod getUserDataDirectory{kDeviceClass, "getUserDataDirectory", "()" JH_STRING};
inline constexpr HostMethod getUserDownDirectory{kDeviceClass, "getUserDownDirectory", "()" JH_STRING};
inline constexpr HostMethod getUserTmpDirectory{kDeviceClass, "getUserTmpDirectory", "()" JH_STRING};
inline constexpr HostMethod getinitGold{kDeviceClass, "getinitGold", "()I"};
inline constexpr HostMethod getScreenWidth{kDeviceClass, "getScreenWidth", "()D"};
inline constexpr HostMethod getScreenHeight{kDeviceClass, "getScreenHeight", "()D"};
inline constexpr HostMethod isWXAppInstalled{kDeviceClass, "isWXAppInstalled", "()Z"};
inline constexpr HostMethod isFriendsCircleSupported{kDeviceClass, "isFriendsCircleSupported", "()Z"};
inline constexpr HostMethod haveExistApp{kDeviceClass, "haveExistApp", "(" JH_STRING ")Z"};
inline constexpr HostMethod sendWXImg{kDeviceClass, "sendWXImg", "(" JH_STRING "Z)V"};
inline constexpr HostMethod registerWXApp{kDeviceClass, "registerWXApp", "(" JH_STRING ")V"};
inline constexpr HostMethod onEvent{kDeviceClass, "onEvent", "(" JH_STRING ")V"};
// Java tells overloads apart by their parameters, while C++ constants need names of their own.
// This one and the next share the Java name onEvent with the constant above, and the signature
// alone picks the method.
inline constexpr HostMethod onEventWithLabel{kDeviceClass, "onEvent", "(" JH_STRING JH_STRING ")V"};
inline constexpr HostMethod onEventWithCount{kDeviceClass, "onEvent", "(" JH_STRING "I)V"};
inline constexpr HostMethod onEventDurationWithLabel{kDeviceClass, "onEventDuration", "(" JH_STRING JH_STRING "I)V"};
inline constexpr HostMethod onEventDuration{kDeviceClass, "onEventDuration", "(" JH_STRING "I)V"};
// An opening square bracket marks an array of the type after it: one string, then two string
// arrays.
inline constexpr HostMethod onEventArray{kDeviceClass, "onEventArray", "(" JH_STRING "[" JH_STRING "[" JH_STRING ")V"};
inline constexpr HostMethod onEventBegin{kDeviceClass, "onEventBegin", "(" JH_STRING ")V"};
inline constexpr HostMethod onEventBeginWithLabel{kDeviceClass, "onEventBegin", "(" JH_STRING JH_STRING ")V"};
inline constexpr HostMethod onEventEnd{kDeviceClass, "onEventEnd", "(" JH_STRING ")V"};
inline constexpr HostMethod onEventEndWithLabel{kDeviceClass, "onEventEnd", "(" JH_STRING JH_STRING ")V"};
inline constexpr HostMethod startFeedback{kDeviceClass, "startFeedback", "()V"};
inline constexpr HostMethod updateOnlineConfig{kDeviceClass, "updateOnlineConfig", "()V"};
inline constexpr HostMethod getAdWidth{kDeviceClass, "getAdWidth", "(I)D"};
inline constexpr HostMethod getAdHeight{kDeviceClass, "getAdHeight", "(I)D"};
// The calls from here on belong to the bridge class; a method given the wrong class is not found
// even when name and signature are right.
inline constexpr HostMethod Notify_gameInitFinished{kBridgeClass, "Notify_gameInitFinished", "()V"};
inline constexpr HostMethod Notify_downFile{kBridgeClass, "Notify_downFile", "(" JH_STRING JH_STRING JH_STRING ")I"};
inline constexpr HostMethod Notify_downApps{kBridgeClass, "Notify_downApps", "(" JH_STRING JH_STRING JH_STRING ")I"};
inline constexpr HostMethod Notify_OpenUrl{kBridgeClass, "Notify_OpenUrl", "(" JH_STRING ")I"};
// Returns a boolean, unlike Notify_OpenUrl above, so the result must be read as one and not as an
// int.
inline constexpr HostMethod Notify_OpenApp{kBridgeClass, "Notify_OpenApp", "(" JH_STRING ")Z"};
inline constexpr HostMethod Notify_onBackKeyDown{kBridgeClass, "Notify_onBackKeyDown", "()V"};
inline constexpr HostMethod Notify_alipay{kBridgeClass, "Notify_alipay", "(" JH_STRING JH_STRING JH_STRING ")V"};
// The second Java overload of Notify_alipay: four strings and two ints, where the first takes
// three strings.
inline constexpr HostMethod Notify_alipayProduct{kBridgeClass, "Notify_alipay",
                                          "(" JH_STRING JH_STRING JH_STRING JH_STRING "II)V"};
inline constexpr HostMethod Notify_OpenNotify{kBridgeClass, "Notify_OpenNotify", "(" JH_STRING JH_STRING "II)V"};
inline constexpr HostMethod Notify_sendWeixinMusicData{kBridgeClass, "Notify_sendWeixinMusicData",
                                                "(" JH_STRING JH_STRING JH_STRING JH_STRING JH_STRING "Z)V"};
inline constexpr HostMethod Notify_need_open_music{kBridgeClass, "Notify_need_open_music", "()I"};
inline constexpr HostMethod Notify_StartAdByDirection{kBridgeClass, "Notify_StartAdByDirection",
                                               "(III" JH_STRING JH_STRING JH_STRING ")I"};
// Takes four ints where Notify_StartAdByDirection takes three. The signature fixes types but not
// meaning, so two ints passed in the wrong order would raise no error.
inline constexpr HostMethod Notify_StartAdByPosition{kBridgeClass, "Notify_StartAdByPosition",
                                              "(IIII" JH_STRING JH_STRING JH_STRING ")I"};
inline constexpr HostMethod Notify_reOpenAd{kBridgeClass, "Notify_reOpenAd", "(II" JH_STRING JH_STRING ")I"};
inline constexpr HostMethod Notify_isFullAdInited{kBridgeClass, "Notify_isFullAdInited", "(I)I"};
inline constexpr HostMethod Notify_InitFullAd{kBridgeClass, "Notify_InitFullAd", "(I" JH_STRING JH_STRING ")I"};
inline constexpr HostMethod Notify_InitWallAd{kBridgeClass, "Notify_InitWallAd", "(I" JH_STRING JH_STRING ")I"};
inline constexpr HostMethod Notify_CloseAd{kBridgeClass, "Notify_CloseAd", "(I)V"};
inline constexpr HostMethod Notify_HideAd{kBridgeClass, "Notify_HideAd", "(I)V"};
inline constexpr HostMethod Notify_UnHideAd{kBridgeClass, "Notify_UnHideAd", "(I)V"};
inline constexpr HostMethod Notify_can_play_VungleVideo{kBridgeClass, "Notify_can_play_VungleVideo", "()I"};
inline constexpr HostMethod Notify_play_VungleVideo{kBridgeClass, "Notify_play_VungleVideo", "()I"};

// The natives of the bridge class (the host's callbacks) and of the engine's entry class.
inline constexpr HostMethod nativeadShowFail{kBridgeClass, "nativeadShowFail", "(IIII)I"};
// For a native the signature describes the C++ function behind it, which also receives the JNI
// environment and the class or object ahead of these parameters. This one takes three ints,
// nativeadShowFail four.
inline constexpr HostMethod nativeadShowSucc{kBridgeClass, "nativeadShowSucc", "(III)I"};
inline constexpr HostMethod nativeGameExit{kBridgeClass, "nativeGameExit", "()I"};
inline constexpr HostMethod onVungleAdStart{kBridgeClass, "onVungleAdStart", "()I"};
inline constexpr HostMethod onVungleAdEnd{kBridgeClass, "onVungleAdEnd", "()I"};
inline constexpr HostMethod onVungleView{kBridgeClass, "onVungleView", "(DD)I"};
inline constexpr HostMethod nativeInitFinish{kBridgeClass, "nativeInitFinish", "()I"};
inline constexpr HostMethod nativeGainCoin{kBridgeClass, "nativeGainCoin", "(II)I"};
inline constexpr HostMethod nativeADClose{kBridgeClass, "nativeADClose", "(III)I"};
inline constexpr HostMethod nativeMogoWallAdNum{kBridgeClass, "nativeMogoWallAdNum", "(I)I"};
// The middle parameter is a double between two ints, so the C++ side needs jint, jdouble, jint in
// that order.
inline constexpr HostMethod nativeAliPayFinish{kBridgeClass, "nativeAliPayFinish", "(IDI)I"};
inline constexpr HostMethod nativeGeTuiData{kBridgeClass, "nativeGeTuiData", "(" JH_STRING ")I"};
inline constexpr HostMethod nativeGeTuiGetCid{kBridgeClass, "nativeGeTuiGetCid", "(" JH_STRING ")I"};
inline constexpr HostMethod nativeConfigure{kSurfaceClass, "nativeConfigure", "(" JH_STRING JH_STRING JH_STRING ")V"};
inline constexpr HostMethod nativeSurfaceCreated{kSurfaceClass, "nativeSurfaceCreated", "(II)V"};
// J is a 64-bit long, jlong in C++; the letter L is taken by class names.
inline constexpr HostMethod nativeStepFrame{kSurfaceClass, "nativeStepFrame", "(J)Z"};
inline constexpr HostMethod nativeTouchDown{kSurfaceClass, "nativeTouchDown", "(IFF)V"};
inline constexpr HostMethod nativeTouchUp{kSurfaceClass, "nativeTouchUp", "(IFF)V"};
// One int array and two float arrays, which reach C++ as handles whose elements are fetched
// through the JNI environment; nativeTouchDown takes plain values instead.
inline constexpr HostMethod nativeTouchMove{kSurfaceClass, "nativeTouchMove", "([I[F[F)V"};
inline constexpr HostMethod nativeTouchCancel{kSurfaceClass, "nativeTouchCancel", "([I[F[F)V"};
inline constexpr HostMethod nativeBackPressed{kSurfaceClass, "nativeBackPressed", "()Z"};
inline constexpr HostMethod nativeEnterBackground{kSurfaceClass, "nativeEnterBackground", "()V"};
inline constexpr HostMethod nativeEnterForeground{kSurfaceClass, "nativeEnterForeground", "()V"};
inline constexpr HostMethod nativeWritePicture{kSurfaceClass, "nativeWritePicture", "(" JH_STRING ")Z"};
// The bracket before F makes the result an array of floats, returned as a jfloatArray.
inline constexpr HostMethod nativeFindNode{kSurfaceClass, "nativeFindNode", "(" JH_STRING "I)[F"};

#undef JH_STRING

// Add each new library call here, with an entry of its own for every overload. The list is built
// on the first call, by one thread while others wait, and kept until the program exits, so callers
// may hold the reference.
inline const std::vector<HostMethod>& hostMethods() {
    static const std::vector<HostMethod> methods = {
        getDeviceName,
        getDeviceId,
        getAppName,
        getVersionName,
        getAppid,
        getTimeZone,
        getSimCountryIso,
        getCountryCode,
        getUmengChannel,
        getUserDataDirectory,
        getUserDownDirectory,
        getUserTmpDirectory,
        getinitGold,
        getScreenWidth,
        getScreenHeight,
        isWXAppInstalled,
        isFriendsCircleSupported,
        haveExistApp,
        sendWXImg,
        registerWXApp,
        onEvent,
        onEventWithLabel,
        onEventWithCount,
        onEventDurationWithLabel,
        onEventDuration,
        onEventArray,
        onEventBegin,
        onEventBeginWithLabel,
        onEventEnd,
        onEventEndWithLabel,
        startFeedback,
        updateOnlineConfig,
        getAdWidth,
        getAdHeight,
        Notify_gameInitFinished,
        Notify_downFile,
        Notify_downApps,
        Notify_OpenUrl,
        Notify_OpenApp,
        Notify_onBackKeyDown,
        Notify_alipay,
        Notify_alipayProduct,
        Notify_OpenNotify,
        Notify_sendWeixinMusicData,
        Notify_need_open_music,
        Notify_StartAdByDirection,
        Notify_StartAdByPosition,
        Notify_reOpenAd,
        Notify_isFullAdInited,
        Notify_InitFullAd,
        Notify_InitWallAd,
        Notify_CloseAd,
        Notify_HideAd,
        Notify_UnHideAd,
        Notify_can_play_VungleVideo,
        Notify_play_VungleVideo,
    };
    return methods;
}

// Has the same lifetime as the list above. It holds the callbacks from Java into C++, so a native
// put into hostMethods by mistake would be listed as a method the library calls.
inline const std::vector<HostMethod>& hostNatives() {
    static const std::vector<HostMethod> natives = {
        nativeadShowFail,   nativeadShowSucc,      nativeGameExit,        onVungleAdStart,    onVungleAdEnd,
        onVungleView,       nativeInitFinish,      nativeGainCoin,        nativeADClose,      nativeMogoWallAdNum,
        nativeAliPayFinish, nativeGeTuiData,       nativeGeTuiGetCid,     nativeConfigure,    nativeSurfaceCreated,
        nativeStepFrame,    nativeTouchDown,       nativeTouchUp,         nativeTouchMove,    nativeTouchCancel,
        nativeBackPressed,  nativeEnterBackground, nativeEnterForeground, nativeWritePicture,
        nativeFindNode,
    };
    return natives;
}

}  // namespace javahost
