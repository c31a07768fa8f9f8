// `zeq-pack particle`: a particle asset from a stages file (JSON, read by
// pack-particle-stages.h) and the picture every particle shows. The engine
// takes a particle asset's texture from its first frame's first subset and
// its blend from its first animation, so the asset holds the stages, one
// quad frame of the picture's pixel size (the rectangle the particles'
// bounds start from) naming the picture or, with --embed, holding it, and
// one paused animation with the additive blend the engine gives particles
// made from a plain image. OUT must end in "ptl": from any other name the
// engine would load the file as a picture.
// Depends on the asset writer, lodepng and the stages reader.
#pragma once

#include <string>

#include "asset-writer/asset-writer.h"

namespace zeq_pack {

// The command line as given; packParticle() checks every value.
struct PARTICLE_OPTIONS {
    std::string out;
    std::string stages;   // --stages stages.json
    std::string texture;  // --texture spark.png
    bool embed = false;   // --embed: the picture goes into the asset
};

// Throws PACK_ERROR naming the argument at fault.
asset_writer::ASSET packParticle(const PARTICLE_OPTIONS& options);

}  // namespace zeq_pack
