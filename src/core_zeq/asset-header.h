// The 56-byte record that opens every binary file of the engine (assets and
// uber images): who wrote it, what kind of file it is, its format version
// and a magic number. Plain data, read and written whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace util {

struct HEADER {
    static constexpr std::uint32_t kMagic = 0x010203FF;  // bytes FF 03 02 01 on disk
    static constexpr std::int32_t kCurrentVersion = 5;
    static constexpr std::size_t kTypeSize = 16;

    char typeApp[kTypeSize];
    char typeFile[kTypeSize];
    std::int32_t version;
    std::uint32_t magic;
    std::uint32_t reserved[4];

    // typeApp "zeq"; typeFile truncated to 15 characters so that it stays
    // zero-terminated; null typeFile leaves it empty; reserved all zero.
    explicit HEADER(const char* typeFile = nullptr, std::int32_t version = kCurrentVersion);
};

static_assert(sizeof(HEADER) == 56, "HEADER is a 56-byte file record");
static_assert(offsetof(HEADER, typeApp) == 0, "HEADER layout");
static_assert(offsetof(HEADER, typeFile) == 16, "HEADER layout");
static_assert(offsetof(HEADER, version) == 32, "HEADER layout");
static_assert(offsetof(HEADER, magic) == 36, "HEADER layout");
static_assert(offsetof(HEADER, reserved) == 40, "HEADER layout");

}  // namespace util
