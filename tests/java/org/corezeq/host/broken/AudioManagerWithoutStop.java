package org.corezeq.host.broken;

/**
 * A sound host that makes, loads and frees sounds but cannot stop them; it
 * counts the sounds it freed in `destroyed`.
 */
public final class AudioManagerWithoutStop {
    public static int destroyed;
    private static int nextHandle = 1;

    private AudioManagerWithoutStop() {}

    public static int onNewAudioJniEngine() {
        return nextHandle++;
    }

    public static boolean onLoadAudioJniEngine(int handle, String path, boolean first, boolean second) {
        return true;
    }

    public static void onDestroyAudioJniEngine(int handle) {
        ++destroyed;
    }
}
