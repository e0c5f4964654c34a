package flail.android;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.concurrent.TimeUnit;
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

    /** Runs a JavaScript program under node and answers what it printed. */
    private static String node(String program) throws Exception {
        Process p = new ProcessBuilder("node", "-e", program).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (out.endsWith("\n")) out = out.substring(0, out.length() - 1);
        assertTrue("node ran too long", p.waitFor(20, TimeUnit.SECONDS));
        assertEquals(out, 0, p.exitValue());
        return out;
    }

    /** A string as its UTF-16 code units in hex, a form no escaping can change. */
    private static String units(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); ++i) b.append(String.format("%04x", (int) s.charAt(i)));
        return b.toString();
    }

    @Test
    public void aMessageReachesThePageWithItsArgumentsExactly() throws Exception {
        String[] arguments = {"adName#true#1000#headline_video_37886_90#headline#video", "\");alert(1);(\"",
            "a\\b\nc\u2028d\u2029</script>\u0000", "БЕСПЛАТНЫЙ 钻石不足 \ud83d\ude00", ""};
        StringBuilder program = new StringBuilder(
                "const window = {}; const got = [];"
                + "window.EngineMessages = {send: (o, m, a) => got.push([o, m, a])};"
                + "const units = (s) => [...Array(s.length).keys()].map((i) => s.charCodeAt(i).toString(16).padStart(4, '0')).join('');");
        for (String a : arguments) program.append(Scripts.engineMessage("ADManager", "VideoCallBack", a)).append(';');
        program.append("console.log(got.map((g) => g.map(units).join(' ')).join('\\n'));");
        String[] lines = node(program.toString()).split("\n", -1);
        assertEquals(arguments.length, lines.length);
        for (int i = 0; i < arguments.length; ++i)
            assertEquals(arguments[i], units("ADManager") + " " + units("VideoCallBack") + " " + units(arguments[i]), lines[i]);
    }

    @Test
    public void theBackKeyIsTakenOnlyWhenTheGameTookIt() throws Exception {
        String[][] pages = {
            {"", "false"},  // still loading: no flailKey yet
            {"window.flailKey = (k) => k === 'back';", Scripts.BACK_TAKEN},
            {"window.flailKey = (k) => false;", "false"},  // the game is not running
            {"window.flailKey = (k) => 1;", "false"},
            {"window.flailKey = 'back';", "false"},
        };
        for (String[] p : pages)
            assertEquals(p[0], p[1], node("const window = {};" + p[0] + "console.log(String(" + Scripts.backKey() + "));"));
    }
}
