package org.corezeq.desktop;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.FileDescriptor;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * The desktop's application package: the asset folders. A phone answers
 * from the files packed in the application; here a name is a file when it
 * exists as given (an absolute path, or one relative to the working folder)
 * or inside one of the folders the engine announced through addPath (the
 * --assets folders first, then the folders of files it found), in that order.
 *
 * Files are never copied: copyFileFromAsset answers with the path where the
 * file already is. Images the engine cannot decode itself are decoded with
 * javax.imageio. openFD is not offered (null): every asset is a plain file,
 * which the engine opens itself.
 */
public final class FileJniEngine {
    public static int widthImage;
    public static int heightImage;
    public static long offset;
    public static long len;

    private static final List<File> folders = new ArrayList<>();
    private static final int BYTES_PER_PIXEL = 3;

    private FileJniEngine() {}

    public static synchronized void addPath(String path) {
        if (path == null || path.isEmpty()) return;
        File folder = new File(path);
        if (!folder.isDirectory() || folders.contains(folder)) return;
        folders.add(folder);
    }

    public static boolean existFileOnAssets(String name) {
        return find(name) != null;
    }

    /** The mode is not used: the engine only reads what it asks for. */
    public static String copyFileFromAsset(String name, String mode) {
        File file = find(name);
        return file == null ? null : file.getPath();
    }

    /**
     * RGB rows, top row first (the order the engine's own decoders give),
     * with the size in widthImage and heightImage; null, and both 0, when
     * the file is missing or javax.imageio cannot read it.
     */
    public static byte[] getBytesImage(String name) {
        widthImage = 0;
        heightImage = 0;
        File file = find(name);
        if (file == null) return null;
        BufferedImage image;
        try {
            image = ImageIO.read(file);
        } catch (IOException | RuntimeException broken) {
            return null;
        }
        if (image == null) return null;
        int width = image.getWidth();
        int height = image.getHeight();
        if ((long) width * height * BYTES_PER_PIXEL > Integer.MAX_VALUE) return null;
        byte[] rgb = new byte[width * height * BYTES_PER_PIXEL];
        int[] row = new int[width];
        int at = 0;
        for (int y = 0; y < height; ++y) {
            image.getRGB(0, y, width, 1, row, 0, width);
            for (int argb : row) {
                rgb[at++] = (byte) (argb >> 16);
                rgb[at++] = (byte) (argb >> 8);
                rgb[at++] = (byte) argb;
            }
        }
        widthImage = width;
        heightImage = height;
        return rgb;
    }

    public static FileDescriptor openFD(String name) {
        return null;
    }

    /** The file a name stands for, or null. Used by the audio class too. */
    static synchronized File find(String name) {
        if (name == null || name.isEmpty()) return null;
        File asGiven = new File(name);
        if (asGiven.isFile()) return asGiven;
        // A name that climbs out of its folder is no asset.
        if (asGiven.isAbsolute() || name.equals("..") || name.startsWith("../") || name.contains("/../")
                || name.endsWith("/.."))
            return null;
        for (File folder : folders) {
            File inFolder = new File(folder, name);
            if (inFolder.isFile()) return inFolder;
        }
        return null;
    }
}
