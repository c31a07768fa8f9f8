package org.corezeq.host.broken;

/** A sound host whose every method throws, as a host with a fault would. */
public final class ThrowingAudioManager {
    private ThrowingAudioManager() {}

    private static IllegalStateException fault() {
        return new IllegalStateException("host fault");
    }

    public static int onNewAudioJniEngine() {
        throw fault();
    }

    public static boolean onLoadAudioJniEngine(int handle, String path, boolean first, boolean second) {
        throw fault();
    }

    public static boolean onPlayAudioJniEngine(int handle, boolean flag) {
        throw fault();
    }

    public static boolean onIsPlayingAudioJniEngine(int handle) {
        throw fault();
    }

    public static void onStopAudioJniEngine(int handle) {
        throw fault();
    }

    public static void onDestroyAudioJniEngine(int handle) {
        throw fault();
    }

    public static float onGetVolumeAudioJniEngine(int handle) {
        throw fault();
    }

    public static int onGetLengthAudioJniEngine(int handle) {
        throw fault();
    }
}
