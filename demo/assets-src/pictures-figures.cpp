#include <cmath>
#include <vector>

#include "pictures.h"

namespace demo_art {

namespace {

constexpr float kPi = 3.14159265f;
const COLOUR kInk = rgb(0x1c1030);  // every figure's outline

BOX around(float cx, float cy, float rx, float ry) { return {cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1}; }

// An ellipse with a dark rim `rim` pixels wide under it.
void outlinedEllipse(CANVAS& c, float cx, float cy, float rx, float ry, float rim, const PAINT& paint) {
    c.fill(around(cx, cy, rx + rim, ry + rim), ellipse(cx, cy, rx + rim, ry + rim), solid(kInk));
    c.fill(around(cx, cy, rx, ry), ellipse(cx, cy, rx, ry), paint);
}

void polygon(CANVAS& c, std::vector<float> xy, const COLOUR& colour) {
    BOX box{1e9f, 1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        box = {std::fmin(box.left, xy[i]), std::fmin(box.top, xy[i + 1]), std::fmax(box.right, xy[i]),
               std::fmax(box.bottom, xy[i + 1])};
    }
    c.fill(box, convexPolygon(std::move(xy)), solid(colour));
}

// A four-pointed glint: two thin diamonds crossed.
void glint(CANVAS& c, float x, float y, float size, const COLOUR& colour) {
    if (size <= 0) return;
    const float thin = size * 0.22f;
    polygon(c, {x - size, y, x, y - thin, x + size, y, x, y + thin}, colour);
    polygon(c, {x, y - size, x + thin, y, x, y + size, x - thin, y}, colour);
}

struct HERO_POSE {
    float bob;        // body up (negative) or down
    float squash;     // wider and lower when positive
    float leftLift;   // feet off the ground
    float rightLift;
};

// Breathing in and out, then four steps of a walk.
constexpr HERO_POSE kHeroPoses[] = {{0, 0, 0, 0}, {2, 0.05f, 0, 0}, {-1, 0, 7, 0},
                                    {-4, -0.04f, 1, 1}, {-1, 0, 0, 7}, {-4, -0.04f, 1, 1}};

}  // namespace

void drawHero(CANVAS& c, int index) {
    const HERO_POSE& pose = kHeroPoses[index];
    const float cx = 48, groundY = 86, bodyY = 52 + pose.bob;
    const float rx = 30 * (1 + pose.squash), ry = 29 * (1 - pose.squash);
    c.fill(around(cx, groundY, 28, 5), ellipse(cx, groundY, 28, 5), solid(rgb(0x000000, 0.3f)));
    const PAINT foot = solid(rgb(0x1b7f86));
    outlinedEllipse(c, cx - 15, groundY - 6 - pose.leftLift, 11, 7, 2.5f, foot);
    outlinedEllipse(c, cx + 15, groundY - 6 - pose.rightLift, 11, 7, 2.5f, foot);
    // The antenna behind the body, its bulb glowing.
    const BOX stalk{cx - 1.8f, bodyY - ry - 14, cx + 1.8f, bodyY - ry + 4};
    c.fill({stalk.left - 2, stalk.top - 2, stalk.right + 2, stalk.bottom + 2},
           roundedRectangle({stalk.left - 2, stalk.top, stalk.right + 2, stalk.bottom}, 2), solid(kInk));
    const float bulbY = bodyY - ry - 16;
    c.fill(around(cx, bulbY, 11, 11), circle(cx, bulbY, 11), solid(rgb(0xffe27a, 0.25f)));
    outlinedEllipse(c, cx, bulbY, 5.5f, 5.5f, 2, verticalGradient(bulbY - 5, rgb(0xfff6c0), bulbY + 5, rgb(0xffb52e)));
    outlinedEllipse(c, cx, bodyY, rx, ry, 3,
                    verticalGradient(bodyY - ry, rgb(0x7ff7e6), bodyY + ry, rgb(0x169aa6)));
    c.fill(around(cx, bodyY + ry * 0.45f, 17, 11), ellipse(cx, bodyY + ry * 0.45f, 17, 11),
           solid(rgb(0xd2fff6, 0.55f)));
    c.fill(around(cx - rx * 0.45f, bodyY - ry * 0.55f, 9, 5), ellipse(cx - rx * 0.45f, bodyY - ry * 0.55f, 9, 5),
           solid(rgb(0xffffff, 0.45f)));
    for (const float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * 11, ey = bodyY - 6;
        outlinedEllipse(c, ex, ey, 7.5f, 9.5f, 2, solid(rgb(0xffffff)));
        c.fill(around(ex + 1.5f, ey + 2, 4.2f, 4.2f), circle(ex + 1.5f, ey + 2, 4.2f), solid(kInk));
        c.fill(around(ex - 0.2f, ey - 0.5f, 1.6f, 1.6f), circle(ex - 0.2f, ey - 0.5f, 1.6f), solid(rgb(0xffffff)));
        c.fill(around(cx + side * 21, bodyY + 6, 5, 3), ellipse(cx + side * 21, bodyY + 6, 5, 3),
               solid(rgb(0xff7aa8, 0.55f)));
    }
    c.bleedEdges();
}

void drawGem(CANVAS& c, int index) {
    // Crown corners (left, top-left, top-right, right), the girdle and the tip.
    const float l = 10, tl = 21, tr = 43, r = 54, top = 12, girdle = 26, tip = 56, cx = 32;
    const float innerL = 25, innerR = 39;
    const float rim = 3;
    polygon(c, {l - rim, girdle, tl - 1, top - rim, tr + 1, top - rim, r + rim, girdle, cx, tip + rim + 1},
            kInk);
    // Facets in greys, so that the game can tint the gem any colour by multiplying.
    polygon(c, {tl, top, tr, top, innerR, girdle, innerL, girdle}, rgb(0xffffff));
    polygon(c, {l, girdle, tl, top, innerL, girdle}, rgb(0xe4e4ee));
    polygon(c, {tr, top, r, girdle, innerR, girdle}, rgb(0xc4c4d6));
    polygon(c, {l, girdle, innerL, girdle, cx, tip}, rgb(0xb0b0c6));
    polygon(c, {innerL, girdle, innerR, girdle, cx, tip}, rgb(0xdcdcec));
    polygon(c, {innerR, girdle, r, girdle, cx, tip}, rgb(0x9494b0));
    // The glint travels over the stone and flares in the middle.
    const float glintX[] = {22, 28, 37, 41}, glintY[] = {17, 20, 30, 40}, glintSize[] = {3, 8, 11, 5};
    glint(c, glintX[index], glintY[index], glintSize[index], rgb(0xffffff));
    c.bleedEdges();
}

void drawGemIcon(CANVAS& c, int) {
    // A picture shown as it is, with no effect to tint it: the grey gem
    // multiplied here by the yellow of the game's gem palette.
    constexpr int kGlintFrame = 2;
    const COLOUR tint = rgb(0xffd94d);
    CANVAS grey(c.width(), c.height());
    drawGem(grey, kGlintFrame);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const COLOUR g = grey.at(x, y);
            c.blend(x, y, {g.r * tint.r, g.g * tint.g, g.b * tint.b, g.a}, 1);
        }
    c.bleedEdges();
}

void drawCoin(CANVAS& c, int index) {
    // Half a turn in eight steps: the face narrows to its edge and widens again.
    const float turn = static_cast<float>(index) * kPi / 8;
    const float width = std::fmax(0.14f, std::fabs(std::cos(turn)));
    const float cx = 28, cy = 28, radius = 22;
    outlinedEllipse(c, cx, cy, radius * width, radius, 2.5f,
                    verticalGradient(cy - radius, rgb(0xffe88a), cy + radius, rgb(0xc9850f)));
    outlinedEllipse(c, cx, cy, radius * 0.66f * width, radius * 0.66f, 1.2f,
                    verticalGradient(cy - radius, rgb(0xffd24a), cy + radius, rgb(0xe6a21c)));
    // A shine on the side turned towards the light.
    c.fill(around(cx - radius * 0.35f * width, cy - radius * 0.3f, 3 * width, 8),
           ellipse(cx - radius * 0.35f * width, cy - radius * 0.3f, 3 * width, 8), solid(rgb(0xffffff, 0.7f)));
    c.bleedEdges();
}

void drawSpark(CANVAS& c, int index) {
    const float t = static_cast<float>(index) / 5;  // 0 .. 1 over the six frames
    const float cx = 36, cy = 36;
    const float fade = 1 - t * 0.85f;
    const float outer = 10 + 24 * t, inner = outer - 5 * (1 - t) - 1.5f;
    c.fill({cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1},
           [=](float x, float y) {
               const float d = std::hypot(x - cx, y - cy);
               return d <= outer && d >= inner;
           },
           solid(rgb(0xffd36a, fade)));
    for (int ray = 0; ray < 8; ++ray) {
        const float a = static_cast<float>(ray) * kPi / 4 + kPi / 8;
        const float from = 4 + 18 * t, to = (ray % 2 ? 12 : 18) + 26 * t, half = 2.6f * (1 - t) + 0.8f;
        const float dx = std::cos(a), dy = std::sin(a);
        polygon(c, {cx + dx * from, cy + dy * from, cx + dx * (from + to) / 2 - dy * half,
                    cy + dy * (from + to) / 2 + dx * half, cx + dx * to, cy + dy * to,
                    cx + dx * (from + to) / 2 + dy * half, cy + dy * (from + to) / 2 - dx * half},
                rgb(0xfff6c8, fade));
    }
    const float core = 11 * (1 - t);
    c.fill(around(cx, cy, core, core), circle(cx, cy, core), solid(rgb(0xffffff, fade)));
    c.bleedEdges();
}

void drawBar(CANVAS& c, int index) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    if (index == 0) {
        // The fill, white so that the game tints it.
        const BOX fill{8, 9, w - 8, h - 9};
        c.fill(fill, roundedRectangle(fill, 6), verticalGradient(fill.top, rgb(0xffffff), fill.bottom, rgb(0xbdbdcc)));
        const BOX shine{14, 11, w - 14, 15};
        c.fill(shine, roundedRectangle(shine, 2), solid(rgb(0xffffff, 0.6f)));
    } else {
        // A light rim around a see-through dark well.
        const BOX frame{3, 3, w - 3, h - 3}, well{6, 6, w - 6, h - 6};
        const SHAPE outside = roundedRectangle(frame, 11), inside = roundedRectangle(well, 8);
        c.fill(frame, [=](float x, float y) { return outside(x, y) && !inside(x, y); },
               solid(rgb(0xf4f0ff, 0.9f)));
        c.fill(well, inside, solid(rgb(0x140a28, 0.65f)));
    }
    c.bleedEdges();
}

void drawParticleDot(CANVAS& c, int) {
    // White, so the particle's own colour is all that shows; its alpha falls
    // off smoothly from the middle, which the game's particle shader takes
    // as the dot's shape.
    const float cx = static_cast<float>(c.width()) / 2, cy = static_cast<float>(c.height()) / 2;
    const float radius = cx - 1;
    c.fill({0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}, circle(cx, cy, radius),
           [=](float x, float y) {
               const float d = std::hypot(x - cx, y - cy) / radius;
               return rgb(0xffffff, 1 - d);
           });
    c.bleedEdges();
}

}  // namespace demo_art
