/*
 * Turns a layer's data into tile ids and gives the map readers a few helpers for files and text.
 * decodeLayerData picks the route: CSV is parsed straight into ids, while base64 becomes bytes,
 * passes through zlib when a compression is named, and is then cut into four-byte ids. inflateAll
 * does the decompression for layer data and for gzipped files alike, under an output ceiling set
 * by the caller. The one thing kept between calls is the base64 lookup table, built on first use.
 */
#include "tiled-data.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "pack-error.h"
#include "tiled-checks.h"

namespace zeq_pack {

namespace {

constexpr std::size_t kBytesPerGid = 4;
constexpr int kZlibWindow = MAX_WBITS;
constexpr int kGzipWindow = MAX_WBITS + 16;  // zlib's way of asking for the gzip wrapper
// Output is taken in pieces of this size, so a stream can run past the caller's ceiling by at most
// one piece before it is stopped.
constexpr std::size_t kChunk = 1 << 16;
constexpr unsigned char kGzipMagic0 = 0x1F, kGzipMagic1 = 0x8B;
constexpr int kBase64Bits = 6, kByteBits = 8;
// Cannot clash with a real value, since those run from 0 to 63.
constexpr std::uint8_t kNotBase64 = 0xFF;

// The cast matters because char may be signed, and std::isspace is undefined for negative values
// other than EOF.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Inflates the whole stream; more than `most` bytes out, a damaged stream
// or one cut short fail.
std::string inflateAll(const std::uint8_t* data, std::size_t size, int window, std::size_t most,
                       const std::string& where) {
    z_stream stream{};
    if (inflateInit2(&stream, window) != Z_OK) throw PACK_ERROR(where, "cannot start zlib");
    std::string out;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, UINT32_MAX));
    std::array<char, kChunk> chunk;
    int code = Z_OK;
    // inflate returns Z_OK as long as it makes progress, so the loop ends when the stream is
    // complete, damaged or out of input. The code it ends with is judged after the clean-up.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk.data(), chunk.size() - stream.avail_out);
        // Checked after each piece, not at the end, so a small input that expands enormously is
        // stopped early. inflateEnd has to come before the throw because nothing else frees zlib's
        // state.
        if (out.size() > most) {
            inflateEnd(&stream);
            throw PACK_ERROR(where, "the compressed data inflates past " + std::to_string(most) + " bytes");
        }
    }
    // Z_BUF_ERROR here: the input ended before the stream did.
    const std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    if (code != Z_STREAM_END)
        throw PACK_ERROR(where, message.empty() ? "the compressed data ends early"
                                                : "the compressed data is damaged: " + message);
    return out;
}

std::vector<std::uint32_t> gidsOfBytes(const std::string& bytes, unsigned long long tiles, const std::string& where) {
    // An exact match rules out a partial last id and lets the loop below read four bytes per tile
    // without further bounds checks.
    if (bytes.size() != tiles * kBytesPerGid)
        throw PACK_ERROR(where, "the data holds " + std::to_string(bytes.size()) + " bytes; " +
                                    std::to_string(tiles) + " tiles need " + std::to_string(tiles * kBytesPerGid));
    std::vector<std::uint32_t> gids(tiles);
    for (std::size_t i = 0; i < gids.size(); ++i) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data() + i * kBytesPerGid);
        // The lowest byte comes first, whatever the machine's own byte order: 05 00 00 80 becomes
        // 0x80000005, flag bits kept. Widening to unsigned before the shift keeps a top byte of
        // 0x80 or more from overflowing a signed int.
        gids[i] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    }
    return gids;
}

// Blanks, line breaks included, may stand around values and commas. A comma after the last value
// is accepted, so "1,2," gives two ids, but "1,,2" fails at its second value.
std::vector<std::uint32_t> gidsOfCsv(const std::string& text, unsigned long long tiles, const std::string& where) {
    std::vector<std::uint32_t> gids;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at])) ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        std::uint64_t value = 0;
        const std::size_t start = at;
        // Stopping once the value passes UINT32_MAX keeps it well inside 64 bits however many
        // digits follow.
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && value <= UINT32_MAX)
            value = value * 10 + static_cast<unsigned>(text[at++] - '0');
        if (at == start || value > UINT32_MAX)
            throw PACK_ERROR(where, "CSV value " + std::to_string(gids.size() + 1) + " is not a tile id");
        // A surplus value is reported before it is stored, so a text that is far too long does not
        // grow the list first.
        if (gids.size() == tiles) requireTileCount(tiles + 1, tiles, where);
        gids.push_back(static_cast<std::uint32_t>(value));
        skipBlanks();
        if (at < text.size() && text[at] == ',') {
            ++at;
            skipBlanks();
        } else if (at < text.size()) {
            throw PACK_ERROR(where, "CSV value " + std::to_string(gids.size()) + " is followed by '" +
                                        std::string(1, text[at]) + "', not a comma");
        }
    }
    requireTileCount(gids.size(), tiles, where);
    return gids;
}

std::array<std::uint8_t, 256> base64Table() {
    std::array<std::uint8_t, 256> table;
    table.fill(kNotBase64);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

}  // namespace

std::vector<std::uint8_t> decodeBase64(const std::string& text, const std::string& where) {
    static const std::array<std::uint8_t, 256> table = base64Table();
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (isBlank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::uint8_t value = table[static_cast<unsigned char>(c)];
        if (value == kNotBase64 || padding > 0)
            throw PACK_ERROR(where, "the base64 data holds '" + std::string(1, c) + "'");
        // "TWE=" traced: T (19) and W (22) make 1238 with 12 bits held, giving the byte 1238 >> 4
        // = 77 and leaving 4 bits. E (4) brings the count to 10, giving 97 and leaving 2. Bits
        // already used stay above the held ones and are cut off by the cast to a byte.
        bits = (bits << kBase64Bits) | value;
        held += kBase64Bits;
        if (held >= kByteBits) {
            held -= kByteBits;
            out.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    // Between characters 0, 2, 4 or 6 bits are held. Six at the end means a lone last character,
    // too little for a byte; 2 or 4 are the normal filler and are dropped. Missing padding is
    // accepted, so "TWE" decodes like "TWE=".
    if (padding > 2 || held >= kBase64Bits) throw PACK_ERROR(where, "the base64 data ends inside a byte");
    return out;
}

std::vector<std::uint32_t> decodeLayerData(const std::string& encoding, const std::string& compression,
                                           const std::string& text, unsigned long long tiles,
                                           const std::string& where) {
    if (encoding == "csv") {
        if (!compression.empty()) throw PACK_ERROR(where, "CSV data cannot be compressed ('" + compression + "')");
        return gidsOfCsv(text, tiles, where);
    }
    if (encoding != "base64") throw PACK_ERROR(where, "unknown layer data encoding '" + encoding + "'");
    const std::vector<std::uint8_t> bytes = decodeBase64(text, where);
    if (compression.empty()) return gidsOfBytes(std::string(bytes.begin(), bytes.end()), tiles, where);
    // One byte more than the layer needs tells a stream that is too long.
    const std::size_t most = tiles * kBytesPerGid + 1;
    // For 4 tiles the layer needs 16 bytes and the ceiling is 17: a 17-byte result gets through
    // here and fails the size check in gidsOfBytes, while a longer one is stopped during
    // inflation.
    if (compression == "zlib") return gidsOfBytes(inflateAll(bytes.data(), bytes.size(), kZlibWindow, most, where), tiles, where);
    if (compression == "gzip") return gidsOfBytes(inflateAll(bytes.data(), bytes.size(), kGzipWindow, most, where), tiles, where);
    throw PACK_ERROR(where, "layer data compression '" + compression + "' is not read; save the map with zlib, gzip "
                                                                           "or no compression");
}

bool isGzip(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == kGzipMagic0 &&
           static_cast<unsigned char>(bytes[1]) == kGzipMagic1;
}

std::string gunzip(const std::string& bytes, std::size_t most, const std::string& where) {
    return inflateAll(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), kGzipWindow, most, where);
}

// The path is tidied as text, without asking the file system: "../tiles/grass.tsj" named by
// "maps/level.tmj" gives "tiles/grass.tsj". Absolute names come back unchanged.
std::string besideFile(const std::string& namedBy, const std::string& name) {
    const std::filesystem::path written(name);
    if (written.is_absolute()) return name;
    return (std::filesystem::path(namedBy).parent_path() / written).lexically_normal().string();
}

std::string lineOf(const std::string& name, const std::string& text, std::size_t offset) {
    const std::size_t end = std::min(offset, text.size());
    return name + ":" + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

}  // namespace zeq_pack
