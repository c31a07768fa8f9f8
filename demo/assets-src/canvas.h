// A small RGBA picture to paint the demo's art into: shapes given as
// inside-tests are filled with 4x4 supersampling (smooth edges at any
// size), painted by a colour function of the position, and blended over
// what is there with straight alpha, as the engine blends its sprites.
// Writes PNG files through lodepng. Depends on nothing but the standard
// library and lodepng.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo_art {

struct COLOUR {
    float r = 0, g = 0, b = 0, a = 1;  // 0..1, straight alpha
};

COLOUR rgb(std::uint32_t hex, float alpha = 1);
COLOUR mix(const COLOUR& a, const COLOUR& b, float t);

// True for points (in pixel units, y down) inside the shape.
using SHAPE = std::function<bool(float x, float y)>;
// The colour at a point of the shape.
using PAINT = std::function<COLOUR(float x, float y)>;

struct BOX {
    float left, top, right, bottom;
};

SHAPE circle(float cx, float cy, float radius);
SHAPE ellipse(float cx, float cy, float rx, float ry);
SHAPE roundedRectangle(const BOX& box, float radius);
// A convex polygon with its corners in either winding.
SHAPE convexPolygon(std::vector<float> xy);
PAINT solid(const COLOUR& colour);
// From `top` at y0 to `bottom` at y1, clamped beyond.
PAINT verticalGradient(float y0, const COLOUR& top, float y1, const COLOUR& bottom);

class CANVAS {
public:
    CANVAS(int width, int height);

    int width() const { return w; }
    int height() const { return h; }

    // Paints the shape over the pixels of `bounds` (clipped to the canvas).
    void fill(const BOX& bounds, const SHAPE& shape, const PAINT& paint);
    // Blends one colour over a pixel with the given coverage.
    void blend(int x, int y, const COLOUR& colour, float coverage);
    COLOUR at(int x, int y) const;
    // Copies `other` with its top-left corner at (x, y).
    void paste(const CANVAS& other, int x, int y);
    // Gives fully transparent pixels the colour of their opaque neighbours,
    // so that linear filtering at a sprite's edge does not fetch black.
    void bleedEdges();
    // False with `error` set when the file cannot be written.
    bool writePng(const std::string& path, std::string& error) const;

private:
    int w, h;
    std::vector<COLOUR> pixels;
};

}  // namespace demo_art
