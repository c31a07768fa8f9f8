package org.corezeq.host.broken;

/** Hands out image bytes but has no heightImage field. */
public final class ImageWithoutHeight {
    private static final byte[] PIXELS = new byte[12];
    public static int widthImage = 2;

    private ImageWithoutHeight() {}

    public static byte[] getBytesImage(String name) {
        return PIXELS;
    }
}
