/*
 * Builds byte strings from a seeded std::mt19937, whose sequence the C++ standard fixes, so the
 * same size and seed give the same bytes again. mixedContent draws a block length, lets
 * appendBlock draw the kind and fill it, and repeats until the size is reached. Adding or
 * reordering a draw changes everything after it.
 */
#include "support/mixed-content.h"

#include <algorithm>
#include <random>

namespace test_support {

namespace {

constexpr std::size_t kMinBlock = 4 * 1024;
constexpr std::size_t kMaxBlock = 96 * 1024;
constexpr std::size_t kMaxPattern = 24;

const char* const kWords[] = {"sprite ",   "mesh ", "frame ", "texture ", "scene ",     "animation ", "shader ",
                              "particle ", "tile ", "font ",  "\n",       "alpha=0.5 ", "x=12 y=34 "};

// COUNT is the modulus for the random choice, so a new kind goes before it.
enum class BLOCK { TEXT, PATTERN, ZEROS, RANDOM, COUNT };

void appendBlock(std::string& out, std::size_t size, std::mt19937& random) {
    // Words and patterns may run past this end and are cut by the resize below: 10 bytes of a
    // 7-byte pattern grow to 14, then shrink to 10.
    const std::size_t end = out.size() + size;
    switch (static_cast<BLOCK>(random() % static_cast<unsigned>(BLOCK::COUNT))) {
        case BLOCK::TEXT:
            while (out.size() < end) out += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
            break;
        case BLOCK::PATTERN: {
            std::string pattern(1 + random() % kMaxPattern, '\0');
            for (char& c : pattern) c = static_cast<char>(random());
            while (out.size() < end) out += pattern;
            break;
        }
        case BLOCK::ZEROS: out.append(size, '\0'); break;
        case BLOCK::RANDOM:
        default:
            while (out.size() < end) out += static_cast<char>(random());
            break;
    }
    out.resize(end);
}

}  // namespace

std::string mixedContent(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out;
    // Leaves room for a last block that starts just below `size`.
    out.reserve(size + kMaxBlock);
    while (out.size() < size) appendBlock(out, kMinBlock + random() % (kMaxBlock - kMinBlock), random);
    out.resize(size);
    return out;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    std::generate(out.begin(), out.end(), [&random] { return static_cast<char>(random()); });
    return out;
}

}  // namespace test_support
