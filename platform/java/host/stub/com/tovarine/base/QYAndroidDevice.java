package com.tovarine.base;

import com.tovarine.hostkit.Script;

/**
 * The device class of the Java-host stand-in: device and app facts, directories, sharing and
 * analytics. Each method is one scripted call (see Script); the defaults let a desktop run launch.
 */
public final class QYAndroidDevice {
    private static final String C = "QYAndroidDevice.";
    private static final String K_DEVICE_NAME = C + "getDeviceName()Ljava/lang/String;";
    private static final String K_DEVICE_ID = C + "getDeviceId()Ljava/lang/String;";
    private static final String K_APP_NAME = C + "getAppName()Ljava/lang/String;";
    private static final String K_VERSION_NAME = C + "getVersionName()Ljava/lang/String;";
    private static final String K_APPID = C + "getAppid()Ljava/lang/String;";
    private static final String K_TIME_ZONE = C + "getTimeZone()Ljava/lang/String;";
    private static final String K_SIM_COUNTRY = C + "getSimCountryIso()Ljava/lang/String;";
    private static final String K_COUNTRY = C + "getCountryCode()Ljava/lang/String;";
    private static final String K_CHANNEL = C + "getUmengChannel()Ljava/lang/String;";
    private static final String K_DATA_DIR = C + "getUserDataDirectory()Ljava/lang/String;";
    private static final String K_DOWN_DIR = C + "getUserDownDirectory()Ljava/lang/String;";
    private static final String K_TMP_DIR = C + "getUserTmpDirectory()Ljava/lang/String;";
    private static final String K_INIT_GOLD = C + "getinitGold()I";
    private static final String K_SCREEN_WIDTH = C + "getScreenWidth()D";
    private static final String K_SCREEN_HEIGHT = C + "getScreenHeight()D";
    private static final String K_WX_INSTALLED = C + "isWXAppInstalled()Z";
    private static final String K_FRIENDS_CIRCLE = C + "isFriendsCircleSupported()Z";
    private static final String K_HAVE_APP = C + "haveExistApp(Ljava/lang/String;)Z";
    private static final String K_SEND_WX_IMG = C + "sendWXImg(Ljava/lang/String;Z)V";
    private static final String K_REGISTER_WX = C + "registerWXApp(Ljava/lang/String;)V";
    private static final String K_EVENT = C + "onEvent(Ljava/lang/String;)V";
    private static final String K_EVENT_LABEL = C + "onEvent(Ljava/lang/String;Ljava/lang/String;)V";
    private static final String K_EVENT_COUNT = C + "onEvent(Ljava/lang/String;I)V";
    private static final String K_DURATION_LABEL = C + "onEventDuration(Ljava/lang/String;Ljava/lang/String;I)V";
    private static final String K_DURATION = C + "onEventDuration(Ljava/lang/String;I)V";
    private static final String K_EVENT_ARRAY = C + "onEventArray(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)V";
    private static final String K_BEGIN = C + "onEventBegin(Ljava/lang/String;)V";
    private static final String K_BEGIN_LABEL = C + "onEventBegin(Ljava/lang/String;Ljava/lang/String;)V";
    private static final String K_END = C + "onEventEnd(Ljava/lang/String;)V";
    private static final String K_END_LABEL = C + "onEventEnd(Ljava/lang/String;Ljava/lang/String;)V";
    private static final String K_FEEDBACK = C + "startFeedback()V";
    private static final String K_ONLINE_CONFIG = C + "updateOnlineConfig()V";
    private static final String K_AD_WIDTH = C + "getAdWidth(I)D";
    private static final String K_AD_HEIGHT = C + "getAdHeight(I)D";

    static {
        Script.define(K_DEVICE_NAME, "desktop-host");
        Script.define(K_DEVICE_ID, "desktop-0001");
        Script.define(K_APP_NAME, "IdiomDemo");
        Script.define(K_VERSION_NAME, "1.0");
        Script.define(K_APPID, "test.appid");
        Script.define(K_TIME_ZONE, "Asia/Shanghai");
        Script.define(K_SIM_COUNTRY, "cn");
        Script.define(K_COUNTRY, "CN");
        Script.define(K_CHANNEL, "desktop");
        Script.define(K_DATA_DIR, args -> Script.baseDir() + "data/");
        Script.define(K_DOWN_DIR, args -> Script.baseDir() + "down/");
        Script.define(K_TMP_DIR, args -> Script.baseDir() + "tmp/");
        Script.define(K_INIT_GOLD, "0");
        Script.define(K_SCREEN_WIDTH, "720.0");
        Script.define(K_SCREEN_HEIGHT, "1280.0");
        Script.define(K_WX_INSTALLED, "false");
        Script.define(K_FRIENDS_CIRCLE, "false");
        Script.define(K_HAVE_APP, "false");
        Script.define(K_AD_WIDTH, "0.0");
        Script.define(K_AD_HEIGHT, "0.0");
    }

    private QYAndroidDevice() {}

    public static String getDeviceName() { return Script.callString(K_DEVICE_NAME); }
    public static String getDeviceId() { return Script.callString(K_DEVICE_ID); }
    public static String getAppName() { return Script.callString(K_APP_NAME); }
    public static String getVersionName() { return Script.callString(K_VERSION_NAME); }
    public static String getAppid() { return Script.callString(K_APPID); }
    public static String getTimeZone() { return Script.callString(K_TIME_ZONE); }
    public static String getSimCountryIso() { return Script.callString(K_SIM_COUNTRY); }
    public static String getCountryCode() { return Script.callString(K_COUNTRY); }
    public static String getUmengChannel() { return Script.callString(K_CHANNEL); }
    public static String getUserDataDirectory() { return Script.callString(K_DATA_DIR); }
    public static String getUserDownDirectory() { return Script.callString(K_DOWN_DIR); }
    public static String getUserTmpDirectory() { return Script.callString(K_TMP_DIR); }
    public static int getinitGold() { return Script.callInt(K_INIT_GOLD); }
    public static double getScreenWidth() { return Script.callDouble(K_SCREEN_WIDTH); }
    public static double getScreenHeight() { return Script.callDouble(K_SCREEN_HEIGHT); }
    public static boolean isWXAppInstalled() { return Script.callBoolean(K_WX_INSTALLED); }
    public static boolean isFriendsCircleSupported() { return Script.callBoolean(K_FRIENDS_CIRCLE); }
    public static boolean haveExistApp(String appId) { return Script.callBoolean(K_HAVE_APP, appId); }
    public static void sendWXImg(String path, boolean friendsCircle) { Script.callVoid(K_SEND_WX_IMG, path, friendsCircle); }
    public static void registerWXApp(String appId) { Script.callVoid(K_REGISTER_WX, appId); }
    public static void onEvent(String id) { Script.callVoid(K_EVENT, id); }
    public static void onEvent(String id, String label) { Script.callVoid(K_EVENT_LABEL, id, label); }
    public static void onEvent(String id, int count) { Script.callVoid(K_EVENT_COUNT, id, count); }
    public static void onEventDuration(String id, String label, int n) { Script.callVoid(K_DURATION_LABEL, id, label, n); }
    public static void onEventDuration(String id, int n) { Script.callVoid(K_DURATION, id, n); }
    public static void onEventArray(String id, String[] keys, String[] values) { Script.callVoid(K_EVENT_ARRAY, id, keys, values); }
    public static void onEventBegin(String id) { Script.callVoid(K_BEGIN, id); }
    public static void onEventBegin(String id, String label) { Script.callVoid(K_BEGIN_LABEL, id, label); }
    public static void onEventEnd(String id) { Script.callVoid(K_END, id); }
    public static void onEventEnd(String id, String label) { Script.callVoid(K_END_LABEL, id, label); }
    public static void startFeedback() { Script.callVoid(K_FEEDBACK); }
    public static void updateOnlineConfig() { Script.callVoid(K_ONLINE_CONFIG); }
    public static double getAdWidth(int screenType) { return Script.callDouble(K_AD_WIDTH, screenType); }
    public static double getAdHeight(int screenType) { return Script.callDouble(K_AD_HEIGHT, screenType); }
}
