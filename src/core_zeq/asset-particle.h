// The stages of a particle-system asset, read from its particle block.
// Depends on the asset records and the asset stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core_zeq/asset-records.h"
#include "core_zeq/asset-stream.h"

namespace zeq {

// In file order.
using PARTICLE_STAGES = std::vector<std::unique_ptr<util::STAGE_PARTICLE>>;

// Appends `total` stages read from `stream`, each starting from the default
// stage. Returns null on success, otherwise the failure's message format,
// whose one "%s" stands for the asset's file name.
const char* readParticleBlock(util::ASSET_STREAM& stream, std::int32_t total, PARTICLE_STAGES& out);

}  // namespace zeq
