// The play scene's particles, all showing one soft white dot picture and
// drawn glowing (added to what is behind them, fading as they shrink):
// bursts fired where the player touches, from a small pool that re-uses the
// burst fired longest ago, their stage packed into a particle asset; and
// the trail behind the hero, one emitter made from the picture whose stage
// the game shapes and moves, so its particles are born where the hero is
// now and stay where they were born. Depends on the engine's particles.
#pragma once

#include <core_zeq/core_zeq.h>

#include <array>
#include <memory>

namespace demo {

class PARTICLE_BURSTS {
public:
    // The bursts of `scene`, at depth `z` of the 2D world, all hidden.
    void build(const zeq::SCENE* scene, float z);
    void hide();
    // Starts a burst at `at` (2D world).
    void fire(const zeq::VEC2& at);
    // Hides each burst whose stage is over; once a frame.
    void step();

private:
    static constexpr std::size_t kBursts = 3;
    std::array<std::unique_ptr<zeq::PARTICLE>, kBursts> bursts;
    std::size_t next = 0;  // fired longest ago
};

class PARTICLE_TRAIL {
public:
    void build(const zeq::SCENE* scene, float z);
    // No particle alive; the next ones are born at `at`.
    void restart(const zeq::VEC2& at);
    // New particles are born around `at` (2D world) from now on.
    void follow(const zeq::VEC2& at);

private:
    std::unique_ptr<zeq::PARTICLE> emitter;
};

}  // namespace demo
