package flail.engine;

import com.morvani.game.DesktopActivity;

/**
 * The game's activity, desktop stand-in: as on Android, loading the class loads the game's native
 * library (whose JNI_OnLoad attaches the Java VM), and creating the activity hands it to the
 * game's Java bridge as the current activity.
 */
public class GameActivity extends DesktopActivity {
    static {
        System.loadLibrary("flailgame");
    }

    public GameActivity() {
        onCreate();
    }

    /** What an Android activity does in its onCreate: tell the game about itself. */
    protected void onCreate() { NativeGame.attachActivity(this); }
}
