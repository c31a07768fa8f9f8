// A walk over a GIF's block structure (header, logical screen, colour
// tables, extensions, image descriptors and their LZW sub-blocks, trailer)
// without decoding a pixel, so that a loader knows how many frames a file
// holds and whether every one of them is complete before stb_image
// allocates a canvas per frame. Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zeq {
namespace gif_scan {

struct GIF_LAYOUT {
    unsigned width = 0;  // the logical screen (every frame's canvas)
    unsigned height = 0;
    std::uint64_t frames = 0;
    // stb_image restores a frame disposed "to previous" from a pointer it
    // computes outside its frame buffer; from the second frame on such a
    // disposal makes it read memory it does not own.
    bool restoresPreviousAfterFirstFrame = false;
};

// "GIF87a" or "GIF89a" at the start of the data.
bool isGif(const unsigned char* data, std::size_t size);

// Walks the whole file up to its trailer. False, with `reason` saying what
// is wrong, for a file that ends before its trailer or inside a block, a
// byte that starts no block, a frame outside the logical screen or without
// a colour table, an LZW code size above 12, or no frame at all.
bool scan(const unsigned char* data, std::size_t size, GIF_LAYOUT& layout, std::string& reason);

}  // namespace gif_scan
}  // namespace zeq
