/*
 * Builds a GIF in one string: header and palette first, then a control block, an image descriptor
 * and LZW data for each frame, and the trailer last. LZW_WRITER packs the codes into bytes and,
 * once a frame is complete, cuts them into length-prefixed blocks. Each frame needs a fresh
 * writer, because finish does not reset its state.
 */
#include "support/gif-writer.h"

#include <algorithm>
#include <cstdint>

namespace test_support {

namespace {

constexpr unsigned kMinCodeSize = 2;  // four colours
constexpr unsigned kClearCode = 1u << kMinCodeSize;
constexpr unsigned kEndCode = kClearCode + 1;
// Three bits hold the colours 0 to 3, the clear code 4 and the end code 5.
constexpr unsigned kCodeBits = kMinCodeSize + 1;
constexpr std::size_t kMaxSubBlock = 255;
constexpr unsigned char kGlobalTable = 0x80 | 0x10 | (kMinCodeSize - 1);  // present, 2-bit resolution, 4 colours
constexpr unsigned char kPalette[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
constexpr unsigned kDisposalShift = 2;

// Low byte first: 300 becomes 0x2C, 0x01. Bits above the sixteenth are dropped.
void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// LSB-first codes in sub-blocks of at most 255 bytes, then the terminator.
class LZW_WRITER {
public:
    void code(unsigned value) {
        // Clear (4), red (0), clear (4) leave 260 in nine bits: byte 0x04 goes out and one bit, a
        // 1, stays for the next code.
        bits |= static_cast<std::uint32_t>(value) << count;
        count += kCodeBits;
        while (count >= 8) {
            bytes.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    void finish(std::string& out) {
        // The last partial byte goes out with zeros in its unused high bits.
        if (count > 0) bytes.push_back(static_cast<char>(bits & 0xFF));
        for (std::size_t at = 0; at < bytes.size(); at += kMaxSubBlock) {
            const std::size_t length = std::min(kMaxSubBlock, bytes.size() - at);
            out.push_back(static_cast<char>(length));
            out.append(bytes, at, length);
        }
        out.push_back(0);
    }

private:
    std::string bytes;
    std::uint32_t bits = 0;
    unsigned count = 0;
};

}  // namespace

std::string writeGif(unsigned width, unsigned height, const std::vector<GIF_FRAME>& frames) {
    std::string out = "GIF89a";
    put16(out, width);
    put16(out, height);
    out.push_back(static_cast<char>(kGlobalTable));
    out.push_back(0);  // background colour index
    out.push_back(0);  // pixel aspect ratio
    out.append(reinterpret_cast<const char*>(kPalette), sizeof(kPalette));
    for (const GIF_FRAME& frame : frames) {
        // The literal holds no zero byte, so += appends all three; zero bytes need push_back.
        out += "\x21\xF9\x04";
        out.push_back(static_cast<char>((frame.disposal & 7) << kDisposalShift));
        put16(out, frame.delay);
        out.push_back(0);  // transparent index (unused)
        out.push_back(0);
        out.push_back(',');
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.push_back(0);  // no local colour table, not interlaced
        out.push_back(static_cast<char>(kMinCodeSize));
        LZW_WRITER lzw;
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
            // Clearing before each pixel keeps the code width at the three bits the writer
            // assumes.
            lzw.code(kClearCode);
            lzw.code(frame.colour);
        }
        lzw.code(kEndCode);
        lzw.finish(out);
    }
    out.push_back(';');
    return out;
}

}  // namespace test_support
