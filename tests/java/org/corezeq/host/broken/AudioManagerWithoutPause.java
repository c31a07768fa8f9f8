package org.corezeq.host.broken;

/**
 * A sound host that makes sounds and says they play, and has no other
 * method: pausing reaches its missing pause method, every other operation
 * its own missing method.
 */
public final class AudioManagerWithoutPause {
    private static final int HANDLE = 5;

    private AudioManagerWithoutPause() {}

    public static int onNewAudioJniEngine() {
        return HANDLE;
    }

    public static boolean onIsPlayingAudioJniEngine(int handle) {
        return true;
    }
}
