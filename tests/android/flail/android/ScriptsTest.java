package flail.android;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import org.junit.Test;

public class ScriptsTest {
    @Test
    public void literalsHoldTheirTextExactly() {
        String[][] cases = {
            {"", "\"\""},
            {null, "\"\""},
            {"ADManager", "\"ADManager\""},
            {"say \"hi\"", "\"say \\\"hi\\\"\""},
            {"a\\b", "\"a\\\\b\""},
            {"line\nnext\r\t", "\"line\\nnext\\r\\t\""},
            {"\u0000\u001f\u007f", "\"\\u0000\\u001f\\u007f\""},
            {"a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
            {"</script>", "\"\\u003c/script>\""},
            {"БЕСПЛАТНЫЙ СУНДУК! 钻石不足 \ud83d\ude00", "\"БЕСПЛАТНЫЙ СУНДУК! 钻石不足 \ud83d\ude00\""},
        };
        for (String[] c : cases) assertEquals(String.valueOf(c[0]), c[1], Scripts.literal(c[0]));
    }

    @Test
    public void noArgumentEndsItsLiteral() {
        // Whatever the argument, the script is the call with three literals and nothing after it.
        String[] hostile = {"\");alert(1);(\"", "\\\");alert(1)//", "\n}alert(1)", "\u2028alert(1)"};
        for (String h : hostile) {
            String s = Scripts.engineMessage("ADManager", "VideoCallBack", h);
            assertTrue(s, s.startsWith("window.EngineMessages&&window.EngineMessages.send(\"ADManager\",\"VideoCallBack\",\""));
            assertTrue(s, s.endsWith("\")"));
            String inner = s.substring(s.indexOf(",\"VideoCallBack\",\"") + 18, s.length() - 2);
            for (int i = 0; i < inner.length(); ++i) {
                char c = inner.charAt(i);
                assertFalse(s, c == '\n' || c == '\r' || c == '\u2028' || c == '\u2029');
                if (c == '\\') {
                    ++i;  // an escape: the next character is part of it
                } else {
                    assertFalse(s + " ends its literal at " + i, c == '"');
                }
            }
        }
    }

    @Test
    public void theBackKeyScriptAnswersWhetherThePageTookIt() {
        String s = Scripts.backKey();
        assertTrue(s, s.contains("typeof window.flailKey!=='function')return false"));
        assertTrue(s, s.contains("window.flailKey(\"back\")"));
        assertEquals("true", Scripts.BACK_TAKEN);
    }
}
