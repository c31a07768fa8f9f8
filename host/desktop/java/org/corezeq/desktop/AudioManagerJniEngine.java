package org.corezeq.desktop;

import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.Semaphore;
import java.util.concurrent.SynchronousQueue;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.Clip;
import javax.sound.sampled.FloatControl;
import javax.sound.sampled.LineUnavailableException;
import javax.sound.sampled.UnsupportedAudioFileException;

/**
 * The desktop's sounds: WAV files (and the other kinds javax.sound.sampled
 * reads, AIFF and AU), found as FileJniEngine finds files.
 *
 * What the engine's calls mean here:
 * - load(handle, name, flag1, flag2): reads the file's format and length;
 *   the two flags are not used (every sound is read whole). False for a file
 *   that is missing, that javax.sound.sampled cannot read, or that does not
 *   say its length.
 * - play(handle, loop): plays from the sound's position (the start after a
 *   load, a stop, a reset or the sound's end, unless setPosition moved it);
 *   loop true plays it again and again and it never ends by itself.
 * - pause and resume keep the position; resume continues only a paused
 *   sound. isPlaying is false while paused (so a second pause from the
 *   engine finds the sound not playing); isPaused is true only then.
 * - stop: not playing, back at the start. reset: back at the start,
 *   playing or not as before.
 * - volume: 0 (silent) to 1 (as recorded, the default), clamped. pan: -1
 *   (left) to 1 (right), 0 the default. pitch: a factor of the sample rate,
 *   0.25 to 4, 1 the default; 2 plays an octave higher and ends in half the time.
 * - length and position: milliseconds of the recording (at pitch 1).
 *
 * Time: every sound runs on one clock of the game's time. The desktop host
 * calls advanceClock after every frame with the time to the next frame; a
 * thread of this class (the audio thread) moves the playing sounds forward
 * and, for each one that reached its end, sends the end-of-sound notice
 * (the native onEndOfSound, which the host queues and hands to the engine
 * on its own thread between frames). advanceClock returns once the audio
 * thread is done, so a sound's notice is handed over before the frame that
 * comes at the end of its length.
 *
 * Output: where javax.sound.sampled has a line for the sound's format, a
 * Clip plays along with that state (started, paused, moved and stopped with
 * it; volume, pan and pitch through the controls it has). Where there is no
 * audio device (no mixer at all: CI machines, containers), the sound is
 * silent and everything else about it is the same.
 */
public final class AudioManagerJniEngine {
    private static final float MIN_PITCH = 0.25f;
    private static final float MAX_PITCH = 4f;
    private static final float MILLIS_PER_SECOND = 1000f;
    // Volumes below this are silence to the gain control, which cannot take
    // minus infinity decibels.
    private static final float QUIETEST_VOLUME = 1e-4f;
    private static final float DECIBELS_PER_DECADE = 20f;

    private static final class Sound {
        AudioFormat format;
        long frames;       // length in sample frames
        double position;   // sample frames from the start
        boolean playing;   // from play until stop or the end, paused or not
        boolean paused;
        boolean looping;
        float volume = 1;
        float pan = 0;
        float pitch = 1;
        Clip clip;         // null: silent

        boolean isLoaded() {
            return format != null;
        }

        boolean isSounding() {
            return playing && !paused;
        }

        int millis(double sampleFrames) {
            return Math.round((float) (sampleFrames * MILLIS_PER_SECOND / format.getSampleRate()));
        }
    }

    private static final Object lock = new Object();
    private static final Map<Integer, Sound> sounds = new HashMap<>();
    private static int nextHandle = 1;

    private static final SynchronousQueue<Float> ticks = new SynchronousQueue<>();
    private static final Semaphore tickDone = new Semaphore(0);
    private static Thread audioThread;

    private AudioManagerJniEngine() {}

    /** The host's end-of-sound notice, registered by the desktop host. */
    private static native void onEndOfSound(int handle);

    public static int onNewAudioJniEngine() {
        synchronized (lock) {
            int handle = nextHandle++;
            sounds.put(handle, new Sound());
            return handle;
        }
    }

    public static boolean onLoadAudioJniEngine(int handle, String name, boolean flag1, boolean flag2) {
        File file = FileJniEngine.find(name);
        if (file == null) return false;
        AudioFormat format;
        long frames;
        Clip clip = null;
        try (AudioInputStream stream = AudioSystem.getAudioInputStream(file)) {
            format = stream.getFormat();
            frames = stream.getFrameLength();
            if (frames < 0 || format.getSampleRate() <= 0) return false;
            clip = openClip(stream);
        } catch (UnsupportedAudioFileException | IOException | RuntimeException unreadable) {
            return false;
        }
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null) {
                if (clip != null) clip.close();
                return false;
            }
            if (sound.clip != null) sound.clip.close();
            sound.format = format;
            sound.frames = frames;
            sound.position = 0;
            sound.playing = false;
            sound.paused = false;
            sound.clip = clip;
            applyControls(sound);
            return true;
        }
    }

    public static boolean onPlayAudioJniEngine(int handle, boolean loop) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null || !sound.isLoaded()) return false;
            sound.playing = true;
            sound.paused = false;
            sound.looping = loop;
            follow(sound);
            return true;
        }
    }

    public static void onPauseAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null || !sound.isSounding()) return;
            sound.paused = true;
            follow(sound);
        }
    }

    public static void onResumeAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null || !sound.paused) return;
            sound.paused = false;
            follow(sound);
        }
    }

    public static void onStopAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null) return;
            sound.playing = false;
            sound.paused = false;
            sound.position = 0;
            follow(sound);
        }
    }

    public static void onResetAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null) return;
            sound.position = 0;
            follow(sound);
        }
    }

    public static void onDestroyAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.remove(handle);
            if (sound != null && sound.clip != null) sound.clip.close();
        }
    }

    public static boolean onIsPlayingAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            return sound != null && sound.isSounding();
        }
    }

    public static boolean onIsPausedAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            return sound != null && sound.paused;
        }
    }

    public static void onSetVolumeAudioJniEngine(int handle, float volume) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null) return;
            sound.volume = clamp(volume, 0, 1);
            applyControls(sound);
        }
    }

    public static void onSetPanAudioJniEngine(int handle, float pan) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null) return;
            sound.pan = clamp(pan, -1, 1);
            applyControls(sound);
        }
    }

    public static void onSetPitchAudioJniEngine(int handle, float pitch) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null) return;
            sound.pitch = clamp(pitch, MIN_PITCH, MAX_PITCH);
            applyControls(sound);
        }
    }

    public static float onGetVolumeAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            return sound == null ? 0 : sound.volume;
        }
    }

    public static float onGetPanAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            return sound == null ? 0 : sound.pan;
        }
    }

    public static float onGetPitchAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            return sound == null ? 0 : sound.pitch;
        }
    }

    public static int onGetLengthAudioJniEngine(int handle) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            return sound == null || !sound.isLoaded() ? 0 : sound.millis(sound.frames);
        }
    }

    public static void onSetPositionAudioJniEngine(int handle, int millis) {
        synchronized (lock) {
            Sound sound = sounds.get(handle);
            if (sound == null || !sound.isLoaded()) return;
            double at = (double) Math.max(0, millis) * sound.format.getSampleRate() / MILLIS_PER_SECOND;
            sound.position = Math.min(at, (double) sound.frames);
            follow(sound);
        }
    }

    /**
     * Moves the clock on by the game's time to the next frame and returns
     * once the audio thread has sent the notices of the sounds that ended.
     */
    public static void advanceClock(float seconds) {
        startAudioThread();
        try {
            ticks.put(Math.max(0f, seconds));
            tickDone.acquire();
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    private static synchronized void startAudioThread() {
        if (audioThread != null) return;
        audioThread = new Thread(AudioManagerJniEngine::runClock, "core_zeq audio");
        audioThread.setDaemon(true);
        audioThread.start();
    }

    private static void runClock() {
        while (true) {
            float seconds;
            try {
                seconds = ticks.take();
            } catch (InterruptedException interrupted) {
                return;
            }
            for (int handle : advance(seconds)) {
                try {
                    onEndOfSound(handle);
                } catch (UnsatisfiedLinkError noHost) {
                    // A host that registered no notice gets none.
                }
            }
            tickDone.release();
        }
    }

    /** The handles of the sounds that reached their end. */
    private static List<Integer> advance(float seconds) {
        List<Integer> ended = new ArrayList<>();
        synchronized (lock) {
            for (Map.Entry<Integer, Sound> entry : sounds.entrySet()) {
                Sound sound = entry.getValue();
                if (!sound.isSounding()) continue;
                sound.position += (double) seconds * sound.format.getSampleRate() * sound.pitch;
                if (sound.position < sound.frames) continue;
                if (sound.looping && sound.frames > 0) {
                    sound.position %= sound.frames;
                    continue;
                }
                sound.playing = false;
                sound.position = 0;
                follow(sound);
                ended.add(entry.getKey());
            }
        }
        ended.sort(null);
        return ended;
    }

    private static Clip openClip(AudioInputStream stream) throws IOException {
        try {
            Clip clip = AudioSystem.getClip();
            clip.open(stream);
            return clip;
        } catch (LineUnavailableException | IllegalArgumentException | SecurityException noDevice) {
            return null;
        }
    }

    /** The clip, when there is one, takes the sound's state. */
    private static void follow(Sound sound) {
        Clip clip = sound.clip;
        if (clip == null) return;
        clip.stop();
        clip.setFramePosition((int) Math.min(sound.position, Integer.MAX_VALUE));
        if (!sound.isSounding()) return;
        if (sound.looping)
            clip.loop(Clip.LOOP_CONTINUOUSLY);
        else
            clip.start();
    }

    private static void applyControls(Sound sound) {
        Clip clip = sound.clip;
        if (clip == null) return;
        float gain = DECIBELS_PER_DECADE * (float) Math.log10(Math.max(sound.volume, QUIETEST_VOLUME));
        setControl(clip, FloatControl.Type.MASTER_GAIN, gain);
        if (!setControl(clip, FloatControl.Type.PAN, sound.pan)) setControl(clip, FloatControl.Type.BALANCE, sound.pan);
        setControl(clip, FloatControl.Type.SAMPLE_RATE, sound.format.getSampleRate() * sound.pitch);
    }

    private static boolean setControl(Clip clip, FloatControl.Type type, float value) {
        if (!clip.isControlSupported(type)) return false;
        FloatControl control = (FloatControl) clip.getControl(type);
        control.setValue(clamp(value, control.getMinimum(), control.getMaximum()));
        return true;
    }

    private static float clamp(float value, float min, float max) {
        // NaN becomes the lowest value rather than poisoning the clock.
        if (!(value >= min)) return min;
        return Math.min(value, max);
    }
}
