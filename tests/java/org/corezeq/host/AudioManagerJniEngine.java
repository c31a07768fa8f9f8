package org.corezeq.host;

/**
 * Sounds, driven by handle. New sounds get consecutive handles; every other
 * answer comes from HostRecorder's tables (false, 0 or 0.0 unless set). A
 * load answers by its path and the state queries by their handle where the
 * test gave such an answer, by the method-wide answer otherwise.
 */
public final class AudioManagerJniEngine {
    private AudioManagerJniEngine() {}

    public static int onNewAudioJniEngine() {
        HostRecorder.record("onNewAudioJniEngine");
        return HostRecorder.newAudioHandle();
    }

    public static boolean onLoadAudioJniEngine(int handle, String path, boolean first, boolean second) {
        HostRecorder.record("onLoadAudioJniEngine", handle, path, first, second);
        return HostRecorder.booleanAnswer("onLoadAudioJniEngine", path);
    }

    public static boolean onPlayAudioJniEngine(int handle, boolean flag) {
        HostRecorder.record("onPlayAudioJniEngine", handle, flag);
        return HostRecorder.booleanAnswer("onPlayAudioJniEngine", handle);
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
        return answerByHandle("onIsPlayingAudioJniEngine", handle);
    }

    public static boolean onIsPausedAudioJniEngine(int handle) {
        return answerByHandle("onIsPausedAudioJniEngine", handle);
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

    private static boolean answerByHandle(String method, int handle) {
        HostRecorder.record(method, handle);
        return HostRecorder.booleanAnswer(method, handle);
    }

    private static float answerFloat(String method, Object... arguments) {
        HostRecorder.record(method, arguments);
        return HostRecorder.floatAnswer(method);
    }
}
