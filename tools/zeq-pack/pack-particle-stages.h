// Reads a stages file: a JSON array with one object per stage, whose keys
// are the stage record's member names (pack-particle-fields.h). A member
// not given keeps the record's default. Every value is held to what the
// engine runs: finite floats that fit a float, no negative time or size, at
// most PARTICLE::kMaxParticles particles, flags that fit a byte, an
// operator the generated shader compiles with. So a file that reads gives
// an asset the engine loads.
// Depends on nlohmann-json, the engine's particle limits and the field table.
#pragma once

#include <string>
#include <vector>

#include "core_zeq/asset-records.h"

namespace zeq_pack {

// Throws PACK_ERROR naming `path`, then "stage N: \"field\": what" (N from
// 0, as the array counts) or the JSON parser's position in the file.
std::vector<util::STAGE_PARTICLE> readStages(const std::string& path);

}  // namespace zeq_pack
