package flail.android;

import android.app.AlertDialog;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.os.Build;
import android.util.Log;
import android.webkit.JavascriptInterface;
import java.util.Locale;

/**
 * The publisher's bridge as the game's page reaches it inside this package: the page's
 * window.flailBridge forwards each call to this object (injected as window.flailAndroid) by the same
 * name and arguments. Calls come on the WebView's own thread; whatever touches the screen or the
 * activity is posted to the main thread. There is no advert network in this package: every video
 * is ready and granted (Videos), statistics go to the log, and the publisher's own pages are log
 * lines too.
 */
final class PageBridge {
    private static final String TAG = "flail";
    static final String CHANNEL = "android";
    private static final int MAX_LOGGED = 2000;

    private final GameActivity activity;
    private final Reminders reminders;

    PageBridge(GameActivity activity, Reminders reminders) {
        this.activity = activity;
        this.reminders = reminders;
    }

    // ---- adverts ----
    @JavascriptInterface
    public void openAd(final String adName) {
        if (!Videos.isPosition(adName)) {
            Log.w(TAG, "openAd: \"" + clip(adName) + "\" is not an advert position; no answer is sent");
            return;
        }
        Log.i(TAG, "openAd " + adName + ": the stand-in video counts as watched");
        activity.sendToGame(Videos.MANAGER_OBJECT, Videos.ANSWER_MESSAGE, Videos.watched(adName));
    }

    @JavascriptInterface
    public void openYsAd(String adName, int width, int height, int x, int y) {
        Log.i(TAG, "openYsAd " + clip(adName) + " " + width + "x" + height + " at " + x + "," + y);
    }

    @JavascriptInterface
    public void openYsAd(String adName, int width, int height, int x, int y, int kind) {
        Log.i(TAG, "openYsAd " + clip(adName) + " " + width + "x" + height + " at " + x + "," + y + " kind " + kind);
    }

    @JavascriptInterface
    public void closeAd(String adName) { Log.i(TAG, "closeAd " + clip(adName)); }

    @JavascriptInterface
    public boolean isAdReady(String adName) { return Videos.isPosition(adName); }

    @JavascriptInterface
    public boolean isAdBeOpenInLevel(String adName, int level) { return level > 0 && Videos.isPosition(adName); }

    @JavascriptInterface
    public String getAdPositionParam(String adName, String param) { return ""; }

    @JavascriptInterface
    public boolean isAdTypeExist(String adName) { return Videos.isPosition(adName); }

    @JavascriptInterface
    public int getVideoLimitOpenNum() { return 0; }

    // ---- core ----
    @JavascriptInterface
    public String getChannel() { return CHANNEL; }

    @JavascriptInterface
    public String getPrjid() { return ""; }

    @JavascriptInterface
    public void openUserAgreementByWeb() { Log.i(TAG, "openUserAgreementByWeb"); }

    @JavascriptInterface
    public void openPrivacyPolicy() { Log.i(TAG, "openPrivacyPolicy"); }

    // ---- exit and more games ----
    @JavascriptInterface
    public boolean isSupportExit() { return false; }

    @JavascriptInterface
    public void openExitGame() { Log.i(TAG, "openExitGame: this package has no exit dialog of its own"); }

    @JavascriptInterface
    public void openMoreGame() { Log.i(TAG, "openMoreGame"); }

    @JavascriptInterface
    public void applicationExit() { activity.quit(); }

    // ---- statistics ----
    @JavascriptInterface
    public void TJCustomEvent(String eventId) { Log.i(TAG, "event " + clip(eventId)); }

    @JavascriptInterface
    public void TJCustomEvent(String eventId, String label) { Log.i(TAG, "event " + clip(eventId) + " " + clip(label)); }

    @JavascriptInterface
    public void TJCustomEventMap(String eventId, String attributesJson) {
        Log.i(TAG, "event " + clip(eventId) + " " + clip(attributesJson));
    }

    // ---- the activity ----
    @JavascriptInterface
    public void screenDebugDialog() {
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                new AlertDialog.Builder(activity).setTitle("flail").setMessage(diagnostics())
                        .setPositiveButton(android.R.string.ok, null).show();
            }
        });
    }

    private String diagnostics() {
        String version = "?";
        try {
            PackageInfo p = activity.getPackageManager().getPackageInfo(activity.getPackageName(), 0);
            version = p.versionName + " (" + p.versionCode + ")";
        } catch (PackageManager.NameNotFoundException e) {
            version = "unknown";
        }
        return "package " + activity.getPackageName() + " " + version + "\nAndroid " + Build.VERSION.RELEASE + " (API "
                + Build.VERSION.SDK_INT + ")\nlanguage " + language() + "\nchannel " + CHANNEL + "\nreminders pending "
                + reminders.pendingCount();
    }

    // ---- the system ----
    @JavascriptInterface
    public String language() { return Locale.getDefault().toLanguageTag(); }

    @JavascriptInterface
    public void openURL(final String address) {
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() { AssetServer.openOutside(activity, address); }
        });
    }

    @JavascriptInterface
    public void quit() { activity.quit(); }

    // ---- reminders ----
    @JavascriptInterface
    public void registerChannel(String id, String name, String description, int importance) {
        reminders.registerChannel(id, name, description, importance);
    }

    @JavascriptInterface
    public int send(String title, String text, String largeIcon, String fireTime, String channel) {
        return reminders.schedule(title, text, largeIcon, fireTime, channel);
    }

    @JavascriptInterface
    public void cancel(int id) { reminders.cancel(id); }

    private static String clip(String s) {
        if (s == null) return "null";
        return s.length() <= MAX_LOGGED ? s : s.substring(0, MAX_LOGGED) + "...";
    }
}
