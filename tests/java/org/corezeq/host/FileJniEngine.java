package org.corezeq.host;

import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.IOException;

/** Files packed inside the application, answered from HostRecorder's tables. */
public final class FileJniEngine {
    public static int widthImage;
    public static int heightImage;
    public static long offset;
    public static long len;

    private FileJniEngine() {}

    public static void addPath(String path) {
        HostRecorder.record("addPath", path);
    }

    public static boolean existFileOnAssets(String name) {
        HostRecorder.record("existFileOnAssets", name);
        return HostRecorder.isAsset(name);
    }

    public static String copyFileFromAsset(String name, String mode) {
        HostRecorder.record("copyFileFromAsset", name, mode);
        return HostRecorder.copyOf(name);
    }

    /** The image's bytes, its sizes published in widthImage and heightImage. */
    public static byte[] getBytesImage(String name) {
        HostRecorder.record("getBytesImage", name);
        HostRecorder.Image image = HostRecorder.image(name);
        if (image == null) return null;
        widthImage = image.width;
        heightImage = image.height;
        return image.bytes;
    }

    /** A descriptor on a real file at the region's position, the asset's region published in offset and len. */
    public static FileDescriptor openFD(String name) {
        HostRecorder.record("openFD", name);
        HostRecorder.Region region = HostRecorder.region(name);
        if (region == null) return null;
        try {
            FileInputStream stream = new FileInputStream(region.path);
            HostRecorder.handOver(stream);
            stream.getChannel().position(region.position);
            offset = region.offset;
            len = region.length;
            return stream.getFD();
        } catch (IOException e) {
            return null;
        }
    }
}
