/*
 * Reads particle stages one by one onto the caller's list until one fails.
 */
#include "core_zeq/asset-particle.h"

namespace zeq {

const char* readParticleBlock(util::ASSET_STREAM& stream, std::int32_t total, PARTICLE_STAGES& out) {
    constexpr const char* kFailStage = "failed to read stage particle [%s]";
    if (!stream.holds(total, sizeof(util::STAGE_PARTICLE))) return kFailStage;
    for (std::int32_t i = 0; i < total; ++i) {
        // Appended before it is read, so a failed read leaves this stage in `out`.
        out.push_back(std::make_unique<util::STAGE_PARTICLE>());
        if (!stream.read(out.back().get(), sizeof(util::STAGE_PARTICLE))) return kFailStage;
    }
    return nullptr;
}

}  // namespace zeq
