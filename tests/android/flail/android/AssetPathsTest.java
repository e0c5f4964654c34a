package flail.android;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;

import org.junit.Test;

public class AssetPathsTest {
    private static String repeat(String s, int n) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < n; ++i) b.append(s);
        return b.toString();
    }

    @Test
    public void addressPathsNameFilesOfTheGamesFolderOnly() {
        String[][] served = {
            {"/web/index.html", "web/index.html"},
            {"/web/", "web/index.html"},
            {"/web/fonts/", "web/fonts/index.html"},
            {"/web/flail.wasm", "web/flail.wasm"},
            {"/web/a/b/c.data", "web/a/b/c.data"},
            {"/web/..data", "web/..data"},  // a name that only starts with dots is a name
        };
        for (String[] c : served) assertEquals(c[0], c[1], AssetPaths.assetFor(c[0]));

        String[] refused = {
            null, "", "/", "/web", "/webx/index.html", "/index.html", "/WEB/index.html",
            "/web/../AndroidManifest.xml", "/web/a/../../x", "/web/./index.html", "/web/a/..",
            "/web//index.html", "/web/a\\..\\..\\x", "/web/a\u0000.html", "/web/a\nb", "/web/c:x",
            "/web/" + repeat("a", AssetPaths.MAX_PATH),
        };
        for (String p : refused) assertNull(String.valueOf(p), AssetPaths.assetFor(p));
    }

    @Test
    public void onlyTheGamesHttpsOriginIsServed() {
        Object[][] cases = {
            {"https", AssetPaths.HOST, -1, true},
            {"HTTPS", "AppAssets.AndroidPlatform.net", 443, true},
            {"http", AssetPaths.HOST, -1, false},
            {"https", AssetPaths.HOST, 8443, false},
            {"https", "appassets.androidplatform.net.example.com", -1, false},
            {"https", "example.com", -1, false},
            {"file", "", -1, false},
            {null, null, -1, false},
        };
        for (Object[] c : cases)
            assertEquals(c[0] + "://" + c[1] + ":" + c[2], c[3],
                    AssetPaths.isOwnOrigin((String) c[0], (String) c[1], (Integer) c[2]));
    }

    @Test
    public void mediaTypesLetThePageStreamItsWebAssembly() {
        String[][] cases = {
            {"web/flail.wasm", "application/wasm", null},
            {"web/index.html", "text/html", "utf-8"},
            {"web/flail.js", "text/javascript", "utf-8"},
            {"web/FLAIL.JS", "text/javascript", "utf-8"},
            {"web/flail.data", "application/octet-stream", null},
            {"web/manifest.json", "application/json", "utf-8"},
            {"web/font.ttf", "font/ttf", null},
            {"web/a.b/README", "application/octet-stream", null},  // the dot is the folder's
        };
        for (String[] c : cases) {
            String type = AssetPaths.mediaType(c[0]);
            assertEquals(c[0], c[1], type);
            assertEquals(c[0], c[2], AssetPaths.encoding(type));
        }
    }
}
