package org.corezeq.host;

/**
 * Sounds, driven by handle. New sounds get consecutive handles; every other
 * answer comes from HostRecorder's tables (false, 0 or 0.0 unless set).
 */
public final class AudioManagerJniEngine {
    private AudioManagerJniEngine() {}

    public static int onNewAudioJniEngine() {
        HostRecorder.record("onNewAudioJniEngine");
        return HostRecorder.newAudioHandle();
    }

    public static boolean onLoadAudioJniEngine(int handle, String path, boolean first, boolean second) {
        return answerBoolean("onLoadAudioJniEngine", handle, path, first, second);
    }

    public static boolean onPlayAudioJniEngine(int handle, boolean flag) {
        return answerBoolean("onPlayAudioJniEngine", handle, flag);
    }

    public static void onPauseAudioJniEngine(int handle) {
        HostRecorder.record("onPauseAudioJniEngine", handle);
    }

    public static void onResumeAudioJniEngine(int handle) {
        HostRecorder.record("onResumeAudioJniEngine", handle);
    }

    public static void onStopAudioJniEngine(int handle) {
        HostRecorder.record("onStopAudioJniEngine", handle);
    }

    public static void onResetAudioJniEngine(int handle) {
        HostRecorder.record("onResetAudioJniEngine", handle);
    }

    public static void onDestroyAudioJniEngine(int handle) {
        HostRecorder.record("onDestroyAudioJniEngine", handle);
    }

    public static boolean onIsPlayingAudioJniEngine(int handle) {
        return answerBoolean("onIsPlayingAudioJniEngine", handle);
    }

    public static boolean onIsPausedAudioJniEngine(int handle) {
        return answerBoolean("onIsPausedAudioJniEngine", handle);
    }

    public static void onSetVolumeAudioJniEngine(int handle, float volume) {
        HostRecorder.record("onSetVolumeAudioJniEngine", handle, volume);
    }

    public static void onSetPanAudioJniEngine(int handle, float pan) {
        HostRecorder.record("onSetPanAudioJniEngine", handle, pan);
    }

    public static void onSetPitchAudioJniEngine(int handle, float pitch) {
        HostRecorder.record("onSetPitchAudioJniEngine", handle, pitch);
    }

    public static float onGetVolumeAudioJniEngine(int handle) {
        return answerFloat("onGetVolumeAudioJniEngine", handle);
    }

    public static float onGetPanAudioJniEngine(int handle) {
        return answerFloat("onGetPanAudioJniEngine", handle);
    }

    public static float onGetPitchAudioJniEngine(int handle) {
        return answerFloat("onGetPitchAudioJniEngine", handle);
    }

    public static int onGetLengthAudioJniEngine(int handle) {
        HostRecorder.record("onGetLengthAudioJniEngine", handle);
        return HostRecorder.intAnswer("onGetLengthAudioJniEngine");
    }

    public static void onSetPositionAudioJniEngine(int handle, int position) {
        HostRecorder.record("onSetPositionAudioJniEngine", handle, position);
    }

    private static boolean answerBoolean(String method, Object... arguments) {
        HostRecorder.record(method, arguments);
        return HostRecorder.booleanAnswer(method);
    }

    private static float answerFloat(String method, Object... arguments) {
        HostRecorder.record(method, arguments);
        return HostRecorder.floatAnswer(method);
    }
}
