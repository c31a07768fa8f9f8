package org.corezeq.host.broken;

import java.io.FileDescriptor;

/** A host whose file services all throw, to check the engine survives it. */
public final class ThrowingFileJniEngine {
    public static int widthImage;
    public static int heightImage;
    public static long offset;
    public static long len;

    private ThrowingFileJniEngine() {}

    public static void addPath(String path) {
        throw new IllegalStateException("addPath");
    }

    public static boolean existFileOnAssets(String name) {
        throw new IllegalStateException("existFileOnAssets");
    }

    public static String copyFileFromAsset(String name, String mode) {
        throw new IllegalStateException("copyFileFromAsset");
    }

    public static byte[] getBytesImage(String name) {
        throw new IllegalStateException("getBytesImage");
    }

    public static FileDescriptor openFD(String name) {
        throw new IllegalStateException("openFD");
    }
}
