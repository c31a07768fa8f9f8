/*
 * Reads whole files into memory, tests pixel dimensions, logs refused textures and encodes pixels
 * as PNG. No state is kept between calls: a function answers with its return value and its output
 * arguments. savePixels() is the checked way into savePng(), using pixelBytes() to prove that the
 * vector covers the image before lodepng walks it. savePng() itself gets a bare pointer and leaves
 * that proof to its caller.
 */
#include "core_zeq/texture-io.h"

#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"

namespace zeq {
namespace texture_io {

namespace {
constexpr unsigned kRgbChannels = 3;
constexpr unsigned kRgbaChannels = 4;
constexpr unsigned kBitsPerChannel = 8;
}  // namespace

bool readWholeFile(const char* path, std::vector<unsigned char>& out) {
    out.clear();
    if (path == nullptr) return false;
    FILE* file = util::openFile(path, "rb");
    if (file == nullptr) return false;
    unsigned long size = 0;
    bool ok = util::getSizeFile(file, &size);
    if (ok) {
        out.resize(size);
        // With an element size of 1, fread returns the number of bytes read, so a short read shows
        // up as a mismatch and the partial content is dropped below.
        ok = std::fread(out.data(), 1, size, file) == size;
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

bool pixelBytes(unsigned width, unsigned height, unsigned channels, unsigned maxSide, std::size_t* bytes) {
    if (width == 0 || height == 0 || channels == 0 || width > maxSide || height > maxSide) return false;
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    // Dividing the limit keeps the test itself from overflowing. With a 32-bit size_t, 65536 x
    // 65536 is refused because 65536 > 4294967295 / 65536 = 65535. The zero checks above keep both
    // divisors nonzero.
    if (width > limit / height) return false;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    if (pixels > limit / channels) return false;
    if (bytes) *bytes = pixels * channels;
    return true;
}

void logRefusal(const char* path, const std::string& reason) {
    log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "texture [%s] refused: it %s", path ? path : "",
                      reason.c_str());
}

bool savePng(const char* fileName, const unsigned char* pixels, unsigned channels, unsigned width, unsigned height,
             std::string& error) {
    error.clear();
    if (fileName == nullptr || pixels == nullptr) {
        error = "PNG encoding error  [no file name or no pixels]";
        return false;
    }
    const LodePNGColorType type = channels == kRgbChannels ? LCT_RGB : LCT_RGBA;
    unsigned char* png = nullptr;
    size_t size = 0;
    const unsigned code = lodepng_encode_memory(&png, &size, pixels, width, height, type, kBitsPerChannel);
    if (code != 0) {
        std::free(png);
        error = std::string("PNG encoding error  [") + lodepng_error_text(code) + "]";
        return false;
    }
    // Names may come from asset contents: the file layer keeps every write
    // inside the writable directory and refuses "..".
    const bool written = util::saveToFileBinary(fileName, png, size, nullptr, 0, nullptr);
    std::free(png);
    if (!written) error = std::string("PNG write error  [") + fileName + "]";
    return written;
}

bool savePixels(const char* fileName, const std::vector<unsigned char>& pixels, unsigned channels, unsigned width,
                unsigned height, char* errorMessage, std::size_t capacity) {
    // Follows savePng()'s channel rule, so the size checked is the size lodepng reads: channels 1
    // counts as 4, and a 2 x 2 image then needs 16 bytes.
    const unsigned stored = channels == kRgbChannels ? kRgbChannels : kRgbaChannels;
    std::size_t needed = 0;
    std::string error;
    // lodepng reads width x height pixels whatever the vector holds.
    if (!pixelBytes(width, height, stored, std::numeric_limits<unsigned>::max(), &needed) || pixels.size() < needed)
        error = "PNG encoding error  [pixels do not cover the image]";
    else
        savePng(fileName, pixels.data(), stored, width, height, error);
    // savePng()'s result is not needed: it clears the text first and fills it on each failure, so
    // empty means written.
    if (error.empty()) return true;
    if (errorMessage && capacity > 0) std::snprintf(errorMessage, capacity, "%s", error.c_str());
    return false;
}

}  // namespace texture_io
}  // namespace zeq
