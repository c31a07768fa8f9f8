// Blend functions a drawable asks for before it draws. Value 0 is ordinary
// alpha blending; every other value keeps the destination alpha as the
// source factor and names the destination factor.
#pragma once

namespace zeq {

enum BLEND_OPENGLES : unsigned char {
    BLEND_DISABLE = 0,
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRC_COLOR = 3,
    BLEND_INV_SRC_COLOR = 4,
    BLEND_SRC_ALPHA = 5,
    BLEND_INV_SRC_ALPHA = 6,
    BLEND_DEST_ALPHA = 7,
    BLEND_INV_DEST_ALPHA = 8,
    BLEND_DEST_COLOR = 9,
    BLEND_INV_DEST_COLOR = 10,
};

class RENDER_STATE {
public:
    // A value above 10 leaves (GL_DST_ALPHA, GL_ONE) in force.
    void set(BLEND_OPENGLES blend) const;
    // The destination factor's name; "Invalid dst" above 10.
    static const char* getDesc(BLEND_OPENGLES blend);
};

}  // namespace zeq
