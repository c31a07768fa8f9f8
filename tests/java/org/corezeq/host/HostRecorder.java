package org.corezeq.host;

import java.io.FileInputStream;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The tables the host classes answer from, filled by the C++ tests through
 * JNI, and the calls those classes received, in order. Everything is static
 * because the engine reaches the host only through static members.
 */
public final class HostRecorder {
    /** An image getBytesImage hands out, with the sizes it publishes. */
    static final class Image {
        final int width;
        final int height;
        final byte[] bytes;

        Image(int width, int height, byte[] bytes) {
            this.width = width;
            this.height = height;
            this.bytes = bytes;
        }
    }

    /** Where openFD finds an asset: a region of a real file, the descriptor handed over at `position`. */
    static final class Region {
        final String path;
        final long position;
        final long offset;
        final long length;

        Region(String path, long position, long offset, long length) {
            this.path = path;
            this.position = position;
            this.offset = offset;
            this.length = length;
        }
    }

    private static final int FIRST_AUDIO_HANDLE = 1;

    private static final List<String> calls = new ArrayList<>();
    private static final Set<String> assets = new HashSet<>();
    private static final Map<String, String> copies = new HashMap<>();
    private static final Map<String, Image> images = new HashMap<>();
    private static final Map<String, Region> regions = new HashMap<>();
    private static final Map<String, Boolean> booleanAnswers = new HashMap<>();
    // By method and one argument's text (a handle, a path), ahead of booleanAnswers.
    private static final Map<String, Boolean> keyedBooleanAnswers = new HashMap<>();
    private static final Map<String, Float> floatAnswers = new HashMap<>();
    private static final Map<String, Integer> intAnswers = new HashMap<>();
    private static int nextAudioHandle = FIRST_AUDIO_HANDLE;

    // Streams whose descriptors went to native code, kept open as a host keeps
    // an asset's descriptor, so that a test can check native code left them open.
    private static final List<FileInputStream> handedOver = new ArrayList<>();

    private HostRecorder() {}

    public static void reset() {
        calls.clear();
        assets.clear();
        copies.clear();
        images.clear();
        regions.clear();
        booleanAnswers.clear();
        keyedBooleanAnswers.clear();
        floatAnswers.clear();
        intAnswers.clear();
        nextAudioHandle = FIRST_AUDIO_HANDLE;
        FileJniEngine.widthImage = 0;
        FileJniEngine.heightImage = 0;
        FileJniEngine.offset = 0;
        FileJniEngine.len = 0;
        InstanceActivityEngine.run = true;
    }

    public static void setAssetPresent(String name) {
        assets.add(name);
    }

    public static void setAssetCopy(String name, String path) {
        copies.put(name, path);
    }

    public static void setImage(String name, int width, int height, byte[] bytes) {
        images.put(name, new Image(width, height, bytes));
    }

    public static void setAssetDescriptor(String name, String path, long position, long offset, long length) {
        regions.put(name, new Region(path, position, offset, length));
    }

    public static void setBooleanAnswer(String method, boolean answer) {
        booleanAnswers.put(method, answer);
    }

    /** The answer of `method` when its key argument reads `key`, whatever the method-wide answer. */
    public static void setBooleanAnswerFor(String method, String key, boolean answer) {
        keyedBooleanAnswers.put(keyOf(method, key), answer);
    }

    public static void setFloatAnswer(String method, float answer) {
        floatAnswers.put(method, answer);
    }

    public static void setIntAnswer(String method, int answer) {
        intAnswers.put(method, answer);
    }

    public static void setNextAudioHandle(int handle) {
        nextAudioHandle = handle;
    }

    /** Every call since the last reset, as method(arguments), strings quoted. */
    public static String[] recordedCalls() {
        return calls.toArray(new String[0]);
    }

    static void record(String method, Object... arguments) {
        StringBuilder call = new StringBuilder(method).append('(');
        for (int i = 0; i < arguments.length; ++i) {
            if (i > 0) call.append(", ");
            Object argument = arguments[i];
            if (argument instanceof String) call.append('"').append(argument).append('"');
            else call.append(argument);
        }
        calls.add(call.append(')').toString());
    }

    static boolean isAsset(String name) {
        return assets.contains(name);
    }

    static String copyOf(String name) {
        return copies.get(name);
    }

    static Image image(String name) {
        return images.get(name);
    }

    static Region region(String name) {
        return regions.get(name);
    }

    static void handOver(FileInputStream stream) {
        handedOver.add(stream);
    }

    static boolean booleanAnswer(String method) {
        return booleanAnswers.getOrDefault(method, false);
    }

    static boolean booleanAnswer(String method, Object key) {
        Boolean keyed = keyedBooleanAnswers.get(keyOf(method, String.valueOf(key)));
        return keyed != null ? keyed : booleanAnswer(method);
    }

    private static String keyOf(String method, String key) {
        return method + '\n' + key;
    }

    static float floatAnswer(String method) {
        return floatAnswers.getOrDefault(method, 0f);
    }

    static int intAnswer(String method) {
        return intAnswers.getOrDefault(method, 0);
    }

    static int newAudioHandle() {
        return nextAudioHandle++;
    }
}
