package flail.android;

import java.util.Calendar;
import java.util.GregorianCalendar;
import java.util.TimeZone;

/** The game's local date and time, "2026-12-24T10:00:00", read strictly. */
final class LocalTime {
    private LocalTime() {}

    /**
     * The moment a local time names in a time zone, in milliseconds since 1970. A time that falls
     * in the hour a clock skips when summer time starts is the moment an hour later.
     *
     * @throws IllegalArgumentException naming what is wrong with the text
     */
    static long parse(String text, TimeZone zone) {
        if (text == null) throw new IllegalArgumentException("no time given");
        final String shape = "YYYY-MM-DDTHH:MM:SS";
        if (text.length() != shape.length()) throw new IllegalArgumentException("\"" + shorten(text) + "\" is not a local time " + shape);
        for (int i = 0; i < shape.length(); ++i) {
            char want = shape.charAt(i);
            char c = text.charAt(i);
            boolean ok = Character.isLetter(want) && want != 'T' ? (c >= '0' && c <= '9') : c == want;
            if (!ok) throw new IllegalArgumentException("\"" + text + "\" is not a local time " + shape + " (character " + (i + 1) + ")");
        }
        int year = number(text, 0, 4), month = number(text, 5, 7), day = number(text, 8, 10);
        int hour = number(text, 11, 13), minute = number(text, 14, 16), second = number(text, 17, 19);
        if (month < 1 || month > 12) throw new IllegalArgumentException("\"" + text + "\": no month " + month);
        if (hour > 23 || minute > 59 || second > 59) throw new IllegalArgumentException("\"" + text + "\": no such time of day");
        GregorianCalendar c = new GregorianCalendar(zone);
        c.clear();
        c.set(Calendar.YEAR, year);
        c.set(Calendar.MONTH, month - 1);
        if (day < 1 || day > c.getActualMaximum(Calendar.DAY_OF_MONTH))
            throw new IllegalArgumentException("\"" + text + "\": month " + month + " of " + year + " has no day " + day);
        c.set(Calendar.DAY_OF_MONTH, day);
        c.set(Calendar.HOUR_OF_DAY, hour);
        c.set(Calendar.MINUTE, minute);
        c.set(Calendar.SECOND, second);
        return c.getTimeInMillis();
    }

    private static int number(String s, int from, int to) { return Integer.parseInt(s.substring(from, to)); }

    private static String shorten(String s) { return s.length() <= 40 ? s : s.substring(0, 40) + "..."; }
}
