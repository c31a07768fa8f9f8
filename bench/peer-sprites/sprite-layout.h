// What the peer benchmark's drawers share: the sprite's colour, N squares
// of one side at whole-pixel places on a surface, the number of pixels they
// cover together, and the count of lit pixels of a picture to hold each
// drawer's frame against it. Depends on GLES2 and a current context
// (litPixels only).
#pragma once

#include <vector>

namespace peer_sprites {

// The one texture every sprite shows: opaque orange, as the engine's solid
// colour texture names it and as RGBA bytes for the others.
constexpr const char* kSpriteColourName = "#FF8000";
constexpr unsigned char kSpriteRgba[4] = {0xFF, 0x80, 0x00, 0xFF};

// A surface and the side of the sprites drawn on it.
struct SCENE_SIZE {
    int width;
    int height;
    int side;
};

// The top-left corner of one sprite, in pixels from the top-left corner of
// the surface (y grows downwards).
struct PLACE {
    int x;
    int y;
};

class SPRITE_LAYOUT {
public:
    SPRITE_LAYOUT(SCENE_SIZE size, int count);

    const SCENE_SIZE size;
    // One-pixel sprites fill the surface row by row, one pixel each, so no
    // two share a pixel while they fit; larger ones fall at scattered places,
    // overlapping, the same every run.
    const std::vector<PLACE> places;
    // Pixels covered by at least one sprite.
    const long coveredPixels;
};

// Pixels of an RGBA picture whose colour is not black: the drawers clear
// to transparent black and the sprite's colour has no black in it.
long litPixels(const std::vector<unsigned char>& rgba);
// The same for the bound framebuffer's width x height region.
long litPixels(int width, int height);

// Whether a drawer's picture covers what the layout covers, allowing for a
// few pixels of difference in how rasterisers treat edges.
bool sameCoverage(long lit, const SPRITE_LAYOUT& layout);

}  // namespace peer_sprites
