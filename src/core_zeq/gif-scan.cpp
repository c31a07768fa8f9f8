/*
 * Walks the blocks of a GIF held in memory, checking that each one fits in the data and gathering
 * the screen size, the frame count and one disposal flag, without decoding pixels. The entry point
 * resets the caller's layout and reason, then hands them by reference to a temporary walker that
 * fills them in directly. A single read offset moves forward through header, colour table,
 * extensions and images, and the first failure stops the walk with its reason set. The layout then
 * keeps whatever was gathered up to that point.
 */
#include "core_zeq/gif-scan.h"

#include <cstdio>
#include <cstring>

namespace zeq {
namespace gif_scan {

namespace {

constexpr std::size_t kSignatureSize = 6;  // "GIF87a" / "GIF89a"
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kScreenPackedOffset = 4;  // within the screen descriptor
constexpr std::size_t kImageDescriptorSize = 9;  // after its introducer byte
constexpr std::size_t kImagePackedOffset = 8;
constexpr unsigned char kColourTableFlag = 0x80;
constexpr unsigned char kColourTableSizeBits = 0x07;
constexpr std::size_t kBytesPerColour = 3;
constexpr unsigned char kExtension = 0x21;
constexpr unsigned char kImage = 0x2C;
constexpr unsigned char kTrailer = 0x3B;
constexpr unsigned char kGraphicControlLabel = 0xF9;
constexpr std::size_t kGraphicControlSize = 4;  // the only size stb reads the fields of
constexpr unsigned kDisposalShift = 2;
constexpr unsigned kDisposalMask = 0x07;
constexpr unsigned kDisposalRestorePrevious = 3;
constexpr unsigned kMaxLzwCodeSize = 12;  // codes of 12 bits at most
constexpr std::size_t kByteNameCapacity = 48;

// Low byte first: 0x40 0x01 gives 64 + 256 = 320.
unsigned littleEndian16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// Bytes of the colour table a packed field announces (2^(n + 1) colours).
std::size_t colourTableBytes(unsigned char packed) {
    if ((packed & kColourTableFlag) == 0) return 0;
    // A size field of 0 gives 3 << 1 = 6 bytes (2 colours), and 7 gives 3 << 8 = 768 bytes (256
    // colours).
    return kBytesPerColour << ((packed & kColourTableSizeBits) + 1);
}

// Skips a chain of data sub-blocks up to and past its zero-length
// terminator; false when the data ends first.
bool skipSubBlocks(const unsigned char* data, std::size_t size, std::size_t& at) {
    while (at < size) {
        const std::size_t length = data[at++];
        if (length == 0) return true;
        // Comparing with the bytes left, rather than adding to the offset first, keeps `at` from
        // ever passing `size`.
        if (length > size - at) return false;
        at += length;
    }
    return false;
}

class WALK {
public:
    WALK(const unsigned char* data, std::size_t size, GIF_LAYOUT& layout, std::string& reason)
        : data(data), size(size), layout(layout), reason(reason) {}

    bool run() {
        if (!isGif(data, size)) return fail("is not a GIF");
        if (size < kSignatureSize + kScreenDescriptorSize) return fail("ends inside its header");
        const unsigned char* screen = data + kSignatureSize;
        layout.width = littleEndian16(screen);
        layout.height = littleEndian16(screen + 2);
        globalTable = colourTableBytes(screen[kScreenPackedOffset]);
        at = kSignatureSize + kScreenDescriptorSize;
        if (globalTable > size - at) return fail("ends inside its global colour table");
        at += globalTable;
        for (;;) {
            if (at >= size) return fail("ends before its trailer");
            // Kept before the introducer is consumed, so that the error message gives the offset
            // of the offending byte itself.
            const std::size_t blockStart = at;
            const unsigned char introducer = data[at++];
            // Leaves the loop at once, so bytes after the trailer are not examined.
            if (introducer == kTrailer) break;
            if (introducer == kExtension) {
                if (!extension()) return false;
            } else if (introducer == kImage) {
                if (!image()) return false;
            } else {
                char where[kByteNameCapacity];
                std::snprintf(where, sizeof(where), "0x%02X at offset %zu", introducer, blockStart);
                return fail(std::string("has a byte ") + where + " that starts no block");
            }
        }
        if (layout.frames == 0) return fail("holds no frame");
        return true;
    }

private:
    const unsigned char* data;
    std::size_t size;
    GIF_LAYOUT& layout;
    std::string& reason;
    // Never exceeds `size` once the header check has passed; the unsigned `size - at` comparisons
    // rely on that and would wrap otherwise.
    std::size_t at = 0;
    std::size_t globalTable = 0;
    unsigned disposal = 0;  // of the last graphic control block; it stays until the next one

    bool fail(const std::string& why) {
        reason = why;
        return false;
    }

    // `layout.frames` counts completed frames, so the one being read is numbered one higher,
    // starting from 1.
    std::string frameName() const { return "frame " + std::to_string(layout.frames + 1); }

    bool extension() {
        if (at >= size) return fail("ends inside an extension");
        const unsigned char label = data[at++];
        // Only peeks at the block: `at` stays on the length byte, because skipSubBlocks must start
        // there. A flags byte of 0x0C gives (0x0C >> 2) & 7 = 3, restore to previous.
        if (label == kGraphicControlLabel && at + 1 < size && data[at] == kGraphicControlSize)
            disposal = (data[at + 1] >> kDisposalShift) & kDisposalMask;
        if (!skipSubBlocks(data, size, at)) return fail("ends inside an extension");
        return true;
    }

    bool image() {
        if (size - at < kImageDescriptorSize) return fail("ends inside the descriptor of " + frameName());
        const unsigned char* descriptor = data + at;
        const unsigned left = littleEndian16(descriptor);
        const unsigned top = littleEndian16(descriptor + 2);
        const unsigned width = littleEndian16(descriptor + 4);
        const unsigned height = littleEndian16(descriptor + 6);
        // Each sum adds two 16-bit values, so it cannot wrap in a 32-bit unsigned. Touching the
        // edge is allowed: left 10 plus width 20 fits a screen 30 wide.
        if (left + width > layout.width || top + height > layout.height)
            return fail(frameName() + " lies outside the " + std::to_string(layout.width) + " x " +
                        std::to_string(layout.height) + " screen");
        const std::size_t localTable = colourTableBytes(descriptor[kImagePackedOffset]);
        // Either table is enough.
        if (localTable == 0 && globalTable == 0) return fail(frameName() + " has no colour table");
        at += kImageDescriptorSize;
        if (localTable > size - at) return fail("ends inside the colour table of " + frameName());
        at += localTable;
        if (at >= size) return fail("ends before the image data of " + frameName());
        if (data[at++] > kMaxLzwCodeSize) return fail(frameName() + " has an LZW code size above 12");
        if (!skipSubBlocks(data, size, at)) return fail("ends inside the image data of " + frameName());
        // Tested before the increment, so `frames` is still the number of earlier frames: a first
        // frame with this disposal leaves the flag clear, a second one sets it.
        if (layout.frames >= 1 && disposal == kDisposalRestorePrevious) layout.restoresPreviousAfterFirstFrame = true;
        ++layout.frames;
        return true;
    }
};

}  // namespace

bool isGif(const unsigned char* data, std::size_t size) {
    // The size and null tests come first so that memcmp has six bytes to read.
    return size >= kSignatureSize && data != nullptr &&
           (std::memcmp(data, "GIF87a", kSignatureSize) == 0 || std::memcmp(data, "GIF89a", kSignatureSize) == 0);
}

bool scan(const unsigned char* data, std::size_t size, GIF_LAYOUT& layout, std::string& reason) {
    layout = GIF_LAYOUT();
    reason.clear();
    return WALK(data, size, layout, reason).run();
}

}  // namespace gif_scan
}  // namespace zeq
