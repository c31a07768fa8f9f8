#include "core_zeq/asset-font.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zeq {

void INFO_BOUND_FONT::release() {
    for (LETTER& slot : letter) slot.detail.reset();
    spaceXCharacter = 0;
    spaceYCharacter = 0;
    heightLetter = 0;
}

const char* readFontBlock(util::ASSET_STREAM& stream, INFO_BOUND_FONT& out) {
    util::DETAIL_HEADER_FONT header;
    if (!stream.read(&header, sizeof(header))) return "failed to load DETAIL_HEADER_FONT [%s]";
    if (!stream.holds(header.lenName, 1)) return "failed to load font's name [%s]";
    std::vector<char> name(header.lenName);
    if (!stream.read(name.data(), name.size())) return "failed to load font's name [%s]";
    // Up to the first zero; a name missing its terminator keeps all its bytes.
    out.fontName.assign(name.begin(), std::find(name.begin(), name.end(), '\0'));
    out.spaceXCharacter = header.spaceXCharacter;
    out.spaceYCharacter = header.spaceYCharacter;
    out.heightLetter = header.heightLetter;
    if (!stream.holds(header.totalLetter, sizeof(util::DETAIL_LETTER))) return "failed to load DETAIL_LETTER [%s]";
    for (unsigned i = 0; i < header.totalLetter; ++i) {
        util::DETAIL_LETTER letter;
        if (!stream.read(&letter, sizeof(letter))) return "failed to load DETAIL_LETTER [%s]";
        if (letter.indexFrame >= header.totalLetter) return "failed to load DETAIL_LETTER!! frame out of bound [%s]";
        // Code 255 has no slot: such a letter cannot be drawn and is dropped.
        if (letter.letter >= util::kFontLetterSlots) continue;
        // A later record for the same code replaces the earlier one.
        out.letter[letter.letter].detail = std::make_unique<util::DETAIL_LETTER>(letter);
    }
    return nullptr;
}

}  // namespace zeq
