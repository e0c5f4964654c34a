package flail.engine;

import com.morvani.game.StandIn;

/**
 * The device's system services the game asks for on Android, desktop stand-in: the language is
 * a setting a test chooses, and every question is recorded as "system.language()".
 */
public final class AndroidSystem {
    private static volatile String language = "en";

    private AndroidSystem() {}

    public static void setLanguage(String code) { language = code; }

    /** The device's language as a locale code ("ru", "en-US"). */
    public static String language() {
        StandIn.record("system", "language");
        return language;
    }
}
