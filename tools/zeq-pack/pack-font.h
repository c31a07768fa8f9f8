// `zeq-pack font`: an engine font asset from a TrueType file. The engine
// itself bakes the file (MESH_MANAGER::loadTrueTypeFont on a headless GL
// context), and its font asset is written out as it stands: the letter
// record, one indexed quad frame per letter, the font animation, and the
// atlas, embedded (8 bits per channel) with --embed or else as a PNG beside
// OUT. A packed font therefore lays text out exactly as the TrueType file
// does at that height. --chars keeps only some letters; their frames are
// renumbered in character order.
// Depends on the engine, the headless GL context, the asset writer and lodepng.
#pragma once

#include <optional>
#include <string>

#include "asset-writer/asset-writer.h"
#include "letter-range.h"

namespace zeq_pack {

// The command line as given; packFont() checks every value.
struct FONT_OPTIONS {
    std::string out;
    std::string trueType;  // FONT.ttf
    std::string height;    // --height H: letter height in pixels
    std::string chars = kEveryBakedLetter;  // --chars RANGE
    bool embed = false;    // --embed: the atlas goes into the asset
};

struct ATLAS_FILE {
    std::string path;  // beside OUT
    asset_writer::BYTES png;
};

struct FONT_PACK {
    asset_writer::ASSET asset{util::TYPE_MESH_FONT};
    std::optional<ATLAS_FILE> atlas;  // without --embed
};

// Throws PACK_ERROR naming the argument at fault.
FONT_PACK packFont(const FONT_OPTIONS& options);

// "OUT.png": where the atlas of a font written to `out` goes without --embed.
std::string atlasPathBeside(const std::string& out);

}  // namespace zeq_pack
