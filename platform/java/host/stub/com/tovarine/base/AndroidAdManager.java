package com.tovarine.base;

import com.tovarine.hostkit.Script;

/**
 * The bridge class of the Java-host stand-in: ads, rewarded video, payment, app downloads and the
 * back key, each one scripted call (see Script), a download also handed to PackageInstaller; and
 * the library's native callbacks, which the host's SDK threads call (HostThreads runs them on
 * named threads).
 */
public final class AndroidAdManager {
    private static final String C = "AndroidAdManager.";
    private static final String S = "Ljava/lang/String;";
    private static final String K_INIT_FINISHED = C + "Notify_gameInitFinished()V";
    private static final String K_DOWN_FILE = C + "Notify_downFile(" + S + S + S + ")I";
    private static final String K_DOWN_APPS = C + "Notify_downApps(" + S + S + S + ")I";
    private static final String K_OPEN_URL = C + "Notify_OpenUrl(" + S + ")I";
    private static final String K_OPEN_APP = C + "Notify_OpenApp(" + S + ")Z";
    private static final String K_BACK_KEY = C + "Notify_onBackKeyDown()V";
    private static final String K_ALIPAY = C + "Notify_alipay(" + S + S + S + ")V";
    private static final String K_ALIPAY_ITEM = C + "Notify_alipay(" + S + S + S + S + "II)V";
    private static final String K_OPEN_NOTIFY = C + "Notify_OpenNotify(" + S + S + "II)V";
    private static final String K_WEIXIN_MUSIC = C + "Notify_sendWeixinMusicData(" + S + S + S + S + S + "Z)V";
    private static final String K_NEED_MUSIC = C + "Notify_need_open_music()I";
    private static final String K_AD_BY_DIRECTION = C + "Notify_StartAdByDirection(III" + S + S + S + ")I";
    private static final String K_AD_BY_POSITION = C + "Notify_StartAdByPosition(IIII" + S + S + S + ")I";
    private static final String K_REOPEN_AD = C + "Notify_reOpenAd(II" + S + S + ")I";
    private static final String K_FULL_AD_INITED = C + "Notify_isFullAdInited(I)I";
    private static final String K_INIT_FULL_AD = C + "Notify_InitFullAd(I" + S + S + ")I";
    private static final String K_INIT_WALL_AD = C + "Notify_InitWallAd(I" + S + S + ")I";
    private static final String K_CLOSE_AD = C + "Notify_CloseAd(I)V";
    private static final String K_HIDE_AD = C + "Notify_HideAd(I)V";
    private static final String K_UNHIDE_AD = C + "Notify_UnHideAd(I)V";
    private static final String K_CAN_PLAY_VIDEO = C + "Notify_can_play_VungleVideo()I";
    private static final String K_PLAY_VIDEO = C + "Notify_play_VungleVideo()I";

    static {
        Script.define(K_DOWN_FILE, "0");
        Script.define(K_DOWN_APPS, "0");
        Script.define(K_OPEN_URL, "0");
        Script.define(K_OPEN_APP, "false");
        Script.define(K_NEED_MUSIC, "1");
        Script.define(K_AD_BY_DIRECTION, args -> String.valueOf(Script.nextAdId()));
        Script.define(K_AD_BY_POSITION, args -> String.valueOf(Script.nextAdId()));
        Script.define(K_REOPEN_AD, args -> String.valueOf(args[0]));
        Script.define(K_FULL_AD_INITED, "0");
        Script.define(K_INIT_FULL_AD, "0");
        Script.define(K_INIT_WALL_AD, "0");
        Script.define(K_CAN_PLAY_VIDEO, "0");
        Script.define(K_PLAY_VIDEO, "0");
    }

    private AndroidAdManager() {}

    public static void Notify_gameInitFinished() { Script.callVoid(K_INIT_FINISHED); }
    /** Downloads and opens an app package: the host installs it only as PackageInstaller allows. */
    public static int Notify_downFile(String url, String title, String appId) {
        int result = Script.callInt(K_DOWN_FILE, url, title, appId);
        PackageInstaller.downloadAndOpen(url, appId);
        return result;
    }
    public static int Notify_downApps(String url, String title, String appId) { return Script.callInt(K_DOWN_APPS, url, title, appId); }
    public static int Notify_OpenUrl(String url) { return Script.callInt(K_OPEN_URL, url); }
    public static boolean Notify_OpenApp(String appId) { return Script.callBoolean(K_OPEN_APP, appId); }
    public static void Notify_onBackKeyDown() { Script.callVoid(K_BACK_KEY); }
    public static void Notify_alipay(String title, String text, String price) { Script.callVoid(K_ALIPAY, title, text, price); }
    public static void Notify_alipay(String title, String desc, String price, String productId, int coins, int flag) {
        Script.callVoid(K_ALIPAY_ITEM, title, desc, price, productId, coins, flag);
    }
    public static void Notify_OpenNotify(String title, String text, int delaySeconds, int n) {
        Script.callVoid(K_OPEN_NOTIFY, title, text, delaySeconds, n);
    }
    public static void Notify_sendWeixinMusicData(String t1, String t2, String imagePath, String t4, String t5, boolean friendsCircle) {
        Script.callVoid(K_WEIXIN_MUSIC, t1, t2, imagePath, t4, t5, friendsCircle);
    }
    public static int Notify_need_open_music() { return Script.callInt(K_NEED_MUSIC); }
    public static int Notify_StartAdByDirection(int screenType, int alignment, int network, String key1, String key2, String name) {
        return Script.callInt(K_AD_BY_DIRECTION, screenType, alignment, network, key1, key2, name);
    }
    public static int Notify_StartAdByPosition(int screenType, int x, int y, int network, String key1, String key2, String name) {
        return Script.callInt(K_AD_BY_POSITION, screenType, x, y, network, key1, key2, name);
    }
    public static int Notify_reOpenAd(int adId, int network, String key1, String key2) { return Script.callInt(K_REOPEN_AD, adId, network, key1, key2); }
    public static int Notify_isFullAdInited(int network) { return Script.callInt(K_FULL_AD_INITED, network); }
    public static int Notify_InitFullAd(int network, String key1, String key2) { return Script.callInt(K_INIT_FULL_AD, network, key1, key2); }
    public static int Notify_InitWallAd(int network, String id1, String id2) { return Script.callInt(K_INIT_WALL_AD, network, id1, id2); }
    public static void Notify_CloseAd(int adId) { Script.callVoid(K_CLOSE_AD, adId); }
    public static void Notify_HideAd(int adId) { Script.callVoid(K_HIDE_AD, adId); }
    public static void Notify_UnHideAd(int adId) { Script.callVoid(K_UNHIDE_AD, adId); }
    public static int Notify_can_play_VungleVideo() { return Script.callInt(K_CAN_PLAY_VIDEO); }
    public static int Notify_play_VungleVideo() { return Script.callInt(K_PLAY_VIDEO); }

    // The library's callbacks.
    public static native int nativeadShowFail(int adId, int screenType, int network, int retryCount);
    public static native int nativeadShowSucc(int adId, int screenType, int network);
    public static native int nativeGameExit();
    public static native int onVungleAdStart();
    public static native int onVungleAdEnd();
    public static native int onVungleView(double watched, double length);
    public static native int nativeInitFinish();
    public static native int nativeGainCoin(int unused, int coins);
    public static native int nativeADClose(int adId, int screenType, int network);
    public static native int nativeMogoWallAdNum(int count);
    public static native int nativeAliPayFinish(int status, double cost, int coins);
    public static native int nativeGeTuiData(String payload);
    public static native int nativeGeTuiGetCid(String clientId);
}
