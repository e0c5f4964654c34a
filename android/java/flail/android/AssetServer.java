package flail.android;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.res.AssetManager;
import android.net.Uri;
import android.util.Log;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import java.io.ByteArrayInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * Serves the game's page from the package's assets under its own https origin (AssetPaths), and
 * sends every other address the page navigates to the phone's browser.
 */
final class AssetServer extends WebViewClient {
    private static final String TAG = "flail";

    private final Activity activity;
    private final AssetManager assets;

    AssetServer(Activity activity) {
        this.activity = activity;
        this.assets = activity.getAssets();
    }

    @Override
    public WebResourceResponse shouldInterceptRequest(WebView view, WebResourceRequest request) {
        Uri url = request.getUrl();
        if (!AssetPaths.isOwnOrigin(url.getScheme(), url.getHost(), url.getPort())) return null;  // the network's
        if (!"GET".equals(request.getMethod()) && !"HEAD".equals(request.getMethod()))
            return error(405, "Method Not Allowed", request.getMethod() + " " + url.getPath());
        String asset = AssetPaths.assetFor(url.getPath());
        if (asset == null) return error(404, "Not Found", "no asset for " + url.getPath());
        InputStream in;
        try {
            in = assets.open(asset, AssetManager.ACCESS_STREAMING);
        } catch (FileNotFoundException e) {
            return error(404, "Not Found", asset + " is not in the package");
        } catch (IOException e) {
            return error(500, "Internal Server Error", asset + ": " + e.getMessage());
        }
        String type = AssetPaths.mediaType(asset);
        Map<String, String> headers = new HashMap<>();
        headers.put("Cache-Control", "no-cache");  // a new package brings new files under the same names
        return new WebResourceResponse(type, AssetPaths.encoding(type), 200, "OK", headers, in);
    }

    private static WebResourceResponse error(int status, String reason, String detail) {
        Log.w(TAG, "page request refused (" + status + "): " + detail);
        InputStream body = new ByteArrayInputStream((status + " " + reason + ": " + detail).getBytes(StandardCharsets.UTF_8));
        return new WebResourceResponse("text/plain", "utf-8", status, reason, new HashMap<String, String>(), body);
    }

    @Override
    public boolean shouldOverrideUrlLoading(WebView view, String address) {
        Uri url = Uri.parse(address);
        if (AssetPaths.isOwnOrigin(url.getScheme(), url.getHost(), url.getPort())) return false;
        openOutside(activity, address);
        return true;
    }

    /** Opens an http or https address in the phone's browser; answers whether one took it. */
    static boolean openOutside(Activity activity, String address) {
        if (!Addresses.isOpenable(address)) {
            Log.w(TAG, "not opening \"" + address + "\": only http and https addresses open in the browser");
            return false;
        }
        try {
            activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(address)));
            return true;
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "no browser on this phone opens " + address);
            return false;
        }
    }
}
