/*
 * Turns command-line text into numbers, or throws PACK_ERROR with the argument's name.
 * splitDimensions only cuts at the 'x', so its two halves still need a number parser.
 */
#include "text-values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "pack-error.h"

namespace zeq_pack {

long parseWhole(const std::string& text, long low, long high, const std::string& argument) {
    char* end = nullptr;
    // strtol reports overflow through errno, so a value left by an earlier call would refuse a
    // good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0 || value < low || value > high)
        throw PACK_ERROR(argument, "'" + text + "' is not a whole number from " + std::to_string(low) + " to " +
                                       std::to_string(high));
    return value;
}

float parsePositive(const std::string& text, bool allowZero, const std::string& argument) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // isfinite stops the "inf" and "nan" that strtof accepts as text; nan would pass both
    // comparisons after it.
    if (text.empty() || *end != 0 || !std::isfinite(value) || value < 0 || (value == 0 && !allowZero))
        throw PACK_ERROR(argument, "'" + text + "' is not a number " + (allowZero ? "of 0 or more" : "above 0"));
    return value;
}

std::pair<std::string, std::string> splitDimensions(const std::string& text, const std::string& argument) {
    // The first 'x' splits: "4x2x1" gives "4" and "2x1".
    const std::size_t x = text.find('x');
    if (x == std::string::npos) throw PACK_ERROR(argument, "expected WIDTHxHEIGHT, such as 4x2");
    return {text.substr(0, x), text.substr(x + 1)};
}

}  // namespace zeq_pack
