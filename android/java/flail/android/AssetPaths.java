package flail.android;

import java.util.Locale;

/**
 * Which file of the package's assets an address of the game's origin names, and what kind of file
 * it is. The game is served from an https origin of its own (so the page may stream-compile its
 * WebAssembly and keep its profile in IndexedDB); nothing under that origin comes from the
 * network, and no address leaves the assets' "web" folder.
 */
final class AssetPaths {
    /** A host reserved for apps' own content: no request to it ever reaches the network. */
    static final String HOST = "appassets.androidplatform.net";
    static final String FOLDER = "web";
    static final String PREFIX = "/" + FOLDER + "/";
    static final String START_PAGE = "https://" + HOST + PREFIX + "index.html";

    /** Longer paths are refused before they are looked at. */
    static final int MAX_PATH = 512;

    private AssetPaths() {}

    /** Whether an address is the game's own origin (https, our host, any port but the default refused). */
    static boolean isOwnOrigin(String scheme, String host, int port) {
        return "https".equalsIgnoreCase(scheme) && HOST.equalsIgnoreCase(host) && (port == -1 || port == 443);
    }

    /**
     * The asset path ("web/flail.wasm") for a decoded address path ("/web/flail.wasm"), or null
     * when the path is outside the game's folder, names a folder above it, or holds characters no
     * asset name has. A path ending in "/" names that folder's index.html.
     */
    static String assetFor(String path) {
        if (path == null || path.length() > MAX_PATH || !path.startsWith(PREFIX)) return null;
        String rest = path.substring(PREFIX.length());
        if (rest.isEmpty() || rest.endsWith("/")) rest = rest + "index.html";
        for (String segment : rest.split("/", -1)) {
            if (segment.isEmpty() || segment.equals(".") || segment.equals("..")) return null;
        }
        for (int i = 0; i < rest.length(); ++i) {
            char c = rest.charAt(i);
            if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return null;
        }
        return FOLDER + "/" + rest;
    }

    /** The media type of an asset by its extension; the browser compiles WebAssembly while it streams only when it is "application/wasm". */
    static String mediaType(String asset) {
        int slash = asset.lastIndexOf('/');
        int dot = asset.lastIndexOf('.');
        String ext = dot > slash ? asset.substring(dot + 1).toLowerCase(Locale.ROOT) : "";
        switch (ext) {
            case "html": case "htm": return "text/html";
            case "js": case "mjs": return "text/javascript";
            case "wasm": return "application/wasm";
            case "json": case "map": return "application/json";
            case "css": return "text/css";
            case "txt": return "text/plain";
            case "png": return "image/png";
            case "jpg": case "jpeg": return "image/jpeg";
            case "svg": return "image/svg+xml";
            case "ico": return "image/x-icon";
            case "ttf": return "font/ttf";
            case "otf": return "font/otf";
            case "woff2": return "font/woff2";
            case "wav": return "audio/wav";
            case "ogg": return "audio/ogg";
            default: return "application/octet-stream";
        }
    }

    /** The text encoding to name for a media type: UTF-8 for text, none for binary files. */
    static String encoding(String mediaType) {
        boolean text = mediaType.startsWith("text/") || mediaType.equals("application/json") || mediaType.equals("image/svg+xml");
        return text ? "utf-8" : null;
    }
}
