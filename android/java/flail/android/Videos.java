package flail.android;

/**
 * The rewarded-video stand-in of this package: there is no advert network behind it, so every
 * video is ready and counts as watched at once. The answer is what the game's advert manager reads
 * from "VideoCallBack": position#result#ecpm#sid#agentName#openType.
 */
final class Videos {
    static final String MANAGER_OBJECT = "ADManager";
    static final String ANSWER_MESSAGE = "VideoCallBack";
    static final int MAX_POSITION = 64;

    private Videos() {}

    /** Whether a position name can be answered: the answer's fields are split at "#". */
    static boolean isPosition(String adName) {
        if (adName == null || adName.isEmpty() || adName.length() > MAX_POSITION) return false;
        for (int i = 0; i < adName.length(); ++i) {
            char c = adName.charAt(i);
            if (c == '#' || c < 0x20 || c == 0x7F) return false;
        }
        return true;
    }

    /** The answer for a video watched to its end. */
    static String watched(String adName) {
        return adName + "#true#1000#headline_video_37886_90#headline#video";
    }
}
