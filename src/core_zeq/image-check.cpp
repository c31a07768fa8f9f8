#include "core_zeq/image-check.h"

#include <cstring>

#include "core_zeq/gif-scan.h"
#include "core_zeq/pnm-read.h"

namespace zeq {
namespace image_check {

namespace {

constexpr std::uint64_t kRgbaBytes = 4;
// The longest side stb_image takes; a size the checks below work out from a
// longer one could overflow.
constexpr std::int64_t kStbMaxSide = 1 << 24;

// Signatures, as stb_image tests them.
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kPicSignature[] = {'S', 0x80, 0xF6, 0x34};
constexpr const char* kHdrSignatures[] = {"#?RADIANCE\n", "#?RGBE\n"};

// JPEG markers.
constexpr unsigned char kMarkerPrefix = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kHuffmanTables = 0xC4;
constexpr unsigned char kProgressiveFrame = 0xC2;
constexpr unsigned char kFirstRestart = 0xD0;
constexpr unsigned char kLastRestart = 0xD7;
constexpr unsigned char kTemporary = 0x01;
constexpr unsigned kHuffmanLengths = 16;  // counts of codes of 1 to 16 bits
constexpr unsigned kMaxHuffmanCodes = 256;
constexpr unsigned kMaxHuffmanClass = 1;  // 0 DC, 1 AC
constexpr unsigned kMaxHuffmanId = 3;

// BMP.
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpCoreHeaderSize = 12;  // OS/2: 16-bit sides
constexpr std::uint32_t kBmpHeaderSizes[] = {12, 40, 56, 108, 124};
constexpr unsigned kBmpDepths[] = {1, 4, 8, 16, 24, 32};

// TGA.
constexpr std::size_t kTgaHeaderSize = 18;
constexpr unsigned kTgaRleFlag = 8;  // image types 9, 10, 11
constexpr unsigned kTgaRunFlag = 0x80;
constexpr unsigned kTgaCountMask = 0x7F;

// PSD.
constexpr std::size_t kPsdHeaderSize = 26;
constexpr unsigned kPsdMaxPlanes = 4;  // stb reads R, G, B and A, skips the rest
constexpr unsigned kPsdRleNoOp = 128;
constexpr unsigned kPsdRunBase = 257;  // a byte n above 128 repeats the next byte 257 - n times

std::uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool startsWith(const unsigned char* data, std::size_t size, const void* prefix, std::size_t length) {
    return size >= length && std::memcmp(data, prefix, length) == 0;
}

std::string sizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

bool fail(std::string& reason, const std::string& why) {
    reason = why;
    return false;
}

bool shortOfPixels(std::string& reason, std::uint64_t present, std::uint64_t width, std::uint64_t height,
                   std::uint64_t needed) {
    return fail(reason, "holds " + std::to_string(present) + " bytes of pixels where its " + sizeText(width, height) +
                            " header needs " + std::to_string(needed));
}

// A byte missing from a short header reads as 0, as stb reads it.
unsigned byteAt(const unsigned char* data, std::size_t size, std::size_t at) { return at < size ? data[at] : 0; }

bool isJpeg(const unsigned char* data, std::size_t size) {
    std::size_t at = 0;
    if (size == 0 || data[0] != kMarkerPrefix) return false;
    while (at < size && data[at] == kMarkerPrefix) ++at;
    return at < size && data[at] == kStartOfImage;
}

// stb's TGA test: TGA has no signature, so this is what is left after every
// other format.
bool looksLikeTga(const unsigned char* data, std::size_t size) {
    const unsigned colourMapType = byteAt(data, size, 1);
    const unsigned imageType = byteAt(data, size, 2);
    if (colourMapType > 1) return false;
    if (colourMapType == 1) {
        const unsigned entryBits = byteAt(data, size, 7);
        if (imageType != 1 && imageType != 9) return false;
        if (entryBits != 8 && entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32) return false;
    } else if (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11) {
        return false;
    }
    const unsigned width = byteAt(data, size, 12) | (byteAt(data, size, 13) << 8);
    const unsigned height = byteAt(data, size, 14) | (byteAt(data, size, 15) << 8);
    const unsigned bits = byteAt(data, size, 16);
    if (width < 1 || height < 1) return false;
    if (colourMapType == 1 && bits != 8 && bits != 16) return false;
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Huffman tables a JPEG has defined so far, by class (DC, AC) and id.
struct HUFFMAN_TABLES {
    bool defined[kMaxHuffmanClass + 1][kMaxHuffmanId + 1] = {};
};

// The tables a scan's components decode with must have been defined: stb
// keeps its tables in memory it never clears, and one never built has no
// end to its code lengths. A progressive scan of DC coefficients (spectral
// start 0) uses only DC tables, any other progressive scan only AC ones.
bool checkScanTables(const unsigned char* body, std::size_t length, bool progressive, const HUFFMAN_TABLES& tables,
                     std::string& reason) {
    if (length < 1) return true;
    const std::size_t components = body[0];
    if (length < 1 + 2 * components + 1) return true;  // stb refuses the scan header itself
    const unsigned spectralStart = body[1 + 2 * components];
    const bool usesDc = !progressive || spectralStart == 0;
    const bool usesAc = !progressive || spectralStart != 0;
    for (std::size_t i = 0; i < components; ++i) {
        const unsigned dc = body[2 + 2 * i] >> 4;
        const unsigned ac = body[2 + 2 * i] & 0x0F;
        if (dc > kMaxHuffmanId || ac > kMaxHuffmanId) return true;  // refused by stb as well
        if ((usesDc && !tables.defined[0][dc]) || (usesAc && !tables.defined[1][ac]))
            return fail(reason, "has a scan that decodes with a Huffman table no segment before it defines");
    }
    return true;
}

// Every Huffman table a JPEG defines, in front of its frame or between the
// scans of a progressive one: stb builds a table of at most 256 codes and
// writes past it when the sixteen counts add up to more.
bool checkJpeg(const unsigned char* data, std::size_t size, std::string& reason) {
    HUFFMAN_TABLES tables;
    bool progressive = false;
    std::size_t at = 0;
    while (at < size && data[at] == kMarkerPrefix) ++at;
    ++at;  // the start of image
    while (at < size) {
        // stb skips bytes that start no marker between the segments in
        // front of the frame, looking for the next 0xFF.
        if (data[at] != kMarkerPrefix) {
            ++at;
            continue;
        }
        while (at < size && data[at] == kMarkerPrefix) ++at;
        if (at >= size) return true;
        const unsigned char marker = data[at++];
        if (marker == kEndOfImage) return true;
        if ((marker >= kFirstRestart && marker <= kLastRestart) || marker == kTemporary || marker == kStartOfImage)
            continue;
        if (size - at < 2) return true;
        const std::size_t length = be16(data + at);
        if (length < 2) return true;  // stb refuses such a segment itself
        const std::size_t end = at + length;
        if (marker == kHuffmanTables) {
            if (end > size) return fail(reason, "has a Huffman table segment that runs past the end of the file");
            for (std::size_t table = at + 2; table < end;) {
                const unsigned classAndId = data[table];
                if ((classAndId >> 4) > kMaxHuffmanClass || (classAndId & 0x0F) > kMaxHuffmanId)
                    return fail(reason, "has a Huffman table of class " + std::to_string(classAndId >> 4) + " and id " +
                                            std::to_string(classAndId & 0x0F));
                if (end - table < 1 + kHuffmanLengths)
                    return fail(reason, "has a Huffman table cut short by its segment");
                unsigned codes = 0;
                for (unsigned i = 1; i <= kHuffmanLengths; ++i) codes += data[table + i];
                if (codes > kMaxHuffmanCodes)
                    return fail(reason, "has a Huffman table of " + std::to_string(codes) + " codes (at most 256)");
                table += 1 + kHuffmanLengths + codes;
                if (table > end) return fail(reason, "has Huffman table values beyond their segment");
                tables.defined[classAndId >> 4][classAndId & 0x0F] = true;
            }
        }
        if (marker == kProgressiveFrame) progressive = true;
        if (marker == kStartOfScan && end <= size &&
            !checkScanTables(data + at + 2, length - 2, progressive, tables, reason))
            return false;
        at = end;
        if (marker != kStartOfScan) continue;
        // Entropy-coded data up to the next marker: 0xFF 0x00 is a stuffed
        // data byte, 0xFF 0xD0..0xD7 a restart inside the scan.
        while (at + 1 < size) {
            if (data[at] == kMarkerPrefix && data[at + 1] != 0 && data[at + 1] != kMarkerPrefix &&
                (data[at + 1] < kFirstRestart || data[at + 1] > kLastRestart))
                break;
            ++at;
        }
        if (at + 1 >= size) return true;
    }
    return true;
}

bool checkBmp(const unsigned char* data, std::size_t size, IMAGE_FACTS& facts, std::string& reason) {
    if (size < kBmpFileHeaderSize + 4) return fail(reason, "ends inside its BMP header");
    const std::uint32_t headerSize = le32(data + kBmpFileHeaderSize);
    bool known = false;
    for (std::uint32_t s : kBmpHeaderSizes) known = known || s == headerSize;
    if (!known) return fail(reason, "has a BMP header of " + std::to_string(headerSize) + " bytes");
    if (size < kBmpFileHeaderSize + headerSize) return fail(reason, "ends inside its BMP header");
    const unsigned char* info = data + kBmpFileHeaderSize + 4;
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bits = 0;
    if (headerSize == kBmpCoreHeaderSize) {
        width = le16(info);
        height = le16(info + 2);
        bits = le16(info + 6);
    } else {
        width = static_cast<std::int32_t>(le32(info));
        height = static_cast<std::int32_t>(le32(info + 4));
        bits = le16(info + 10);
    }
    // A negative height stores rows top down; stb takes its absolute value
    // as an int, which the most negative int does not have: it is refused
    // with every other side stb cannot take.
    if (height < 0) height = -height;
    if (width <= 0 || height == 0 || width > kStbMaxSide || height > kStbMaxSide)
        return fail(reason, "has a BMP size of " + std::to_string(width) + " x " + std::to_string(height));
    bool depthKnown = false;
    for (unsigned d : kBmpDepths) depthKnown = depthKnown || d == bits;
    if (!depthKnown) return fail(reason, "has " + std::to_string(bits) + " bits per BMP pixel");
    const std::uint64_t offset = le32(data + 10);
    if (offset < kBmpFileHeaderSize + headerSize) return fail(reason, "puts its pixels inside its BMP header");
    // Rows are padded to four bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(height);
    const std::uint64_t present = size > offset ? size - offset : 0;
    if (present < needed) return shortOfPixels(reason, present, width, height, needed);
    facts.width = static_cast<unsigned>(width);
    facts.height = static_cast<unsigned>(height);
    return true;
}

// Run-length packets up to the last pixel: a header byte, then one pixel
// repeated or up to 128 pixels as they are. stb reads no packet past the
// image's last pixel.
bool tgaPacketsCover(const unsigned char* data, std::size_t size, std::size_t at, std::uint64_t pixels,
                     unsigned pixelBytes) {
    while (pixels > 0) {
        if (at >= size) return false;
        const unsigned packet = data[at++];
        std::uint64_t count = (packet & kTgaCountMask) + 1;
        if (count > pixels) count = pixels;
        const std::uint64_t bytes = (packet & kTgaRunFlag) ? pixelBytes : count * pixelBytes;
        if (bytes > size - at) return false;
        at += bytes;
        pixels -= count;
    }
    return true;
}

bool checkTga(const unsigned char* data, std::size_t size, IMAGE_FACTS& facts, std::string& reason) {
    if (size < kTgaHeaderSize) return fail(reason, "ends inside its TGA header");
    const unsigned idLength = data[0];
    const bool indexed = data[1] == 1;
    const bool rle = (data[2] & kTgaRleFlag) != 0;
    const std::uint64_t paletteStart = le16(data + 3);
    const std::uint64_t paletteLength = le16(data + 5);
    const unsigned paletteBits = data[7];
    const unsigned width = le16(data + 12);
    const unsigned height = le16(data + 14);
    const unsigned bits = data[16];
    std::uint64_t at = kTgaHeaderSize + idLength;
    if (indexed) {
        if (paletteLength == 0) return fail(reason, "has a TGA colour map of no entries");
        // stb skips `paletteStart` bytes before the map.
        at += paletteStart + paletteLength * ((paletteBits + 7) / 8);
    }
    if (at > size) return fail(reason, "ends inside its TGA colour map");
    const unsigned pixelBytes = (bits + 7) / 8;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    if (rle) {
        if (!tgaPacketsCover(data, size, static_cast<std::size_t>(at), pixels, pixelBytes))
            return fail(reason, "ends before its run-length packets cover its " + sizeText(width, height) + " pixels");
    } else if (size - at < pixels * pixelBytes) {
        return shortOfPixels(reason, size - at, width, height, pixels * pixelBytes);
    }
    facts.width = width;
    facts.height = height;
    return true;
}

// One channel's PackBits runs, as stb decodes them: false when the data ends
// first or a run passes the channel's last pixel.
bool psdRunsCover(const unsigned char* data, std::size_t size, std::size_t& at, std::uint64_t pixels) {
    std::uint64_t done = 0;
    while (done < pixels) {
        if (at >= size) return false;
        const unsigned run = data[at++];
        if (run == kPsdRleNoOp) continue;
        const std::uint64_t count = run < kPsdRleNoOp ? run + 1 : kPsdRunBase - run;
        const std::uint64_t bytes = run < kPsdRleNoOp ? count : 1;
        if (count > pixels - done || bytes > size - at) return false;
        at += bytes;
        done += count;
    }
    return true;
}

bool checkPsd(const unsigned char* data, std::size_t size, IMAGE_FACTS& facts, std::string& reason) {
    if (size < kPsdHeaderSize) return fail(reason, "ends inside its PSD header");
    if (be16(data + 4) != 1) return fail(reason, "is a PSD of version " + std::to_string(be16(data + 4)));
    const unsigned channels = be16(data + 12);
    const std::uint64_t height = be32(data + 14);
    const std::uint64_t width = be32(data + 18);
    const unsigned depth = be16(data + 22);
    if (channels == 0) return fail(reason, "is a PSD of no channels");
    if (width == 0 || height == 0 || width > kStbMaxSide || height > kStbMaxSide)
        return fail(reason, "has a PSD size of " + sizeText(width, height));
    if (depth != 8 && depth != 16) return fail(reason, "is a PSD of " + std::to_string(depth) + " bits per channel");
    std::size_t at = kPsdHeaderSize;
    const char* sections[] = {"colour mode data", "image resources", "layer and mask data"};
    for (const char* section : sections) {
        if (size - at < 4 || be32(data + at) > size - at - 4)
            return fail(reason, std::string("ends inside its PSD ") + section);
        at += 4 + be32(data + at);
    }
    if (size - at < 2) return fail(reason, "ends before its PSD compression field");
    const unsigned compression = be16(data + at);
    at += 2;
    const std::uint64_t planes = channels < kPsdMaxPlanes ? channels : kPsdMaxPlanes;
    const std::uint64_t pixels = width * height;
    if (compression == 1) {
        const std::uint64_t rowCounts = height * channels * 2;
        if (rowCounts > size - at) return fail(reason, "ends inside its PSD row lengths");
        at += static_cast<std::size_t>(rowCounts);
        for (std::uint64_t plane = 0; plane < planes; ++plane)
            if (!psdRunsCover(data, size, at, pixels))
                return fail(reason,
                            "ends before its run-length data covers its " + sizeText(width, height) + " pixels");
    } else if (compression == 0) {
        const std::uint64_t needed = planes * pixels * (depth / 8);
        if (size - at < needed) return shortOfPixels(reason, size - at, width, height, needed);
    } else {
        return fail(reason, "is a PSD of compression " + std::to_string(compression));
    }
    facts.width = static_cast<unsigned>(width);
    facts.height = static_cast<unsigned>(height);
    return true;
}

bool checkGif(const unsigned char* data, std::size_t size, IMAGE_FACTS& facts, std::string& reason) {
    gif_scan::GIF_LAYOUT layout;
    if (!gif_scan::scan(data, size, layout, reason)) return false;
    facts.width = layout.width;
    facts.height = layout.height;
    return true;
}

bool checkPnm(const unsigned char* data, std::size_t size, IMAGE_FACTS& facts, std::string& reason) {
    pnm_read::PNM_HEADER header;
    if (!pnm_read::readHeader(data, size, header, reason)) return false;
    facts.width = header.width;
    facts.height = header.height;
    facts.widePnm = header.bytesPerSample() == 2;
    return true;
}

}  // namespace

IMAGE_FORMAT formatOf(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0) return IMAGE_FORMAT::UNKNOWN;
    if (startsWith(data, size, kPngSignature, sizeof(kPngSignature))) return IMAGE_FORMAT::PNG;
    if (startsWith(data, size, "BM", 2)) return IMAGE_FORMAT::BMP;
    if (gif_scan::isGif(data, size)) return IMAGE_FORMAT::GIF;
    if (startsWith(data, size, "8BPS", 4)) return IMAGE_FORMAT::PSD;
    if (startsWith(data, size, kPicSignature, sizeof(kPicSignature))) return IMAGE_FORMAT::PIC;
    if (isJpeg(data, size)) return IMAGE_FORMAT::JPEG;
    if (pnm_read::isPnm(data, size)) return IMAGE_FORMAT::PNM;
    for (const char* signature : kHdrSignatures)
        if (startsWith(data, size, signature, std::strlen(signature))) return IMAGE_FORMAT::HDR;
    if (looksLikeTga(data, size)) return IMAGE_FORMAT::TGA;
    return IMAGE_FORMAT::UNKNOWN;
}

bool check(const unsigned char* data, std::size_t size, IMAGE_FACTS& facts, std::string& reason) {
    facts = IMAGE_FACTS();
    reason.clear();
    facts.format = formatOf(data, size);
    switch (facts.format) {
        case IMAGE_FORMAT::JPEG: return checkJpeg(data, size, reason);
        case IMAGE_FORMAT::BMP: return checkBmp(data, size, facts, reason);
        case IMAGE_FORMAT::TGA: return checkTga(data, size, facts, reason);
        case IMAGE_FORMAT::PSD: return checkPsd(data, size, facts, reason);
        case IMAGE_FORMAT::GIF: return checkGif(data, size, facts, reason);
        case IMAGE_FORMAT::PNM: return checkPnm(data, size, facts, reason);
        case IMAGE_FORMAT::HDR: return fail(reason, "is a Radiance HDR image, which 8-bit textures do not load");
        case IMAGE_FORMAT::UNKNOWN: return fail(reason, "is not an image format the engine decodes");
        case IMAGE_FORMAT::PNG:
        case IMAGE_FORMAT::PIC: return true;
    }
    return true;
}

bool fitsBudget(unsigned width, unsigned height, std::uint64_t budgetBytes, unsigned maxSide, std::string& reason) {
    if (width == 0 || height == 0) return fail(reason, "has a size of " + sizeText(width, height));
    if (width > maxSide || height > maxSide)
        return fail(reason,
                    "is " + sizeText(width, height) + ", larger than the GL limit of " + std::to_string(maxSide));
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * kRgbaBytes;
    if (bytes > budgetBytes)
        return fail(reason, "is " + sizeText(width, height) + ", whose " + std::to_string(bytes) +
                                " bytes exceed the pixel budget of " + std::to_string(budgetBytes));
    return true;
}

}  // namespace image_check
}  // namespace zeq
