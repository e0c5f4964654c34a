package flail.engine;

/**
 * The way Java code talks back to the game: a message by name with one string argument for a
 * named scene object. The native side queues it and the game's main loop delivers it at the start
 * of its next frame, so this may be called from any Java thread.
 */
public final class EngineMessages {
    private EngineMessages() {}

    public static native void send(String objectName, String messageName, String argument);
}
