// The hero's shadow companion: a copy of the hero sprite, a little smaller,
// that trails behind it, closing a fixed share of the gap every second and
// walking while it moves. Depends on the engine's clones and sprites.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>

namespace demo {

class FOLLOWER {
public:
    // A copy of `leader` in `scene`, just behind it.
    void build(const zeq::SCENE* scene, zeq::RENDERIZABLE& leader);
    // Back beside the leader, standing.
    void reset(const zeq::RENDERIZABLE& leader);
    // `delta` seconds of trailing after the leader.
    void step(const zeq::RENDERIZABLE& leader, float delta);
    // Null until built.
    zeq::RENDERIZABLE* drawable() const { return copy.get(); }

private:
    std::unique_ptr<zeq::RENDERIZABLE> copy;
    zeq::VEC3 behind(const zeq::RENDERIZABLE& leader) const;
};

}  // namespace demo
