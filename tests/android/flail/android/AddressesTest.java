package flail.android;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

public class AddressesTest {
    @Test
    public void onlyHttpAndHttpsAddressesWithAHostOpen() {
        Object[][] cases = {
            {"https://example.com", true},
            {"HTTP://example.com/page?x=1#y", true},
            {"https://example.com:8080", true},
            {"https://", false},
            {"https:///path", false},
            {"http://?q", false},
            {"javascript:alert(1)", false},
            {"intent://scan/#Intent;scheme=zxing;end", false},
            {"file:///sdcard/x", false},
            {"market://details?id=x", false},
            {"https://exa mple.com", false},
            {"https://example.com/\n", false},
            {"https://example.com/\u007f", false},
            {"", false},
            {null, false},
        };
        for (Object[] c : cases) assertEquals(String.valueOf(c[0]), c[1], Addresses.isOpenable((String) c[0]));
        StringBuilder longAddress = new StringBuilder("https://example.com/");
        while (longAddress.length() <= Addresses.MAX_LENGTH) longAddress.append('a');
        assertEquals(false, Addresses.isOpenable(longAddress.toString()));
    }
}
