/*
 * Decides the input's kind in two stages: the path must first be a readable regular file, then its
 * lowercased extension is matched, and the content is looked at just when no extension fits. The
 * first match wins, so an asset file named with an image extension is taken for an image.
 */
#include "input-kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "view-error.h"

namespace zeq_view {

namespace {

// What TEXTURE::load decodes: lodepng, the engine's uberimg reader, and
// every format stb_image reads.
const std::set<std::string> kImageExtensions = {"png", "uberimg", "jpg", "jpeg", "bmp", "tga",
                                                "psd", "hdr",     "pic", "pnm",  "ppm", "pgm"};
const std::set<std::string> kFontExtensions = {"ttf", "otf"};
constexpr const char* kGifExtension = "gif";

// The two bytes a zlib stream opens with: compression method 8 (deflate)
// in the low nibble, and the pair read as a big-endian number a multiple of 31.
constexpr unsigned kDeflateMethod = 8;
constexpr unsigned kMethodMask = 0x0F;
constexpr unsigned kHeaderCheckDivisor = 31;
constexpr unsigned kBitsPerByte = 8;

// Gives "png" for "photo.PNG", and an empty string for a path without extension, which matches no
// kind and leaves the decision to the header test.
std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool opensWithZlibHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[2] = {0, 0};
    // A file shorter than two bytes fails the read and is no asset.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    // For the bytes 0x78 0x9C the low nibble is 8 and the pair is 0x789C = 30876 = 31 * 996, so
    // the header is accepted.
    const unsigned pair = (static_cast<unsigned>(header[0]) << kBitsPerByte) | header[1];
    return (header[0] & kMethodMask) == kDeflateMethod && pair % kHeaderCheckDivisor == 0;
}

}  // namespace

INPUT_KIND classifyInput(const std::string& path) {
    std::error_code error;
    // With the error_code overload a missing path does not throw here but reaches the badInput
    // that names it.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) throw badInput(path, "no such file");
    if (!std::filesystem::is_regular_file(status)) throw badInput(path, "not a regular file");
    if (!std::ifstream(path, std::ios::binary)) throw badInput(path, "cannot be read");
    const std::string extension = lowerExtension(path);
    if (extension == kGifExtension) return INPUT_KIND::GIF;
    if (kFontExtensions.count(extension)) return INPUT_KIND::FONT;
    if (kImageExtensions.count(extension)) return INPUT_KIND::IMAGE;
    if (opensWithZlibHeader(path)) return INPUT_KIND::ASSET;
    throw badInput(path, "unknown kind: not an image, GIF, TrueType font or asset file (asset files are deflated)");
}

}  // namespace zeq_view
