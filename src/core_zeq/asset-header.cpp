/*
 * Builds the header record in memory, zeroing its arrays before any text goes in.
 */
#include "core_zeq/asset-header.h"

#include <cstring>

namespace util {

namespace {
constexpr const char* kTypeApp = "zeq";
}

HEADER::HEADER(const char* type, std::int32_t fileVersion) : version(fileVersion), magic(kMagic) {
    std::memset(typeApp, 0, sizeof(typeApp));
    std::memset(typeFile, 0, sizeof(typeFile));
    std::memset(reserved, 0, sizeof(reserved));
    // The 15-byte limit leaves the last zeroed byte as terminator.
    std::strncpy(typeApp, kTypeApp, kTypeSize - 1);
    if (type != nullptr) std::strncpy(typeFile, type, kTypeSize - 1);
}

}  // namespace util
