// The engine's own image file, "img uberimg": the 56-byte file header, a
// 20-byte image header and one zlib stream of pixels reduced to 8, 4 or 3
// bits per channel. Pixels are packed row after row, channels in stored
// order, as one continuous bit stream, most significant bit first, padded
// with zero bits to a whole byte only at its end. UBER_IMG reads and writes
// these files and expands packed pixels back to 8 bits per channel (the same
// packing is used by images embedded in asset files).
//
// Failures print "\n%s" with their message on standard output, not to the
// engine log, and return false or null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core_zeq/compression.h"

namespace zeq {

struct HEADER_IMG {
    std::uint32_t width = 0;    // 0 is invalid
    std::uint32_t height = 0;   // 0 is invalid
    std::uint16_t depth = 8;    // bits per channel: 8, 4 or 3
    std::uint16_t channel = 3;  // 4 RGBA; anything else is read as 3 (RGB)
    std::uint32_t sizeCompressed = 0;
    std::uint8_t hasAlpha = 0;
    std::uint8_t padding[3] = {0, 0, 0};
};

static_assert(sizeof(HEADER_IMG) == 20, "HEADER_IMG is a 20-byte file record");
static_assert(offsetof(HEADER_IMG, depth) == 8, "HEADER_IMG layout");
static_assert(offsetof(HEADER_IMG, channel) == 10, "HEADER_IMG layout");
static_assert(offsetof(HEADER_IMG, sizeCompressed) == 12, "HEADER_IMG layout");
static_assert(offsetof(HEADER_IMG, hasAlpha) == 16, "HEADER_IMG layout");

class UBER_IMG {
public:
    static constexpr const char* kTypeFile = "img uberimg";
    static constexpr std::int32_t kVersion = 1;
    static constexpr unsigned short kEmptyDepth = 8;
    static constexpr unsigned short kEmptyChannel = 3;

    unsigned width = 0;
    unsigned height = 0;
    unsigned short depth = kEmptyDepth;
    unsigned short channel = kEmptyChannel;
    // Named apart from hasAlpha(), which a data member of that name would hide.
    bool alpha = false;
    std::unique_ptr<unsigned char[]> image4;  // 8-bit pixels expanded from depth 4
    std::unique_ptr<unsigned char[]> image3;  // 8-bit pixels expanded from depth 3
    MINIZ miniz;                              // its output holds the inflated pixels

    UBER_IMG() = default;
    virtual ~UBER_IMG() = default;

    bool load(const char* fileName);
    // Reads a HEADER_IMG and its data from the stream's current position
    // (the file header already read by the caller); the stream stays open
    // and is left after the data.
    bool loadFromFileOpened(FILE* file);
    // Writes `pixels` (width x height x channel bytes) reduced to `depth`
    // bits into the writable directory.
    bool save(const char* fileName, unsigned char* pixels, unsigned sizePixels, unsigned width, unsigned height,
              unsigned short depth, unsigned short channel, unsigned short channelOut);

    // 8-bit pixels of getChannel() channels, or null when nothing is loaded.
    const unsigned char* getImage() const;
    unsigned getWidth() const { return width; }
    unsigned getHeight() const { return height; }
    unsigned short getDepth() const { return depth; }
    unsigned short getChannel() const { return channel; }
    bool hasAlpha() const { return alpha; }

    // Depth 8 gives `packed` itself, depth 4 and 3 an expansion owned by the
    // object, any other depth null.
    unsigned char* getImage8bitsPerPixel(const unsigned char* packed, unsigned width, unsigned height,
                                         unsigned short depth, unsigned short channel);
    // New 8-bit buffers owned by the object (replacing image4 or image3), or
    // null for a null input, a zero size or a size that cannot be held.
    // "ARGB" is the 4-channel form; channels keep their stored order.
    unsigned char* getDataPixelARGBfrom4Depth(const unsigned char* packed, unsigned width, unsigned height);
    unsigned char* getDataPixelRGBfrom4Depth(const unsigned char* packed, unsigned width, unsigned height);
    unsigned char* getDataPixelARGBfrom3Depth(const unsigned char* packed, unsigned width, unsigned height);
    unsigned char* getDataPixelRGBfrom3Depth(const unsigned char* packed, unsigned width, unsigned height);

    // Close `file` when given, free `buffer` (array new), print the message; false.
    static bool onFail(FILE* file, const char* message);
    static bool onFail(FILE* file, const char* message, unsigned char* buffer);

    void release();

private:
    bool readImage(FILE* file);
};

}  // namespace zeq
