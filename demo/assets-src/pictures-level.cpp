#include <cmath>

#include "../seeded-random.h"
#include "art-layout.h"
#include "pictures.h"

namespace demo_art {

namespace {

constexpr float kPi = 3.14159265f;
constexpr std::uint32_t kSpeckleSeed = 5150u;
const COLOUR kShade = rgb(0x000000, 0.28f);

BOX whole(const CANVAS& c) { return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}; }

bool everywhere(float, float) { return true; }

// Small dots of a second colour scattered over the cell, the same for every
// cell of one kind.
void speckle(CANVAS& c, int dots, float radius, const COLOUR& colour, std::uint32_t seed) {
    demo::SEEDED_RANDOM random(kSpeckleSeed + seed);
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    for (int i = 0; i < dots; ++i) {
        const float x = random.between(radius, w - radius), y = random.between(radius, h - radius);
        c.fill({x - radius - 1, y - radius - 1, x + radius + 1, y + radius + 1}, circle(x, y, radius), solid(colour));
    }
}

void drawGrass(CANVAS& c, bool tufts) {
    c.fill(whole(c), everywhere, solid(rgb(0x3f8f3a)));
    speckle(c, 14, 0.9f, rgb(0x57a94a), 1);
    speckle(c, 10, 0.8f, rgb(0x2f7430), 2);
    if (!tufts) return;
    // Three blades a tuft, leaning apart.
    const float tuftXs[] = {8, 22, 15}, tuftYs[] = {12, 9, 25};
    for (int t = 0; t < 3; ++t)
        for (int blade = -1; blade <= 1; ++blade) {
            const float x = tuftXs[t], y = tuftYs[t], lean = 2.5f * static_cast<float>(blade);
            c.fill({x - 5, y - 7, x + 5, y + 1}, convexPolygon({x - 1, y, x + 1, y, x + lean, y - 6}),
                   solid(rgb(0x7cc45e)));
        }
}

void drawPath(CANVAS& c) {
    c.fill(whole(c), everywhere, solid(rgb(0xb89a66)));
    // Flat stones set in the sand.
    const float stones[][3] = {{8, 8, 6}, {23, 7, 5}, {15, 20, 7}, {5, 26, 4}, {27, 24, 5}};
    for (const auto& s : stones) {
        c.fill({s[0] - s[2] - 1, s[1] - s[2] + 0.5f, s[0] + s[2] + 1, s[1] + s[2] + 2},
               ellipse(s[0], s[1] + 1, s[2], s[2] * 0.8f), solid(kShade));
        c.fill({s[0] - s[2] - 1, s[1] - s[2] - 1, s[0] + s[2] + 1, s[1] + s[2] + 1},
               ellipse(s[0], s[1], s[2], s[2] * 0.8f), verticalGradient(s[1] - s[2], rgb(0xd9cfb8), s[1] + s[2], rgb(0x9d927e)));
    }
}

void drawFlowers(CANVAS& c) {
    // Transparent around the flowers: the layer below shows through.
    const float flowers[][2] = {{9, 10}, {23, 15}, {12, 24}};
    const COLOUR petals[] = {rgb(0xffd34d), rgb(0xff7aa8), rgb(0xf4f4ff)};
    for (int i = 0; i < 3; ++i) {
        const float x = flowers[i][0], y = flowers[i][1];
        for (int p = 0; p < 5; ++p) {
            const float a = 2 * kPi * static_cast<float>(p) / 5;
            const float px = x + 3.2f * std::cos(a), py = y + 3.2f * std::sin(a);
            c.fill({px - 3, py - 3, px + 3, py + 3}, circle(px, py, 2.4f), solid(petals[i]));
        }
        c.fill({x - 2, y - 2, x + 2, y + 2}, circle(x, y, 1.6f), solid(rgb(0xc96a10)));
    }
}

void drawWall(CANVAS& c) {
    c.fill(whole(c), everywhere, solid(rgb(0x4a3b4f)));
    // Two courses of bricks a half tile high, the upper one offset by half a brick.
    constexpr float kCourse = 16, kBrick = 16, kMortar = 1.5f;
    for (int course = 0; course < 2; ++course) {
        const float top = kCourse * static_cast<float>(course);
        const float shift = course == 0 ? 0 : kBrick / 2;
        for (int b = -1; b < 3; ++b) {
            const float left = shift + kBrick * static_cast<float>(b);
            const BOX brick{left + kMortar, top + kMortar, left + kBrick - kMortar, top + kCourse - kMortar};
            c.fill(brick, roundedRectangle(brick, 1.5f),
                   verticalGradient(brick.top, rgb(0xa0707a), brick.bottom, rgb(0x7b4f5b)));
            c.fill({brick.left, brick.top, brick.right, brick.top + 1.5f}, everywhere, solid(rgb(0xffffff, 0.18f)));
        }
    }
}

void drawCrate(CANVAS& c) {
    drawGrass(c, false);
    // The crate fills the middle of its cell: its collision box in level.tmx is this box.
    const BOX crate{3, 3, 29, 29};
    c.fill({crate.left + 1, crate.top + 2, crate.right + 1, crate.bottom + 2}, everywhere, solid(kShade));
    c.fill(crate, everywhere, solid(rgb(0x5b3a1c)));
    const BOX inside{crate.left + 2, crate.top + 2, crate.right - 2, crate.bottom - 2};
    c.fill(inside, everywhere, verticalGradient(inside.top, rgb(0xc98d4b), inside.bottom, rgb(0x9c6530)));
    for (float y : {11.0f, 20.0f}) c.fill({inside.left, y, inside.right, y + 1.2f}, everywhere, solid(rgb(0x6d4421)));
    c.fill({inside.left, inside.top, inside.right, inside.bottom},
           convexPolygon({inside.left, inside.top + 2, inside.left + 2, inside.top, inside.right, inside.bottom - 2,
                          inside.right - 2, inside.bottom}),
           solid(rgb(0x7a4d25)));
}

void drawBoulder(CANVAS& c) {
    drawGrass(c, true);
    // A round stone of radius 13 about the cell's centre, as its collision circle in level.tmx.
    constexpr float kCentre = 16, kRadius = 13;
    c.fill({2, 5, 31, 31}, ellipse(kCentre + 1, kCentre + 2, kRadius, kRadius * 0.9f), solid(kShade));
    c.fill({2, 2, 30, 30}, circle(kCentre, kCentre, kRadius),
           verticalGradient(kCentre - kRadius, rgb(0xb9b3c4), kCentre + kRadius, rgb(0x5f5870)));
    c.fill({7, 6, 17, 13}, ellipse(12, 10, 4.5f, 2.6f), solid(rgb(0xffffff, 0.35f)));
    c.fill({16, 17, 25, 24}, ellipse(20, 20, 3.5f, 2.2f), solid(rgb(0x4a4458, 0.5f)));
}

void drawWater(CANVAS& c) {
    c.fill(whole(c), everywhere, verticalGradient(0, rgb(0x2f6fb5), 32, rgb(0x24508f)));
    // Ripples of two whole waves a tile, so that they run on into the next water tile.
    const float w = static_cast<float>(c.width());
    const float waveNumber = 2 * 2 * kPi / w;
    for (float y : {7.0f, 18.0f, 28.0f}) {
        const SHAPE ripple = [y, waveNumber](float x, float py) {
            return std::fabs(py - (y + 1.2f * std::sin(x * waveNumber))) < 0.7f;
        };
        c.fill({0, y - 2, w, y + 2}, ripple, solid(rgb(0x9fd3ff, 0.55f)));
    }
}

}  // namespace

void drawLevelTile(CANVAS& cell, int index) {
    switch (index) {
        case TILE_GRASS: drawGrass(cell, false); break;
        case TILE_GRASS_TUFTS: drawGrass(cell, true); break;
        case TILE_PATH: drawPath(cell); break;
        case TILE_FLOWERS: drawFlowers(cell); break;
        case TILE_WALL: drawWall(cell); break;
        case TILE_CRATE: drawCrate(cell); break;
        case TILE_BOULDER: drawBoulder(cell); break;
        case TILE_WATER: drawWater(cell); break;
        default: break;
    }
}

CANVAS drawLevelTileset() {
    const TILESET& set = kLevelTiles;
    CANVAS picture(set.width(), set.height());
    for (int row = 0; row < set.rows; ++row)
        for (int column = 0; column < set.columns; ++column) {
            CANVAS tile(set.tile, set.tile);
            drawLevelTile(tile, row * set.columns + column);
            // The flowers' transparent ground takes their colours, so their edges filter without a dark fringe.
            tile.bleedEdges();
            const int x = set.margin + column * (set.tile + set.spacing);
            const int y = set.margin + row * (set.tile + set.spacing);
            // The tile's edge repeated one pixel outwards on every side, corners included.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) picture.paste(tile, x + dx, y + dy);
            picture.paste(tile, x, y);
        }
    return picture;
}

void drawTorch(CANVAS& c, int index) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // A niche of dark stone with rounded corners; outside them the GIF is transparent.
    const BOX niche{1, 1, w - 1, h - 1};
    c.fill(niche, roundedRectangle(niche, 9), verticalGradient(0, rgb(0x2a2233), h, rgb(0x171220)));
    const BOX rim{3, 3, w - 3, h - 3};
    c.fill(rim, [rim](float x, float y) {
        return !roundedRectangle({rim.left + 2, rim.top + 2, rim.right - 2, rim.bottom - 2}, 6)(x, y) &&
               roundedRectangle(rim, 8)(x, y);
    }, solid(rgb(0x5a4a66)));
    // Each frame's flame: its height, its lean and how bright its glow is.
    const float heights[kTorchFrames] = {20, 24, 18, 26, 21, 16};
    const float leans[kTorchFrames] = {0, 2.5f, -2, 1, -3, 0.5f};
    const float glows[kTorchFrames] = {0.22f, 0.3f, 0.18f, 0.34f, 0.24f, 0.16f};
    const int frame = index % kTorchFrames;
    const float cx = w / 2, baseY = h * 0.62f;
    c.fill({cx - 20, baseY - 34, cx + 20, baseY + 6}, circle(cx, baseY - 12, 19), solid(rgb(0xffb347, glows[frame])));
    // The holder.
    c.fill({cx - 7, baseY, cx + 7, h - 8}, convexPolygon({cx - 7, baseY, cx + 7, baseY, cx + 3, h - 9, cx - 3, h - 9}),
           solid(rgb(0x6b4a2b)));
    c.fill({cx - 8, baseY - 2, cx + 8, baseY + 2}, everywhere, solid(rgb(0x8c8c96)));
    // The flame: an outer orange drop and an inner yellow one.
    const float top = baseY - heights[frame], tip = cx + leans[frame];
    c.fill({cx - 8, top, cx + 8, baseY},
           convexPolygon({tip, top, cx + 6.5f, baseY - 6, cx + 3, baseY - 1, cx - 3, baseY - 1, cx - 6.5f, baseY - 6}),
           solid(rgb(0xff7a1a)));
    const float innerTop = baseY - heights[frame] * 0.6f;
    const float innerTip = cx + leans[frame] * 0.6f;
    c.fill({cx - 5, innerTop, cx + 5, baseY},
           convexPolygon({innerTip, innerTop, cx + 3.5f, baseY - 4, cx, baseY - 1, cx - 3.5f, baseY - 4}),
           solid(rgb(0xffe66b)));
}

}  // namespace demo_art
