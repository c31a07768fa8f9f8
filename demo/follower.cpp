#include "follower.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sprite-looks.h"

namespace demo {

namespace {

constexpr float kSizeOfLeader = 0.8f;
// Where it stands when it has caught up: to the leader's left and a
// little lower, one step behind in depth so the leader covers it.
constexpr float kBehindX = -46;
constexpr float kBehindY = -10;
constexpr float kBehindZ = 1;
constexpr float kCatchUpPerSecond = 3;  // share of the gap closed each second
constexpr float kMoving = 0.5f;          // world units a frame that count as walking

}  // namespace

void FOLLOWER::build(const zeq::SCENE* scene, zeq::RENDERIZABLE& leader) {
    copy.reset(zeq::clone(scene, &leader));
    if (copy == nullptr) {
        std::fprintf(stderr, "zeq-demo: cannot copy the hero for its companion\n");
        return;
    }
    copy->scale = zeq::VEC3(leader.scale.x * kSizeOfLeader, leader.scale.y * kSizeOfLeader, 1);
    reset(leader);
}

zeq::VEC3 FOLLOWER::behind(const zeq::RENDERIZABLE& leader) const {
    return zeq::VEC3(leader.position.x + kBehindX, leader.position.y + kBehindY, leader.position.z + kBehindZ);
}

void FOLLOWER::reset(const zeq::RENDERIZABLE& leader) {
    if (copy == nullptr) return;
    copy->position = behind(leader);
    if (zeq::ANIMATION_MANAGER* animations = copy->getAnimationManager()) play(*animations, "idle");
}

void FOLLOWER::step(const zeq::RENDERIZABLE& leader, float delta) {
    if (copy == nullptr) return;
    const zeq::VEC3 goal = behind(leader);
    const float share = std::min(1.0f, kCatchUpPerSecond * delta);
    const float dx = (goal.x - copy->position.x) * share, dy = (goal.y - copy->position.y) * share;
    copy->position = zeq::VEC3(copy->position.x + dx, copy->position.y + dy, goal.z);
    const bool walking = std::hypot(dx, dy) >= kMoving;
    if (zeq::ANIMATION_MANAGER* animations = copy->getAnimationManager()) play(*animations, walking ? "walk" : "idle");
}

}  // namespace demo
