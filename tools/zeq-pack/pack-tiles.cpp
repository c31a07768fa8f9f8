/*
 * Checks the tileset folder, reads the map file and hands its bytes to readTiledMap(), then
 * convertTiledMap() builds the result. Both reach other files through callbacks given here, so the
 * search rules and the errors for files not found stay in one place: locate() picks a path and the
 * callback refuses it if no file is there.
 */
#include "pack-tiles.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "input-file.h"
#include "pack-error.h"
#include "tiled-data.h"
#include "tiled-picture.h"
#include "tiled-read.h"

namespace zeq_pack {

namespace {

constexpr const char* kGzipSuffix = ".gz";

// An empty file gives an empty string: the failed insertion marks `bytes`, not `in`. A file that
// does not open fails `in` without reaching its end, and throws.
std::string readBytes(const std::string& path, const std::string& where) {
    requireReadableFile(path, where);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) throw PACK_ERROR(where, "cannot read it");
    return bytes.str();
}

// The error_code form answers false for a missing or unreachable path instead of throwing.
bool isFile(const std::string& path) {
    std::error_code code;
    return std::filesystem::is_regular_file(path, code);
}

// Where a file named in the map is: beside the file that names it (already
// in `beside`), else in the tileset folder as written or by file name; each
// also gzip-compressed, as packagers compress the files of examples.
std::string locate(const std::string& beside, const std::string& name, const std::string& folder) {
    // For "sets/a.tsx" named by a map in maps/ and folder T, the order is maps/sets/a.tsx,
    // T/sets/a.tsx, T/a.tsx.
    std::vector<std::string> candidates{beside};
    if (!folder.empty()) {
        const std::filesystem::path dir(folder);
        candidates.push_back((dir / name).string());
        candidates.push_back((dir / std::filesystem::path(name).filename()).string());
    }
    // Plain names all go before compressed ones, so a plain file in the folder wins over a .gz
    // beside the map.
    for (const std::string& candidate : candidates)
        if (isFile(candidate)) return candidate;
    for (const std::string& candidate : candidates)
        if (isFile(candidate + kGzipSuffix)) return candidate + kGzipSuffix;
    // Nothing was found; callers test the path again and throw with the places searched.
    return beside;
}

std::string lookedIn(const std::string& beside, const std::string& folder) {
    return "looked for " + beside + (folder.empty() ? "" : " and in " + folder);
}

}  // namespace

TILED_IMPORT packTiles(const TILES_OPTIONS& options) {
    if (!options.tilesetDir.empty()) {
        std::error_code code;
        if (!std::filesystem::is_directory(options.tilesetDir, code))
            throw PACK_ERROR(named("--tileset-dir", options.tilesetDir), "no such folder");
    }
    const std::string bytes = readBytes(options.map, options.map);
    const TILED_FILES files = [&options](const std::string& name, const std::string& namedBy, const std::string& where) {
        const std::string beside = besideFile(namedBy, name);
        const std::string path = locate(beside, name, options.tilesetDir);
        if (!isFile(path)) throw PACK_ERROR(where, "no such tileset file (" + lookedIn(beside, options.tilesetDir) + ")");
        std::string content = readBytes(path, where);
        // Compression is told from the content, not the suffix, and the unpacked size is capped.
        if (isGzip(content)) content = gunzip(content, kMostTiledFileBytes, path);
        return TILED_SOURCE{path, std::move(content)};
    };
    const TILED_MAP map = readTiledMap(options.map, bytes, files);
    // Sizes by located path, so a picture used by several images is measured once. The callback
    // holds a reference, so this must outlive the conversion.
    std::map<std::string, PICTURE_SIZE> known;
    const TILED_PICTURES pictures = [&options, &known](const TILED_IMAGE& image) {
        const std::string path = locate(image.path, image.path, options.tilesetDir);
        const auto found = known.find(path);
        if (found != known.end()) return found->second;
        if (!isFile(path)) throw PACK_ERROR(image.where, "no such picture (" + lookedIn(image.path, options.tilesetDir) + ")");
        const PICTURE_SIZE size = measurePicture(path, image.where);
        known.emplace(path, size);
        return size;
    };
    return convertTiledMap(map, pictures);
}

}  // namespace zeq_pack
