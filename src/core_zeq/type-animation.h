// Play modes shared by frame animations and animated shader variables.
#pragma once

namespace zeq {

enum TYPE_ANIMATION : unsigned char {
    TYPE_ANIMATION_PAUSED = 0,
    TYPE_ANIMATION_FORWARD = 1,
    TYPE_ANIMATION_FORWARD_LOOP = 2,
    TYPE_ANIMATION_BACKWARD = 3,
    TYPE_ANIMATION_BACKWARD_LOOP = 4,
    TYPE_ANIMATION_PING_PONG = 5,
    TYPE_ANIMATION_PING_PONG_LOOP = 6,
};

}  // namespace zeq
