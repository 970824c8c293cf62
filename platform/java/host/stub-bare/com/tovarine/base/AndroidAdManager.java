package com.tovarine.base;

/** The bridge class with its native callbacks only: every lookup of a host method fails. */
public final class AndroidAdManager {
    private AndroidAdManager() {}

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
