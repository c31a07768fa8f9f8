// zlib itself, called directly, as the reference the engine's streams are
// checked against.
#pragma once

#include <cstddef>
#include <string>

namespace zlib_reference {

// The inflated stream when it ends within maxSize bytes, else "<zlib error N>".
std::string inflate(const std::string& stream, std::size_t maxSize);
std::string deflate(const std::string& data);

}  // namespace zlib_reference
