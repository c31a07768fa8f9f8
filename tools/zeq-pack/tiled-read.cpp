/*
 * Inflates a gzip-compressed Tiled file and hands it to the TMX or JSON reader, chosen by name
 * and, failing that, by content.
 */
#include "tiled-read.h"

#include <cstring>

#include "tiled-data.h"
#include "tiled-json.h"
#include "tiled-tmx.h"

namespace zeq_pack {

namespace {

constexpr const char* kGzipSuffix = ".gz";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TILED_MAP readTiledMap(const std::string& path, const std::string& bytes, const TILED_FILES& files) {
    const std::string name = endsWith(path, kGzipSuffix) ? path.substr(0, path.size() - std::strlen(kGzipSuffix)) : path;
    // Compression is judged by the bytes, not the suffix, so an uncompressed file named map.tmx.gz
    // is still read as TMX.
    const std::string plain = isGzip(bytes) ? gunzip(bytes, kMostTiledFileBytes, path) : bytes;
    if (endsWith(name, ".tmx")) return readTmx(path, plain, files);
    if (endsWith(name, ".tmj") || endsWith(name, ".json")) return readTiledJson(path, plain, files);
    // Empty or blank content has no first character and goes to the JSON reader.
    const std::size_t first = plain.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && plain[first] == '<') return readTmx(path, plain, files);
    return readTiledJson(path, plain, files);
}

}  // namespace zeq_pack
