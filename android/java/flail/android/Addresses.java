package flail.android;

import java.util.Locale;

/** Which addresses the game may hand to the phone's browser: http and https with a host, nothing else. */
final class Addresses {
    static final int MAX_LENGTH = 2048;

    private Addresses() {}

    static boolean isOpenable(String address) {
        if (address == null || address.length() > MAX_LENGTH) return false;
        String lower = address.substring(0, Math.min(8, address.length())).toLowerCase(Locale.ROOT);
        int rest;
        if (lower.startsWith("https://")) rest = 8;
        else if (lower.startsWith("http://")) rest = 7;
        else return false;
        for (int i = 0; i < address.length(); ++i) {
            char c = address.charAt(i);
            if (c <= 0x20 || c == 0x7F) return false;
        }
        int hostEnd = rest;
        while (hostEnd < address.length() && "/?#".indexOf(address.charAt(hostEnd)) < 0) ++hostEnd;
        return hostEnd > rest;
    }
}
