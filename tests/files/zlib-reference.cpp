/*
 * One-shot zlib calls over whole strings: each function allocates its output up front, lets zlib
 * fill it, and on success trims it to the length reported.
 */
#include "files/zlib-reference.h"

#include <zlib.h>

namespace zlib_reference {

std::string inflate(const std::string& stream, std::size_t maxSize) {
    std::string out(maxSize + 1, '\0');
    // Passed in as the room available, and overwritten with the bytes produced.
    uLongf size = out.size();
    const int status = uncompress(reinterpret_cast<Bytef*>(&out[0]), &size,
                                  reinterpret_cast<const Bytef*>(stream.data()), stream.size());
    if (status != Z_OK) return "<zlib error " + std::to_string(status) + ">";
    out.resize(size);
    return out;
}

std::string deflate(const std::string& data) {
    std::string out(compressBound(data.size()), '\0');
    uLongf size = out.size();
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
    out.resize(size);
    return out;
}

}  // namespace zlib_reference
