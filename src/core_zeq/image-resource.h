// Description of an image compiled into a host program, handed to the
// texture loaders and the texture view. The record only points at its name
// and pixels; whoever makes it keeps both alive while a loader may read them
// (a host typically passes static arrays). A plain value: copy it freely.
#pragma once

namespace zeq {

struct IMAGE_RESOURCE {
    unsigned width;   // pixels
    unsigned height;  // pixels
    unsigned reserved1;  // stored unchanged, read by nothing in the engine
    // The texture is cached under the base name of this text.
    const char* name;
    // width x height pixels, row after row, each four bytes in memory order
    // red, green, blue, alpha: uploaded to GL unchanged as 8-bit RGBA.
    const unsigned* pixels;
    unsigned reserved2;  // stored unchanged, read by nothing in the engine

    IMAGE_RESOURCE(unsigned width, unsigned height, unsigned reserved1, const char* name, const unsigned* pixels,
                   unsigned reserved2)
        : width(width), height(height), reserved1(reserved1), name(name), pixels(pixels), reserved2(reserved2) {}
};

}  // namespace zeq
