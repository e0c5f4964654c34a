package flail.android;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;

import org.junit.Test;

public class VideosTest {
    @Test
    public void aWatchedVideoIsAnsweredWithSixFieldsForItsPosition() {
        String[] fields = Videos.watched("double_reward").split("#", -1);
        assertEquals(6, fields.length);
        assertArrayEquals(new String[] {"double_reward", "true"}, new String[] {fields[0], fields[1]});
        assertEquals("video", fields[5]);
    }

    @Test
    public void positionsThatWouldSplitTheAnswerAreRefused() {
        Object[][] cases = {
            {"double_reward", true},
            {"复活", true},
            {"a#b", false},
            {"", false},
            {null, false},
            {"line\nbreak", false},
            {new String(new char[Videos.MAX_POSITION]).replace('\0', 'a'), true},
            {new String(new char[Videos.MAX_POSITION + 1]).replace('\0', 'a'), false},
        };
        for (Object[] c : cases) assertEquals(String.valueOf(c[0]), c[1], Videos.isPosition((String) c[0]));
    }
}
