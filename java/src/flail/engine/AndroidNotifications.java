package flail.engine;

import com.morvani.game.StandIn;

/**
 * The device's local notifications on Android, desktop stand-in: each call is recorded as
 * "notifications.method(Type value, ...)" and send answers identifiers counting up from 1.
 */
public final class AndroidNotifications {
    private static int nextId = 1;

    private AndroidNotifications() {}

    public static synchronized void reset() { nextId = 1; }

    public static void registerChannel(String id, String name, String description, int importance) {
        StandIn.record("notifications", "registerChannel", "String", id, "String", name, "String", description,
                "int", importance);
    }

    /** Schedules a reminder at a local time ("2026-12-24T10:00:00"); answers its identifier. */
    public static synchronized int send(String title, String text, String largeIcon, String fireTime, String channel) {
        StandIn.record("notifications", "send", "String", title, "String", text, "String", largeIcon,
                "String", fireTime, "String", channel);
        return nextId++;
    }

    public static void cancel(int id) { StandIn.record("notifications", "cancel", "int", id); }
}
