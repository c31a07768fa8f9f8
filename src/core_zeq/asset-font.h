// The letter table of a font asset, read from its font block: the font's
// name and spacing and, per character code, the frame and size of its
// letter. Depends on the asset records and the asset stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core_zeq/asset-records.h"
#include "core_zeq/asset-stream.h"

namespace zeq {

struct LETTER {
    std::unique_ptr<util::DETAIL_LETTER> detail;   // null: the font has no such letter
};

struct INFO_BOUND_FONT {
    std::string fontName;
    std::int16_t spaceXCharacter = 0;
    std::int16_t spaceYCharacter = 0;
    std::uint16_t heightLetter = 0;
    LETTER letter[util::kFontLetterSlots];   // indexed by character code

    // Frees every letter and zeroes the spacing and height.
    void release();
};

// Reads the font block after its DETAIL_MESH into `out`. Returns null on
// success, otherwise the failure's message format, whose one "%s" stands
// for the asset's file name.
const char* readFontBlock(util::ASSET_STREAM& stream, INFO_BOUND_FONT& out);

}  // namespace zeq
