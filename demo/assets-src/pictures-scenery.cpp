/*
 * Paints the night sky and the crystal's striped texture entirely in code. The sky is laid down
 * back to front, gradient, stars, moon, then two ranges of hills, so the hills cover whatever
 * falls behind them. Each shape goes to the canvas as a box that encloses it, a test for points
 * inside it and a paint. Stars and hills come from fixed seeds, and the order of the random draws
 * is part of the picture: one draw more or less moves every later star.
 */
#include <cmath>

#include "../seeded-random.h"
#include "art-layout.h"
#include "pictures.h"

namespace demo_art {

namespace {

constexpr float kPi = 3.14159265f;
constexpr std::uint32_t kStarSeed = 20240611u;
constexpr std::uint32_t kRidgeSeed = 77u;
constexpr int kStars = 170;
constexpr int kGlintingStars = 9;

// A range of hills: the sum of a few seeded sines around `base`.
float ridgeHeight(float x, float base, float amplitude, std::uint32_t seed) {
    // Seeding afresh on every call gives every x the same four phases, so neighbouring columns
    // join into one skyline.
    demo::SEEDED_RANDOM random(seed);
    float y = base;
    for (int wave = 1; wave <= 4; ++wave) {
        const float phase = random.between(0, 2 * kPi);
        // The waves have heights of 1, 1/2, 1/3 and 1/4 of the amplitude, so y strays at most
        // about 2.083 amplitudes from `base`.
        y += amplitude / static_cast<float>(wave) * std::sin(x * 0.006f * static_cast<float>(wave * wave) + phase);
    }
    return y;
}

void drawRidge(CANVAS& canvas, float base, float amplitude, std::uint32_t seed, const COLOUR& top,
               const COLOUR& bottom) {
    const float h = static_cast<float>(canvas.height());
    // The 2.1 amplitudes above `base` just clear the highest possible peak. A smaller factor could
    // cut crests off flat.
    canvas.fill({0, base - amplitude * 2.1f, static_cast<float>(canvas.width()), h},
                [=](float x, float y) { return y >= ridgeHeight(x, base, amplitude, seed); },
                verticalGradient(base - amplitude, top, h, bottom));
}

void drawStar(CANVAS& canvas, float x, float y, float radius, float brightness, bool glints) {
    const COLOUR colour = rgb(0xfff8e8, brightness);
    canvas.fill({x - radius * 3, y - radius * 3, x + radius * 3, y + radius * 3}, circle(x, y, radius * 2.2f),
                solid(rgb(0xbfc8ff, brightness * 0.15f)));
    canvas.fill({x - radius, y - radius, x + radius, y + radius}, circle(x, y, radius), solid(colour));
    if (!glints) return;
    const float arm = radius * 6;
    // The arms are at most 0.46 pixels thick each way for the sky's largest radius of 1.3, well
    // inside the box's one pixel.
    canvas.fill({x - arm, y - 1, x + arm, y + 1}, ellipse(x, y, arm, radius * 0.35f), solid(colour));
    canvas.fill({x - 1, y - arm, x + 1, y + arm}, ellipse(x, y, radius * 0.35f, arm), solid(colour));
}

void drawMoon(CANVAS& canvas, float x, float y, float radius) {
    // A halo of many faint rings, fine enough not to show steps.
    constexpr int kHaloRings = 40;
    // The discs shrink from 3 radii to 1.05. A point near the moon lies under all forty and one at
    // the outer rim under a single one, so the glow builds up inwards.
    for (int ring = kHaloRings; ring >= 1; --ring) {
        const float r = radius * (1 + 2.0f * static_cast<float>(ring) / kHaloRings);
        canvas.fill({x - r, y - r, x + r, y + r}, circle(x, y, r), solid(rgb(0xffe9b0, 0.006f)));
    }
    canvas.fill({x - radius, y - radius, x + radius, y + radius}, circle(x, y, radius),
                verticalGradient(y - radius, rgb(0xfff7dc), y + radius, rgb(0xf1d79a)));
    const float craters[][3] = {{-0.35f, -0.2f, 0.22f}, {0.3f, 0.25f, 0.16f}, {0.05f, 0.5f, 0.1f}};
    for (const auto& c : craters) {
        const float cx = x + c[0] * radius, cy = y + c[1] * radius, r = c[2] * radius;
        canvas.fill({cx - r, cy - r, cx + r, cy + r}, circle(cx, cy, r), solid(rgb(0xd8b978, 0.45f)));
    }
}

}  // namespace

void drawSky(CANVAS& cell, int) {
    const float w = static_cast<float>(cell.width()), h = static_cast<float>(cell.height());
    const COLOUR night = rgb(0x080a24), dusk = rgb(0x2c1d5f), glow = rgb(0x8a3b78);
    // Both branches give `dusk` at t = 0.6, so no seam shows there.
    cell.fill({0, 0, w, h}, [](float, float) { return true; }, [=](float, float y) {
        const float t = y / h;
        return t < 0.6f ? mix(night, dusk, t / 0.6f) : mix(dusk, glow, (t - 0.6f) / 0.4f);
    });
    demo::SEEDED_RANDOM random(kStarSeed);
    for (int i = 0; i < kStars; ++i) {
        // Separate declarators fix the order, x before y. As two arguments of one call, the order
        // would be up to the compiler.
        const float x = random.between(0, w), y = random.between(0, h * 0.78f);
        const float radius = random.between(0.45f, 1.3f);
        // Fewer and fainter stars towards the glowing horizon.
        const float brightness = random.between(0.35f, 1.0f) * (1 - 0.6f * y / h);
        drawStar(cell, x, y, radius, brightness, i < kGlintingStars);
    }
    drawMoon(cell, w * 0.83f, h * 0.2f, h * 0.075f);
    drawRidge(cell, h * 0.78f, h * 0.05f, kRidgeSeed, rgb(0x3a2160), rgb(0x2a1848));
    // The next seed gives the nearer range a skyline of its own.
    drawRidge(cell, h * 0.88f, h * 0.04f, kRidgeSeed + 1, rgb(0x1d1036), rgb(0x120a22));
}

CANVAS drawCrystalTexture() {
    CANVAS texture(kCrystalTextureWidth, kCrystalTextureHeight);
    // Faces alternate between two hues, the upper half of the model lighter than the lower.
    const COLOUR hues[] = {rgb(0x5ff0ff), rgb(0xb07cff), rgb(0x46c8ff), rgb(0xe07cff)};
    const float stripe = static_cast<float>(kCrystalTextureWidth) / kCrystalFaces;
    const float h = static_cast<float>(kCrystalTextureHeight);
    for (int face = 0; face < kCrystalFaces; ++face) {
        const bool upper = face < kCrystalFaces / 2;
        // Even and odd faces of the upper half take hues 0 and 1, those of the lower half 2 and 3.
        const COLOUR hue = hues[face % 2 + (upper ? 0 : 2)];
        const COLOUR light = mix(hue, rgb(0xffffff), upper ? 0.55f : 0.25f);
        const COLOUR dark = mix(hue, rgb(0x10082a), upper ? 0.35f : 0.6f);
        const float left = stripe * static_cast<float>(face);
        texture.fill({left, 0, left + stripe, h}, [](float, float) { return true; },
                     verticalGradient(0, light, h, dark));
        // A bright edge line, as light catches the facet's rim.
        texture.fill({left, 0, left + 2, h}, [](float, float) { return true; }, solid(rgb(0xffffff, 0.5f)));
    }
    return texture;
}

}  // namespace demo_art
