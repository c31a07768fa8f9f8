// A read-only view of an open asset stream that knows how many bytes are
// left in it, so that every count and size read from the file can be
// checked against what the file could possibly hold before anything is
// allocated for it. Reads are whole: a record that does not fit is not
// read at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace util {

class ASSET_STREAM {
public:
    // Measures the bytes from the current position to the end of `file`;
    // a file that cannot be measured holds nothing.
    explicit ASSET_STREAM(FILE* file);

    // Reads exactly `size` bytes; false (nothing consumed that matters)
    // when fewer remain or the read comes up short.
    bool read(void* out, std::size_t size);
    // Skips exactly `size` bytes; false when fewer remain.
    bool skip(std::uint64_t size);
    // True when `count` (not negative) items of `itemSize` bytes fit in what remains.
    bool holds(std::int64_t count, std::size_t itemSize) const;
    std::uint64_t remaining() const { return remaining_; }

    // The stream, handed over (for log_util::onFailed or fclose); null afterwards.
    FILE* take();
    FILE* file() const { return file_; }

private:
    FILE* file_;
    std::uint64_t remaining_ = 0;
};

}  // namespace util
