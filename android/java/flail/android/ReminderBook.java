package flail.android;

import java.util.ArrayList;
import java.util.Collections;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.TimeZone;

/**
 * The reminders the game has scheduled and the channels it registered, kept in the package's
 * preferences so an alarm that fires after the game has ended, or after the phone restarted, still
 * knows what to show. Everything the game hands over is checked here: a reminder that cannot be
 * shown is refused with a reason, and the book never grows past MAX_PENDING reminders.
 */
final class ReminderBook {
    /** Where the book lives: the package's preferences on a phone, a map in a test. */
    interface Store {
        String get(String key);
        void put(String key, String value);
        void remove(String key);
        /** Every key and value held. */
        Map<String, String> all();
    }

    static final class Reminder {
        final int id;
        final String title, text, largeIcon, channel;
        final long fireAt;  // milliseconds since 1970

        Reminder(int id, String title, String text, String largeIcon, long fireAt, String channel) {
            this.id = id;
            this.title = title;
            this.text = text;
            this.largeIcon = largeIcon;
            this.fireAt = fireAt;
            this.channel = channel;
        }
    }

    /** A reminder or channel the book does not take; the message says which value and why. */
    static final class Refused extends Exception {
        private static final long serialVersionUID = 1L;

        Refused(String message) { super(message); }
    }

    static final int MAX_PENDING = 32;
    static final int MAX_TEXT = 500;
    static final int MAX_NAME = 64;
    /** Reminders are for the coming days; a year and a bit is the farthest one taken. */
    static final long MAX_AHEAD_MS = 400L * 24 * 3600 * 1000;

    private static final String NEXT_ID = "nextId";
    private static final String REMINDER = "reminder.";
    private static final String CHANNEL = "channel.";

    private final Store store;

    ReminderBook(Store store) { this.store = store; }

    /** Registers (or updates) a channel: an identifier and the importance its reminders are shown with (0..5). */
    synchronized void registerChannel(String id, String name, String description, int importance) throws Refused {
        checkName("channel identifier", id);
        checkText("channel name", name);
        checkText("channel description", description);
        if (importance < 0 || importance > 5) throw new Refused("channel \"" + id + "\": importance " + importance + " is not 0..5");
        store.put(CHANNEL + id, Integer.toString(importance));
    }

    /** The importance a channel was registered with, or -1 for a channel never registered. */
    synchronized int importance(String channel) {
        String v = channel == null ? null : store.get(CHANNEL + channel);
        if (v == null) return -1;
        try {
            int i = Integer.parseInt(v);
            return i >= 0 && i <= 5 ? i : -1;
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /**
     * Takes a reminder to show at a local time ("2026-12-24T10:00:00" in zone) and answers it with
     * its identifier: a new one each time, counting up from 1.
     */
    synchronized Reminder add(String title, String text, String largeIcon, String fireTime, String channel,
            long now, TimeZone zone) throws Refused {
        checkText("title", title);
        checkText("text", text);
        if (largeIcon != null && !largeIcon.isEmpty()) checkName("large icon", largeIcon);
        checkName("channel", channel);
        long at;
        try {
            at = LocalTime.parse(fireTime, zone);
        } catch (IllegalArgumentException e) {
            throw new Refused("fire time: " + e.getMessage());
        }
        if (at - now > MAX_AHEAD_MS) throw new Refused("fire time \"" + fireTime + "\" is more than 400 days ahead");
        if (pendingCount() >= MAX_PENDING)
            throw new Refused(MAX_PENDING + " reminders are pending already: cancel one first");
        int id = takeId();
        Reminder r = new Reminder(id, title, text, largeIcon == null ? "" : largeIcon, at, channel);
        store.put(REMINDER + id, encode(r));
        return r;
    }

    /** Forgets a reminder; answers whether it was pending. */
    synchronized boolean remove(int id) {
        boolean had = store.get(REMINDER + id) != null;
        store.remove(REMINDER + id);
        return had;
    }

    /** A pending reminder, or null (never scheduled, cancelled, shown, or damaged in the store). */
    synchronized Reminder get(int id) {
        String v = store.get(REMINDER + id);
        return v == null ? null : decode(id, v);
    }

    /** Every pending reminder that can be read, soonest first; damaged entries are dropped from the store. */
    synchronized List<Reminder> pending() {
        List<Reminder> out = new ArrayList<>();
        List<String> damaged = new ArrayList<>();
        for (Map.Entry<String, String> e : store.all().entrySet()) {
            if (!e.getKey().startsWith(REMINDER)) continue;
            Reminder r = null;
            try {
                r = decode(Integer.parseInt(e.getKey().substring(REMINDER.length())), e.getValue());
            } catch (NumberFormatException ignored) {
                // a key no reminder of ours has: dropped below
            }
            if (r == null) damaged.add(e.getKey()); else out.add(r);
        }
        for (String k : damaged) store.remove(k);
        // No lambdas in this package: the dex converter reads Java 8 class files without them.
        Collections.sort(out, new Comparator<Reminder>() {
            @Override
            public int compare(Reminder a, Reminder b) { return Long.compare(a.fireAt, b.fireAt); }
        });
        return out;
    }

    private int pendingCount() {
        int n = 0;
        for (String k : store.all().keySet())
            if (k.startsWith(REMINDER)) ++n;
        return n;
    }

    /** The next identifier not in use; after the largest int it starts again at 1. */
    private int takeId() {
        int id = 1;
        String v = store.get(NEXT_ID);
        if (v != null) {
            try {
                id = Math.max(1, Integer.parseInt(v));
            } catch (NumberFormatException ignored) {
                id = 1;
            }
        }
        while (store.get(REMINDER + id) != null) id = id == Integer.MAX_VALUE ? 1 : id + 1;
        store.put(NEXT_ID, Integer.toString(id == Integer.MAX_VALUE ? 1 : id + 1));
        return id;
    }

    private static void checkText(String what, String s) throws Refused {
        if (s == null) throw new Refused(what + " is missing");
        if (s.length() > MAX_TEXT) throw new Refused(what + " is " + s.length() + " characters long (at most " + MAX_TEXT + ")");
    }

    private static void checkName(String what, String s) throws Refused {
        if (s == null || s.isEmpty()) throw new Refused(what + " is missing");
        if (s.length() > MAX_NAME) throw new Refused(what + " is longer than " + MAX_NAME + " characters");
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            boolean ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
            if (!ok) throw new Refused(what + " \"" + s + "\" may hold only letters, digits, '_', '-' and '.'");
        }
    }

    // A reminder is stored as its fields, each written as its length, ':' and the characters.
    private static String encode(Reminder r) {
        StringBuilder b = new StringBuilder();
        for (String f : new String[] {r.title, r.text, r.largeIcon, Long.toString(r.fireAt), r.channel})
            b.append(f.length()).append(':').append(f);
        return b.toString();
    }

    private static Reminder decode(int id, String v) {
        String[] f = new String[5];
        int at = 0;
        for (int k = 0; k < f.length; ++k) {
            int colon = v.indexOf(':', at);
            if (colon < 0 || colon - at > 4) return null;
            int len;
            try {
                len = Integer.parseInt(v.substring(at, colon));
            } catch (NumberFormatException e) {
                return null;
            }
            if (len < 0 || colon + 1 + len > v.length()) return null;
            f[k] = v.substring(colon + 1, colon + 1 + len);
            at = colon + 1 + len;
        }
        if (at != v.length() || id < 1) return null;
        try {
            return new Reminder(id, f[0], f[1], f[2], Long.parseLong(f[3]), f[4]);
        } catch (NumberFormatException e) {
            return null;
        }
    }
}
