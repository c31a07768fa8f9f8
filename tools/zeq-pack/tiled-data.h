// The byte-level pieces of a Tiled map: layer data in CSV, base64,
// base64 with zlib or gzip compression; gzip-compressed map files; and the
// line a byte offset of a file lies on and the file a name written in
// another file means, for the readers. Every failure throws
// PACK_ERROR naming `where`.
// Depends on zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeq_pack {

// The gids of a layer of `tiles` tiles as its data element holds them:
// `encoding` "csv" or "base64" ("" for none is refused, since the XML form
// of one <tile> per gid is read by the TMX reader itself), `compression` ""
// (none), "zlib" or "gzip". The count must be exactly `tiles`.
std::vector<std::uint32_t> decodeLayerData(const std::string& encoding, const std::string& compression,
                                           const std::string& text, unsigned long long tiles,
                                           const std::string& where);

// Standard base64, blanks between the characters allowed; anything else
// that is not of the alphabet fails.
std::vector<std::uint8_t> decodeBase64(const std::string& text, const std::string& where);

// Whether `bytes` start as a gzip stream does.
bool isGzip(const std::string& bytes);
// The inflated bytes of a gzip stream, at most `most` of them.
std::string gunzip(const std::string& bytes, std::size_t most, const std::string& where);

// `name` as written in the file `namedBy`: relative names are taken from
// that file's folder.
std::string besideFile(const std::string& namedBy, const std::string& name);

// "name:line" for the byte at `offset` of `text` (lines from 1).
std::string lineOf(const std::string& name, const std::string& text, std::size_t offset);

}  // namespace zeq_pack
