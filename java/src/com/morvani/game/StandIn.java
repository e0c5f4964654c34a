package com.morvani.game;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The desktop stand-in's memory: every call the game makes into the publisher's library is
 * written down as one line, "receiver.method(Type value, Type value)", so tests can read the
 * calls back with their exact argument types and values.
 */
public final class StandIn {
    private static final List<String> calls = new ArrayList<>();

    private StandIn() {}

    public static synchronized void record(String receiver, String method, Object... typeValuePairs) {
        StringBuilder b = new StringBuilder(receiver).append('.').append(method).append('(');
        for (int i = 0; i + 1 < typeValuePairs.length; i += 2) {
            if (i > 0) b.append(", ");
            b.append(typeValuePairs[i]).append(' ').append(show(typeValuePairs[i + 1]));
        }
        calls.add(b.append(')').toString());
    }

    /** A map is shown with its entries in key order (a HashMap's own order is not stable). */
    private static String show(Object v) {
        if (v == null) return "null";
        if (v instanceof Map) {
            Map<?, ?> m = (Map<?, ?>) v;
            TreeMap<String, String> sorted = new TreeMap<>();
            for (Map.Entry<?, ?> e : m.entrySet()) sorted.put(String.valueOf(e.getKey()), String.valueOf(e.getValue()));
            return sorted.toString();
        }
        return String.valueOf(v);
    }

    /** The calls recorded since the last take, oldest first; the record is emptied. */
    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }
}
