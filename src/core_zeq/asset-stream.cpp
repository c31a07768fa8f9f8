/*
 * Keeps a byte budget beside a C file handle. The constructor measures it once; read and skip
 * refuse a request above it and lower it only after the file call succeeds, while holds tests a
 * count without moving the position. After take, read and skip fail.
 */
#include "core_zeq/asset-stream.h"

namespace util {

ASSET_STREAM::ASSET_STREAM(FILE* file) : file_(file) {
    if (file_ == nullptr) return;
    const long start = std::ftell(file_);
    if (start < 0 || std::fseek(file_, 0, SEEK_END) != 0) return;
    const long end = std::ftell(file_);
    // The budget stays 0 unless the position is restored: from 16 to an end of 100, it is 84.
    if (end >= start && std::fseek(file_, start, SEEK_SET) == 0) remaining_ = static_cast<std::uint64_t>(end - start);
}

bool ASSET_STREAM::read(void* out, std::size_t size) {
    if (file_ == nullptr || size > remaining_) return false;
    if (size == 0) return true;
    if (std::fread(out, 1, size, file_) != size) return false;
    remaining_ -= size;
    return true;
}

bool ASSET_STREAM::skip(std::uint64_t size) {
    if (file_ == nullptr || size > remaining_) return false;
    // The cast is lossless: remaining_ began as a difference of two longs.
    if (std::fseek(file_, static_cast<long>(size), SEEK_CUR) != 0) return false;
    remaining_ -= size;
    return true;
}

bool ASSET_STREAM::holds(std::int64_t count, std::size_t itemSize) const {
    if (count < 0) return false;
    if (itemSize == 0) return true;
    // Divided rather than multiplied, so a huge count cannot overflow.
    return static_cast<std::uint64_t>(count) <= remaining_ / itemSize;
}

FILE* ASSET_STREAM::take() {
    FILE* file = file_;
    file_ = nullptr;
    return file;
}

}  // namespace util
