package flail.android;

import android.app.Activity;
import android.os.Bundle;
import android.util.Log;
import android.view.View;
import android.view.Window;
import android.view.WindowManager;
import android.webkit.ConsoleMessage;
import android.webkit.ValueCallback;
import android.webkit.WebChromeClient;
import android.webkit.WebSettings;
import android.webkit.WebView;

/**
 * The game's one activity: landscape, full screen, the screen kept on, and a WebView playing the
 * web build from the package's assets (AssetServer). The page's bridge calls reach PageBridge; the
 * back key goes to the game as its "back" key.
 */
public final class GameActivity extends Activity {
    private static final String TAG = "flail";

    private WebView web;
    private boolean destroyed;

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        Window window = getWindow();
        window.addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON | WindowManager.LayoutParams.FLAG_FULLSCREEN);

        web = new WebView(this);
        web.setOverScrollMode(View.OVER_SCROLL_NEVER);
        // A long press is a held joystick or button, never a text selection or a menu.
        web.setHapticFeedbackEnabled(false);
        web.setOnLongClickListener(new View.OnLongClickListener() {
            @Override
            public boolean onLongClick(View v) { return true; }
        });
        WebSettings s = web.getSettings();
        s.setJavaScriptEnabled(true);
        s.setDomStorageEnabled(true);
        s.setAllowFileAccess(false);
        s.setAllowContentAccess(false);
        s.setMediaPlaybackRequiresUserGesture(true);
        web.setWebViewClient(new AssetServer(this));
        web.setWebChromeClient(new WebChromeClient() {
            @Override
            public boolean onConsoleMessage(ConsoleMessage m) {
                String line = m.message() + " (" + m.sourceId() + ":" + m.lineNumber() + ")";
                if (m.messageLevel() == ConsoleMessage.MessageLevel.ERROR) Log.e(TAG, line);
                else if (m.messageLevel() == ConsoleMessage.MessageLevel.WARNING) Log.w(TAG, line);
                else Log.i(TAG, line);
                return true;
            }
        });
        web.addJavascriptInterface(new PageBridge(this, new Reminders(this)), "flailAndroid");
        setContentView(web);
        web.loadUrl(AssetPaths.START_PAGE);
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) hideSystemBars();
    }

    /** Full screen: no status bar, no navigation bar; a swipe from the edge shows them for a moment. */
    private void hideSystemBars() {
        web.setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY | View.SYSTEM_UI_FLAG_FULLSCREEN
                | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
                | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_STABLE);
    }

    /** The back key is the game's: it pauses a fight or closes a panel. Before the page can take it, it leaves. */
    @Override
    public void onBackPressed() {
        web.evaluateJavascript(Scripts.backKey(), new ValueCallback<String>() {
            @Override
            public void onReceiveValue(String taken) {
                if (!Scripts.BACK_TAKEN.equals(taken)) finish();
            }
        });
    }

    /** The page is told it is hidden (it saves the profile then); its frames stop until it shows again. */
    @Override
    protected void onPause() {
        web.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        web.onResume();
    }

    @Override
    protected void onDestroy() {
        destroyed = true;
        web.destroy();
        super.onDestroy();
    }

    /** Sends a message to a scene object of the game, from any thread. */
    void sendToGame(String object, String message, String argument) {
        final String script = Scripts.engineMessage(object, message, argument);
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                if (!destroyed) web.evaluateJavascript(script, null);
            }
        });
    }

    /** The game asked to end. */
    void quit() {
        runOnUiThread(new Runnable() {
            @Override
            public void run() { finish(); }
        });
    }
}
