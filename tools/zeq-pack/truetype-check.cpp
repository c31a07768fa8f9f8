#include "truetype-check.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "pack-error.h"

namespace zeq_pack {

namespace {

// Offsets and sizes of the sfnt layout.
constexpr std::size_t kTableCountAt = 4;
constexpr std::size_t kDirectoryAt = 12;
constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kRecordOffsetAt = 8;
constexpr std::size_t kRecordLengthAt = 12;
constexpr std::size_t kCollectionFirstFontAt = 12;
constexpr std::uint32_t kTrueType1 = 0x00010000;
constexpr std::uint32_t kTrueTypeApple = 0x74727565;   // "true"
constexpr std::uint32_t kOpenType = 0x4F54544F;        // "OTTO"
constexpr std::uint32_t kCollection = 0x74746366;      // "ttcf"

class BIG_ENDIAN_BYTES {
public:
    BIG_ENDIAN_BYTES(std::vector<std::uint8_t> bytes, const std::string& argument)
        : bytes_(std::move(bytes)), argument_(argument) {}

    std::size_t size() const { return bytes_.size(); }

    std::uint32_t u32(std::size_t at) const {
        need(at, 4);
        return static_cast<std::uint32_t>(bytes_[at]) << 24 | static_cast<std::uint32_t>(bytes_[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes_[at + 2]) << 8 | bytes_[at + 3];
    }
    std::uint16_t u16(std::size_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }

private:
    void need(std::size_t at, std::size_t count) const {
        if (at > bytes_.size() || count > bytes_.size() - at)
            throw PACK_ERROR(argument_, "the TrueType file is cut short");
    }

    std::vector<std::uint8_t> bytes_;
    std::string argument_;
};

bool isFontTag(std::uint32_t tag) { return tag == kTrueType1 || tag == kTrueTypeApple || tag == kOpenType; }

}  // namespace

void requireWholeTables(const std::string& path, const std::string& argument) {
    std::ifstream in(path, std::ios::binary);
    const BIG_ENDIAN_BYTES file(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), argument);
    if (!in.good() && !in.eof()) throw PACK_ERROR(argument, "cannot read it");
    std::size_t font = 0;
    if (file.size() >= 4 && file.u32(0) == kCollection) font = file.u32(kCollectionFirstFontAt);
    if (file.size() < 4 || !isFontTag(file.u32(font))) throw PACK_ERROR(argument, "not a TrueType font");
    const std::uint16_t tables = file.u16(font + kTableCountAt);
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t record = font + kDirectoryAt + t * kRecordSize;
        const std::uint64_t offset = file.u32(record + kRecordOffsetAt);
        const std::uint64_t length = file.u32(record + kRecordLengthAt);
        if (offset + length > file.size()) throw PACK_ERROR(argument, "the TrueType file is cut short");
    }
}

}  // namespace zeq_pack
