package com.morvani.game;

/**
 * The desktop stand-in of the application's current activity. It answers the publisher's
 * diagnostic dialog and, for a build without the bridge class, the bridge methods of the same
 * names, recording every call.
 */
public class DesktopActivity {
    private static final String SELF = "activity";

    public DesktopActivity() {}

    public void screenDebugDialog() { StandIn.record(SELF, "screenDebugDialog"); }

    public void openAd(String adName) { StandIn.record(SELF, "openAd", "String", adName); }

    public boolean isAdReady(String adName) {
        StandIn.record(SELF, "isAdReady", "String", adName);
        return AndroidBridge.readyFor(adName);
    }

    public String getChannel() {
        StandIn.record(SELF, "getChannel");
        return AndroidBridge.channel;
    }

    public void TJCustomEvent(String eventId) { StandIn.record(SELF, "TJCustomEvent", "String", eventId); }
}
