// `zeq-pack sprite`: a sprite asset from PNG frames or from the cells of a
// sprite sheet. Each frame is one quad centred on the origin, its pixel
// size (or --size) in world units, wound clockwise as the engine's default
// draw mode shows it, with a collision box as large as the largest frame.
// Frames of different sizes keep their own sizes.
// Depends on the asset writer, lodepng and the animation options.
#pragma once

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"

namespace zeq_pack {

// The command line as given; packSprite() checks every value.
struct SPRITE_OPTIONS {
    std::string out;
    std::vector<std::string> frames;  // --frame, in order
    std::string sheet;                // --sheet, or empty
    std::string grid;                 // --grid CxR, with --sheet
    std::string count;                // --count N: the first N cells; empty: all
    std::vector<std::string> anims;   // --anim
    bool embed = false;               // --embed: the pictures go into the asset
    std::string depth;                // --depth 8, 4 or 3 with --embed; empty: 8
    std::string size;                 // --size WxH; empty: each frame's pixel size
};

// Throws PACK_ERROR naming the argument at fault.
asset_writer::ASSET packSprite(const SPRITE_OPTIONS& options);

}  // namespace zeq_pack
