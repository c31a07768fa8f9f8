// File and size helpers the texture loaders share: whole-file reads through
// the engine's file layer, pixel sizes checked against the GL limit and
// against overflow, the line logged for a refused file, and PNG encoding
// into the writable directory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zeq {
namespace texture_io {

// The whole file at `path` (opened with util::openFile); false for a missing,
// empty or short-read file.
bool readWholeFile(const char* path, std::vector<unsigned char>& out);
// width x height x channels as a byte count; false for a zero side, a side
// above `maxSide` or a product that size_t cannot hold.
bool pixelBytes(unsigned width, unsigned height, unsigned channels, unsigned maxSide, std::size_t* bytes);
// One error line: "texture [<path>] refused: it <reason>".
void logRefusal(const char* path, const std::string& reason);

// 8-bit RGB (channels 3) or RGBA (other values) encoded with lodepng and
// written under `fileName` in the writable directory. On failure `error`
// holds "PNG encoding error  [<lodepng's text>]" or a write failure message.
bool savePng(const char* fileName, const unsigned char* pixels, unsigned channels, unsigned width, unsigned height,
             std::string& error);

// savePng for a caller's buffer, which must cover width x height pixels;
// a failure message goes into `errorMessage` (when given, `capacity` bytes).
bool savePixels(const char* fileName, const std::vector<unsigned char>& pixels, unsigned channels, unsigned width,
                unsigned height, char* errorMessage, std::size_t capacity);

}  // namespace texture_io
}  // namespace zeq
