// Numbers and sizes as the command line writes them, parsed strictly: the
// whole text must be the number, and a failure names the argument it came
// from (PACK_ERROR).
#pragma once

#include <string>
#include <utility>

namespace zeq_pack {

// A whole number from `low` to `high`.
long parseWhole(const std::string& text, long low, long high, const std::string& argument);
// A finite number above 0 (or at 0 when zero is allowed).
float parsePositive(const std::string& text, bool allowZero, const std::string& argument);
// The two texts of "WIDTHxHEIGHT".
std::pair<std::string, std::string> splitDimensions(const std::string& text, const std::string& argument);

}  // namespace zeq_pack
