package flail.android;

import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;

/** A reminder's alarm went off (show it), or the phone started again (set the pending alarms again). */
public final class ReminderReceiver extends BroadcastReceiver {
    @Override
    public void onReceive(Context context, Intent intent) {
        String action = intent.getAction();
        if (Reminders.ACTION_FIRE.equals(action)) {
            new Reminders(context).fire(intent.getIntExtra(Reminders.EXTRA_ID, 0));
        } else if (Intent.ACTION_BOOT_COMPLETED.equals(action)) {
            new Reminders(context).setAllAlarms();
        }
    }
}
