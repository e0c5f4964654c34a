package flail.engine;

/** The game's native library, libflailgame (loaded by GameActivity). */
public final class NativeGame {
    private NativeGame() {}

    /** Hands the activity to the game's Java bridge as its current activity. */
    public static native void attachActivity(Object activity);

    /** The class of the activity the game's bridge holds, or "" when it holds none. */
    public static native String attachedActivity();

    /**
     * Runs the game without a window on a profile in memory: loads the scene and steps it for
     * `frames` frames of 1/60 s. Answers a summary: "scene NAME: N frames, W warnings, E errors".
     */
    public static native String run(String scene, int frames);
}
