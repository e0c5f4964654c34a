package flail.android;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TimeZone;
import org.junit.Test;

public class ReminderBookTest {
    private static final TimeZone UTC = TimeZone.getTimeZone("UTC");
    private static final long NOW = 1798020000000L;  // 2026-12-23T10:00:00 UTC

    /** The preferences of a phone, as a map. */
    static final class MapStore implements ReminderBook.Store {
        final Map<String, String> map = new HashMap<>();

        @Override
        public String get(String key) { return map.get(key); }

        @Override
        public void put(String key, String value) { map.put(key, value); }

        @Override
        public void remove(String key) { map.remove(key); }

        @Override
        public Map<String, String> all() { return new HashMap<>(map); }
    }

    private final MapStore store = new MapStore();
    private final ReminderBook book = new ReminderBook(store);

    private ReminderBook.Reminder add(String title, String fireTime) throws ReminderBook.Refused {
        return book.add(title, "text of " + title, "icon_1", fireTime, "channel_id", NOW, UTC);
    }

    @Test
    public void eachReminderGetsANewIdentifierAndIsKeptWithEveryField() throws Exception {
        book.registerChannel("channel_id", "Default Channel", "Generic notifications", 4);
        ReminderBook.Reminder a = book.add("БЕСПЛАТНЫЙ СУНДУК!", "Награда ждет тебя. Забирай скорей!", "icon_1",
                "2026-12-24T10:00:00", "channel_id", NOW, UTC);
        ReminderBook.Reminder b = book.add("3:x 12:", "", "", "2026-12-25T10:00:00", "channel_id", NOW, UTC);
        assertEquals(1, a.id);
        assertEquals(2, b.id);
        assertTrue(book.remove(1));
        assertFalse(book.remove(1));
        assertEquals(3, add("third", "2026-12-26T10:00:00").id);  // identifiers are not given twice

        // What another start of the package (or the alarm's receiver) reads back.
        ReminderBook again = new ReminderBook(store);
        ReminderBook.Reminder r = again.get(2);
        assertNotNull(r);
        assertEquals("3:x 12:", r.title);
        assertEquals("", r.text);
        assertEquals("", r.largeIcon);
        assertEquals("channel_id", r.channel);
        assertEquals(NOW + 48 * 3600_000L, r.fireAt);
        assertNull(again.get(1));
        assertEquals(4, again.importance("channel_id"));
        assertEquals(-1, again.importance("other"));
        List<Integer> order = new ArrayList<>();
        for (ReminderBook.Reminder p : again.pending()) order.add(p.id);
        assertEquals(List.of(2, 3), order);
        assertEquals(4, again.add("fourth", "x", "icon_2", "2026-12-24T09:00:00", "channel_id", NOW, UTC).id);
        assertEquals(4, again.pending().get(0).id);  // soonest first
    }

    @Test
    public void whatCannotBeShownIsRefusedWithItsReason() {
        String longText = new String(new char[ReminderBook.MAX_TEXT + 1]).replace('\0', 'x');
        String[][] cases = {
            // title, text, icon, fire time, channel -> part of the reason
            {null, "t", "icon_1", "2026-12-24T10:00:00", "channel_id", "title is missing"},
            {longText, "t", "icon_1", "2026-12-24T10:00:00", "channel_id", "title is 501 characters long"},
            {"T", longText, "icon_1", "2026-12-24T10:00:00", "channel_id", "text is 501"},
            {"T", "t", "../icon_1", "2026-12-24T10:00:00", "channel_id", "large icon \"../icon_1\" may hold only"},
            {"T", "t", "icon_1", "2026-12-24T10:00:00", "", "channel is missing"},
            {"T", "t", "icon_1", "2026-12-24T10:00:00", "channel id", "channel \"channel id\" may hold only"},
            {"T", "t", "icon_1", "tomorrow", "channel_id", "fire time: \"tomorrow\" is not a local time"},
            {"T", "t", "icon_1", "2028-02-01T10:00:00", "channel_id", "more than 400 days ahead"},
        };
        for (String[] c : cases) {
            try {
                book.add(c[0], c[1], c[2], c[3], c[4], NOW, UTC);
                fail(c[5] + ": taken");
            } catch (ReminderBook.Refused e) {
                assertTrue(e.getMessage(), e.getMessage().contains(c[5]));
            }
        }
        assertTrue(store.map.isEmpty());  // nothing refused leaves a trace

        int[] importances = {-1, 6};
        for (int importance : importances) {
            try {
                book.registerChannel("channel_id", "Default Channel", "Generic notifications", importance);
                fail("importance " + importance + " taken");
            } catch (ReminderBook.Refused e) {
                assertTrue(e.getMessage(), e.getMessage().contains("is not 0..5"));
            }
        }
    }

    @Test
    public void theBookNeverHoldsMoreThanItsLimit() throws Exception {
        for (int i = 0; i < ReminderBook.MAX_PENDING; ++i) add("r" + i, "2026-12-24T10:00:00");
        try {
            add("one too many", "2026-12-24T10:00:00");
            fail("taken past the limit");
        } catch (ReminderBook.Refused e) {
            assertTrue(e.getMessage(), e.getMessage().contains("pending already"));
        }
        book.remove(7);
        assertEquals(ReminderBook.MAX_PENDING + 1, add("after a cancel", "2026-12-24T10:00:00").id);
    }

    @Test
    public void damagedEntriesAreDroppedAndTheRestStillRead() throws Exception {
        add("kept", "2026-12-24T10:00:00");
        String[] damaged = {"garbage", "5:short", "1:a1:b0:13:1798106400000", "99999:x", "-1:", "", "1:a1:b0:3:abc10:channel_id"};
        for (int i = 0; i < damaged.length; ++i) store.put("reminder." + (10 + i), damaged[i]);
        store.put("reminder.notanumber", "1:a1:b0:13:17981064000000:");
        store.put("reminder.0", "1:a1:b0:13:17981064000000:");
        for (int i = 0; i < damaged.length; ++i) assertNull(damaged[i], book.get(10 + i));
        List<ReminderBook.Reminder> pending = book.pending();
        assertEquals(1, pending.size());
        assertEquals("kept", pending.get(0).title);
        assertEquals(1, store.all().keySet().stream().filter(k -> k.startsWith("reminder.")).count());
    }

    @Test
    public void identifiersSkipThoseInUseAndStartAgainAfterTheLargest() throws Exception {
        store.put("nextId", "not a number");
        add("a", "2026-12-24T10:00:00");
        store.put("nextId", "1");
        assertEquals(2, add("b", "2026-12-24T10:00:00").id);  // 1 is still pending

        store.put("nextId", Integer.toString(Integer.MAX_VALUE));
        assertEquals(Integer.MAX_VALUE, add("c", "2026-12-24T10:00:00").id);
        assertEquals(3, add("d", "2026-12-24T10:00:00").id);  // 1 and 2 are pending
    }
}
