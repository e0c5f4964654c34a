package flail.android;

/**
 * The JavaScript the activity runs in the game's page. Every value is written as a JavaScript
 * string literal, so no text from anywhere (an advert position, a message) can end the literal and
 * become code.
 */
final class Scripts {
    /** What the page answers when it took the back key; anything else means the page was not ready. */
    static final String BACK_TAKEN = "true";

    private Scripts() {}

    /** A message for a scene object, delivered by the page at the start of the game's next frame. */
    static String engineMessage(String object, String message, String argument) {
        return "window.EngineMessages&&window.EngineMessages.send(" + literal(object) + "," + literal(message) + ","
                + literal(argument) + ")";
    }

    /**
     * Hands the device's back key to the game; the result is BACK_TAKEN when the game took it, and
     * anything else while the page is loading or the game has stopped.
     */
    static String backKey() {
        return "(function(){return typeof window.flailKey==='function'&&window.flailKey(" + literal("back")
                + ")===true;})()";
    }

    /** A JavaScript string literal holding s exactly (null is the empty string). */
    static String literal(String s) {
        if (s == null) s = "";
        StringBuilder b = new StringBuilder(s.length() + 2).append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                default:
                    // Control characters, the two line separators JavaScript ends a line at, and "<"
                    // (so "</script>" never appears) are written as escapes.
                    if (c < 0x20 || c == 0x7F || c == '\u2028' || c == '\u2029' || c == '<') {
                        b.append(String.format("\\u%04x", (int) c));
                    } else {
                        b.append(c);
                    }
            }
        }
        return b.append('"').toString();
    }
}
