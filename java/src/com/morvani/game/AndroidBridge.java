package com.morvani.game;

import flail.engine.EngineMessages;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Set;

/**
 * The desktop stand-in of the publisher's Java bridge class. Every method the game calls is here
 * with the argument list and result type the Android library has; each call is recorded (see
 * StandIn) and answered from settings a test can change. Answers to rewarded videos go back
 * through EngineMessages, exactly as the Android library sends them.
 */
public final class AndroidBridge {
    private static final String SELF = "AndroidBridge";

    // ---- what the stand-in answers (tests set these) ----
    private static final Set<String> readyPositions = new HashSet<>();
    private static final HashMap<String, String> autoAnswers = new HashMap<>();
    static volatile String channel = "common";
    static volatile String prjid = "";
    static volatile boolean supportExit = false;
    static volatile int videoLimitOpenNum = 0;
    static volatile String adPositionParam = "";

    private AndroidBridge() {}

    public static synchronized void setReady(String adName, boolean ready) {
        if (ready) readyPositions.add(adName); else readyPositions.remove(adName);
    }

    static synchronized boolean readyFor(String adName) { return readyPositions.contains(adName); }

    /** When "openAd" is called for the position, the answer is sent back at once. */
    public static synchronized void setAutoAnswer(String adName, String answer) {
        if (answer == null) autoAnswers.remove(adName); else autoAnswers.put(adName, answer);
    }

    public static void setChannel(String v) { channel = v; }
    public static void setPrjid(String v) { prjid = v; }
    public static void setSupportExit(boolean v) { supportExit = v; }
    public static void setVideoLimitOpenNum(int v) { videoLimitOpenNum = v; }
    public static void setAdPositionParam(String v) { adPositionParam = v; }

    /** Forgets every setting (calls recorded so far stay until taken). */
    public static synchronized void reset() {
        readyPositions.clear();
        autoAnswers.clear();
        channel = "common";
        prjid = "";
        supportExit = false;
        videoLimitOpenNum = 0;
        adPositionParam = "";
    }

    /** Sends a rewarded-video answer the way the library does when a video ends. */
    public static void answerVideo(String answer) {
        EngineMessages.send("ADManager", "VideoCallBack", answer);
    }

    /** The same answer, sent from a thread of its own (the library's callbacks come from anywhere). */
    public static void answerVideoFromThread(String answer) throws InterruptedException {
        Thread t = new Thread(() -> answerVideo(answer), "ad-answer");
        t.start();
        t.join();
    }

    /** An advert-click report, sent as the library does. */
    public static void answerClick(String adName) {
        EngineMessages.send("ADManager", "AdClicked", adName);
    }

    // ---- adverts ----
    public static void openAd(String adName) {
        StandIn.record(SELF, "openAd", "String", adName);
        String answer;
        synchronized (AndroidBridge.class) { answer = autoAnswers.get(adName); }
        if (answer != null) answerVideo(answer);
    }

    public static void openYsAd(String adName, int width, int height, int x, int y) {
        StandIn.record(SELF, "openYsAd", "String", adName, "int", width, "int", height, "int", x, "int", y);
    }

    public static void openYsAd(String adName, int width, int height, int x, int y, int kind) {
        StandIn.record(SELF, "openYsAd", "String", adName, "int", width, "int", height, "int", x, "int", y, "int", kind);
    }

    public static void closeAd(String adName) { StandIn.record(SELF, "closeAd", "String", adName); }

    public static boolean isAdReady(String adName) {
        StandIn.record(SELF, "isAdReady", "String", adName);
        return readyFor(adName);
    }

    public static boolean isAdBeOpenInLevel(String adName, int level) {
        StandIn.record(SELF, "isAdBeOpenInLevel", "String", adName, "int", level);
        return level > 0 && readyFor(adName);
    }

    public static String getAdPositionParam(String adName, String param) {
        StandIn.record(SELF, "getAdPositionParam", "String", adName, "String", param);
        return adPositionParam;
    }

    public static boolean isAdTypeExist(String adName) {
        StandIn.record(SELF, "isAdTypeExist", "String", adName);
        return readyFor(adName);
    }

    public static int getVideoLimitOpenNum() {
        StandIn.record(SELF, "getVideoLimitOpenNum");
        return videoLimitOpenNum;
    }

    // ---- core ----
    public static String getChannel() {
        StandIn.record(SELF, "getChannel");
        return channel;
    }

    public static String getPrjid() {
        StandIn.record(SELF, "getPrjid");
        return prjid;
    }

    public static void openUserAgreementByWeb() { StandIn.record(SELF, "openUserAgreementByWeb"); }

    public static void openPrivacyPolicy() { StandIn.record(SELF, "openPrivacyPolicy"); }

    // ---- exit and more games ----
    public static boolean isSupportExit() {
        StandIn.record(SELF, "isSupportExit");
        return supportExit;
    }

    public static void openExitGame() { StandIn.record(SELF, "openExitGame"); }

    public static void openMoreGame() { StandIn.record(SELF, "openMoreGame"); }

    // ---- tools ----
    public static void applicationExit() { StandIn.record(SELF, "applicationExit"); }

    // ---- statistics ----
    public static void TJCustomEvent(String eventId) { StandIn.record(SELF, "TJCustomEvent", "String", eventId); }

    public static void TJCustomEvent(String eventId, String label) {
        StandIn.record(SELF, "TJCustomEvent", "String", eventId, "String", label);
    }

    public static void TJCustomEvent(String eventId, HashMap<String, String> attributes) {
        StandIn.record(SELF, "TJCustomEvent", "String", eventId, "HashMap", attributes);
    }
}
