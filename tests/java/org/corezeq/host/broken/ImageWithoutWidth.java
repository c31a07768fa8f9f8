package org.corezeq.host.broken;

/** Hands out image bytes but has no widthImage field. */
public final class ImageWithoutWidth {
    private static final byte[] PIXELS = new byte[12];
    public static int heightImage = 2;

    private ImageWithoutWidth() {}

    public static byte[] getBytesImage(String name) {
        return PIXELS;
    }
}
