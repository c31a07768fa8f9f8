// Deterministic bytes that compress the way game data does, unevenly: blocks
// of text, of a short repeated pattern, of zeros and of random bytes, in a
// random order. Used where a test or a benchmark needs a realistic mix.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

std::string mixedContent(std::size_t size, unsigned seed);

// Uniformly random bytes: what deflate cannot shrink.
std::string randomBytes(std::size_t size, unsigned seed);

}  // namespace test_support
