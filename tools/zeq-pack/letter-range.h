// The letters a packed font keeps, as --chars writes them: ranges FIRST-LAST
// or single codes, separated by commas ("32-126,160-254"). Codes are letter
// slots of a font asset within the characters the engine bakes from a
// TrueType file, 30 to 254.
#pragma once

#include <bitset>
#include <string>

#include "core_zeq/asset-records.h"

namespace zeq_pack {

using LETTER_SET = std::bitset<util::kFontLetterSlots>;

// The range of every character the engine bakes.
extern const std::string kEveryBakedLetter;
// Throws PACK_ERROR naming `argument` for a malformed text, a code outside
// 30-254 or a range whose FIRST is above its LAST.
LETTER_SET parseLetterRange(const std::string& text, const std::string& argument);

}  // namespace zeq_pack
