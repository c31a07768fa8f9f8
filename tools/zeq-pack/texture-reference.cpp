#include "texture-reference.h"

#include <algorithm>
#include <filesystem>

#include "core_zeq/asset-records.h"
#include "pack-error.h"

namespace zeq_pack {

namespace {

// Room for the text; the field keeps a terminating zero.
constexpr std::size_t kMostReferenceLength = util::kSubsetTextureSize - 1;
// The engine reads the text after the first '#' as a mark ("#u" embedded,
// "#M" a colour), so no name of ours may hold one.
constexpr char kMark = '#';
constexpr char kMarkStandIn = '_';

}  // namespace

std::string fileReference(const std::string& path, const std::string& argument) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.find(kMark) != std::string::npos)
        throw PACK_ERROR(argument, "a texture file name with '#' would be read as a mark; rename the file");
    if (name == util::kTextureNone) throw PACK_ERROR(argument, "a texture named 'default' means no texture");
    if (name.size() > kMostReferenceLength)
        throw PACK_ERROR(argument, "the file name has " + std::to_string(name.size()) +
                                       " characters; a texture name holds at most " +
                                       std::to_string(kMostReferenceLength));
    return name;
}

std::string embeddedReference(const std::string& out, std::size_t index) {
    const std::string suffix = ":" + std::to_string(index) + util::kTextureEmbeddedMark;
    std::string name = std::filesystem::path(out).filename().string();
    std::replace(name.begin(), name.end(), kMark, kMarkStandIn);
    name.resize(std::min(name.size(), kMostReferenceLength - suffix.size()));
    return name + suffix;
}

}  // namespace zeq_pack
