// Reads an asset file back into the writer's own description (ASSET), with
// no GL context and no engine state: what a tool needs to tell what a file
// holds, texture references and embedded image headers included, whether or
// not the textures they name exist. Reading a description back and encoding
// it again gives the same stream.
//
// Arrays grow only as their bytes arrive, so a damaged count costs no more
// memory than the stream really holds, and a damaged file fails with a
// message naming the record it broke in. Nothing throws.
// Depends on the asset writer and zlib.
#pragma once

#include <string>

#include "asset-writer/asset-writer.h"

namespace asset_writer {

// Inflates one zlib stream; false when it is damaged or would inflate to
// more than maxSize bytes.
bool inflate(const BYTES& data, std::size_t maxSize, BYTES& out, std::string& error);

// Parses an inflated stream into `asset` (replaced entirely); false with a
// message naming the record that could not be read. Bytes after the last
// frame, which the loader ignores, only set moreAfterLastFrame.
bool decode(const BYTES& stream, ASSET& asset, bool& moreAfterLastFrame, std::string& error);

// Decodes the file at `path`, inflating it only as far as its records go.
bool readFile(const std::string& path, ASSET& asset, bool& moreAfterLastFrame, std::string& error);

}  // namespace asset_writer
