package flail.android;

import android.app.AlarmManager;
import android.app.Notification;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.Context;
import android.content.Intent;
import android.content.SharedPreferences;
import android.graphics.Bitmap;
import android.graphics.BitmapFactory;
import android.os.Build;
import android.util.Log;
import java.util.HashMap;
import java.util.Map;
import java.util.TimeZone;

/**
 * The game's reminders on the phone: each one an alarm (AlarmManager) that, when it goes off,
 * shows a notification (NotificationManager) with the reminder's title, text and large icon. The
 * book of pending reminders (ReminderBook) lives in the package's preferences, so the alarm's
 * receiver finds the reminder after the game has ended and the alarms are set again after a
 * restart of the phone.
 */
final class Reminders {
    private static final String TAG = "flail";
    static final String ACTION_FIRE = "flail.android.REMINDER";
    static final String EXTRA_ID = "id";

    private final Context context;
    private final ReminderBook book;

    Reminders(Context context) {
        this.context = context.getApplicationContext();
        this.book = new ReminderBook(new Preferences(this.context.getSharedPreferences("reminders", Context.MODE_PRIVATE)));
    }

    void registerChannel(String id, String name, String description, int importance) {
        try {
            book.registerChannel(id, name, description, importance);
        } catch (ReminderBook.Refused e) {
            Log.w(TAG, "registerChannel refused: " + e.getMessage());
        }
    }

    /** Schedules a reminder; answers its identifier, or 0 when it was refused (the log says why). */
    int schedule(String title, String text, String largeIcon, String fireTime, String channel) {
        ReminderBook.Reminder r;
        try {
            r = book.add(title, text, largeIcon, fireTime, channel, System.currentTimeMillis(), TimeZone.getDefault());
        } catch (ReminderBook.Refused e) {
            Log.w(TAG, "reminder refused: " + e.getMessage());
            return 0;
        }
        setAlarm(r);
        Log.i(TAG, "reminder " + r.id + " at " + fireTime + ": " + title);
        return r.id;
    }

    /** Cancels a pending reminder and takes it off the screen if it is already shown. */
    void cancel(int id) {
        alarms().cancel(alarmIntent(id));
        book.remove(id);
        notifications().cancel(id);
    }

    int pendingCount() { return book.pending().size(); }

    /** The alarm of a reminder went off: show it and forget it. */
    void fire(int id) {
        ReminderBook.Reminder r = book.get(id);
        if (r == null) {
            Log.w(TAG, "reminder " + id + " went off but is no longer pending");
            return;
        }
        book.remove(id);
        Notification.Builder b = new Notification.Builder(context)
                .setSmallIcon(smallIcon())
                .setContentTitle(r.title)
                .setContentText(r.text)
                .setAutoCancel(true)
                .setPriority(priority(book.importance(r.channel)))
                .setDefaults(Notification.DEFAULT_SOUND | Notification.DEFAULT_LIGHTS)  // vibrating needs a permission
                .setContentIntent(PendingIntent.getActivity(context, 0, new Intent(context, GameActivity.class),
                        PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE));
        Bitmap large = largeIcon(r.largeIcon);
        if (large != null) b.setLargeIcon(large);
        notifications().notify(id, b.build());
    }

    /** Sets the alarms of every pending reminder again (they do not outlive a restart of the phone). */
    void setAllAlarms() {
        for (ReminderBook.Reminder r : book.pending()) setAlarm(r);
    }

    private void setAlarm(ReminderBook.Reminder r) {
        PendingIntent pi = alarmIntent(r.id);
        // Inexact, and allowed to wake a phone that dozes: a reminder is about days, not minutes.
        if (Build.VERSION.SDK_INT >= 23)
            alarms().setAndAllowWhileIdle(AlarmManager.RTC_WAKEUP, r.fireAt, pi);
        else
            alarms().set(AlarmManager.RTC_WAKEUP, r.fireAt, pi);
    }

    private PendingIntent alarmIntent(int id) {
        Intent i = new Intent(context, ReminderReceiver.class).setAction(ACTION_FIRE).putExtra(EXTRA_ID, id);
        return PendingIntent.getBroadcast(context, id, i, PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
    }

    /** A channel's importance (0..5, high is 4) as the notification priority of phones before channels. */
    private static int priority(int importance) {
        if (importance >= 4) return Notification.PRIORITY_HIGH;
        if (importance == 3 || importance < 0) return Notification.PRIORITY_DEFAULT;
        if (importance == 2) return Notification.PRIORITY_LOW;
        return Notification.PRIORITY_MIN;
    }

    private int smallIcon() {
        int id = context.getResources().getIdentifier("ic_reminder", "drawable", context.getPackageName());
        return id != 0 ? id : context.getApplicationInfo().icon;
    }

    private Bitmap largeIcon(String name) {
        if (name.isEmpty()) return null;
        int id = context.getResources().getIdentifier(name, "drawable", context.getPackageName());
        if (id == 0) {
            Log.w(TAG, "reminder icon \"" + name + "\" is not in the package");
            return null;
        }
        return BitmapFactory.decodeResource(context.getResources(), id);
    }

    private AlarmManager alarms() { return (AlarmManager) context.getSystemService(Context.ALARM_SERVICE); }

    private NotificationManager notifications() {
        return (NotificationManager) context.getSystemService(Context.NOTIFICATION_SERVICE);
    }

    /** The book's store in the package's preferences, each change written at once. */
    private static final class Preferences implements ReminderBook.Store {
        private final SharedPreferences prefs;

        Preferences(SharedPreferences prefs) { this.prefs = prefs; }

        @Override
        public String get(String key) {
            Object v = prefs.getAll().get(key);
            return v instanceof String ? (String) v : null;
        }

        @Override
        public void put(String key, String value) { prefs.edit().putString(key, value).commit(); }

        @Override
        public void remove(String key) { prefs.edit().remove(key).commit(); }

        @Override
        public Map<String, String> all() {
            Map<String, String> out = new HashMap<>();
            for (Map.Entry<String, ?> e : prefs.getAll().entrySet())
                if (e.getValue() instanceof String) out.put(e.getKey(), (String) e.getValue());
            return out;
        }
    }
}
