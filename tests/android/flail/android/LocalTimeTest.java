package flail.android;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.TimeZone;
import org.junit.Test;

public class LocalTimeTest {
    private static final TimeZone UTC = TimeZone.getTimeZone("UTC");
    private static final TimeZone MOSCOW = TimeZone.getTimeZone("Europe/Moscow");
    private static final TimeZone NEW_YORK = TimeZone.getTimeZone("America/New_York");

    @Test
    public void aLocalTimeIsTheMomentItNamesInTheZone() {
        Object[][] cases = {
            {"1970-01-01T00:00:00", UTC, 0L},
            {"2026-12-24T10:00:00", UTC, 1798106400000L},
            {"2026-12-24T10:00:00", MOSCOW, 1798106400000L - 3 * 3600_000L},
            {"2028-02-29T23:59:59", UTC, 1835481599000L},
            // the hour a clock skips when summer time starts: an hour later
            {"2026-03-08T02:30:00", NEW_YORK, 1772955000000L},
        };
        for (Object[] c : cases)
            assertEquals(c[0] + " " + ((TimeZone) c[1]).getID(), (long) (Long) c[2], LocalTime.parse((String) c[0], (TimeZone) c[1]));
    }

    @Test
    public void anythingElseIsRefusedWithWhatIsWrong() {
        String[][] cases = {
            {null, "no time given"},
            {"", "is not a local time"},
            {"2026-12-24T10:00", "is not a local time"},
            {"2026-12-24T10:00:00Z", "is not a local time"},
            {"2026-12-24 10:00:00", "(character 11)"},
            {"2026/12/24T10:00:00", "(character 5)"},
            {"２０２６-12-24T10:00:00", "(character 1)"},
            {"-026-12-24T10:00:00", "(character 1)"},
            {"2026-13-01T00:00:00", "no month 13"},
            {"2026-00-01T00:00:00", "no month 0"},
            {"2026-02-29T10:00:00", "month 2 of 2026 has no day 29"},
            {"2026-04-31T10:00:00", "has no day 31"},
            {"2026-04-00T10:00:00", "has no day 0"},
            {"2026-12-24T24:00:00", "no such time of day"},
            {"2026-12-24T10:60:00", "no such time of day"},
            {"2026-12-24T10:00:60", "no such time of day"},
        };
        for (String[] c : cases) {
            try {
                LocalTime.parse(c[0], UTC);
                fail(c[0] + " was taken");
            } catch (IllegalArgumentException e) {
                assertTrue(c[0] + ": " + e.getMessage(), e.getMessage().contains(c[1]));
            }
        }
    }
}
