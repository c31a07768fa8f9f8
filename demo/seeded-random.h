// Reproducible randomness for the demo and its art: a fixed 32-bit linear
// congruential sequence, mapped to ranges by plain arithmetic. The standard
// distributions are not used because their results differ between library
// implementations, and a capture must be the same picture everywhere.
// Depends on nothing.
#pragma once

#include <cstdint>

namespace demo {

class SEEDED_RANDOM {
public:
    explicit SEEDED_RANDOM(std::uint32_t seed) : state(seed) {}

    // The next value in 0..1 (1 excluded).
    float unit() {
        // Numerical Recipes' constants; the top 24 bits are the well mixed ones.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float between(float low, float high) { return low + (high - low) * unit(); }

private:
    std::uint32_t state;
};

}  // namespace demo
