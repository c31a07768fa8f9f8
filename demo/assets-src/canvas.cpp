/*
 * Paints shapes into an array of float colours and encodes the result as a PNG. fill tests sample
 * points of each pixel against a shape, asks the paint for one colour at the pixel's centre and
 * passes the covered share to blend, which composes it over what is there. Shapes and paints are
 * closures holding copies of their parameters, so they may outlive the call that made them.
 * bleedEdges belongs after the last fill, because blending over a pixel of zero alpha discards the
 * colour stored there.
 */
#include "canvas.h"

#include <lodepng.h>

#include <algorithm>
#include <cmath>

namespace demo_art {

namespace {

constexpr int kSubsamples = 4;  // per axis: 16 samples a pixel
constexpr float kChannelMax = 255.0f;
constexpr int kBleedPasses = 4;  // pixels of colour spread beyond an edge

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * kChannelMax)); }

}  // namespace

COLOUR rgb(std::uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xFF) / kChannelMax, static_cast<float>((hex >> 8) & 0xFF) / kChannelMax,
            static_cast<float>(hex & 0xFF) / kChannelMax, alpha};
}

COLOUR mix(const COLOUR& a, const COLOUR& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

SHAPE circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

SHAPE ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        // A flattened ellipse is empty, and leaving here keeps the divisions below from dividing
        // by zero.
        if (rx <= 0 || ry <= 0) return false;
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
}

SHAPE roundedRectangle(const BOX& box, float radius) {
    return [=](float x, float y) {
        if (x < box.left || x > box.right || y < box.top || y > box.bottom) return false;
        // Distance into each rounded corner's square.
        const float cx = std::max({box.left + radius - x, x - (box.right - radius), 0.0f});
        const float cy = std::max({box.top + radius - y, y - (box.bottom - radius), 0.0f});
        // Away from the corners at least one distance is 0 and the point is inside. With radius 6,
        // a point 2 from the left and 1 from the top gives 4 and 5: 16 + 25 = 41 exceeds 36, so it
        // is cut off.
        return cx * cx + cy * cy <= radius * radius;
    };
}

SHAPE convexPolygon(std::vector<float> xy) {
    return [xy = std::move(xy)](float x, float y) {
        const std::size_t corners = xy.size() / 2;
        bool anyPositive = false, anyNegative = false;
        for (std::size_t i = 0; i < corners; ++i) {
            const std::size_t j = (i + 1) % corners;
            // The sign tells on which side of the edge from corner i to corner j the point lies; 0
            // means on its line, which counts for neither side.
            const float cross = (xy[2 * j] - xy[2 * i]) * (y - xy[2 * i + 1]) -
                                (xy[2 * j + 1] - xy[2 * i + 1]) * (x - xy[2 * i]);
            anyPositive |= cross > 0;
            anyNegative |= cross < 0;
        }
        // Inside, all edges agree on the side, whichever way the corners wind.
        return !(anyPositive && anyNegative);
    };
}

PAINT solid(const COLOUR& colour) {
    return [=](float, float) { return colour; };
}

PAINT verticalGradient(float y0, const COLOUR& top, float y1, const COLOUR& bottom) {
    return [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

CANVAS::CANVAS(int width, int height)
    : w(width), h(height), pixels(static_cast<std::size_t>(width) * height, COLOUR{0, 0, 0, 0}) {}

void CANVAS::fill(const BOX& bounds, const SHAPE& shape, const PAINT& paint) {
    // The box, rounded outwards, only picks the pixels to test; the shape decides where the edge
    // falls.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.top)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(bounds.right)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(bounds.bottom)));
    constexpr float step = 1.0f / kSubsamples;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSubsamples; ++sy)
                for (int sx = 0; sx < kSubsamples; ++sx)
                    if (shape(x + (sx + 0.5f) * step, y + (sy + 0.5f) * step)) ++inside;
            if (inside == 0) continue;
            // With 8 of 16 samples inside, the colour goes in at coverage 0.5.
            blend(x, y, paint(x + 0.5f, y + 0.5f), static_cast<float>(inside) / (kSubsamples * kSubsamples));
        }
}

void CANVAS::blend(int x, int y, const COLOUR& colour, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    COLOUR& d = pixels[static_cast<std::size_t>(y) * w + x];
    const float sa = clamp01(colour.a * coverage);
    const float outA = sa + d.a * (1 - sa);
    if (outA <= 0) return;
    // Dividing by the resulting alpha keeps it straight: white at coverage 0.5 over an empty pixel
    // stays white with alpha 0.5, and over opaque black gives mid grey with alpha 1.
    const auto channel = [&](float s, float dc) { return (s * sa + dc * d.a * (1 - sa)) / outA; };
    d = {channel(colour.r, d.r), channel(colour.g, d.g), channel(colour.b, d.b), outA};
}

COLOUR CANVAS::at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }

// Replaces pixels, alpha included, instead of blending, so colours bled under transparent pixels
// survive the copy.
void CANVAS::paste(const CANVAS& other, int x, int y) {
    for (int oy = 0; oy < other.h; ++oy)
        for (int ox = 0; ox < other.w; ++ox) {
            const int tx = x + ox, ty = y + oy;
            if (tx >= 0 && ty >= 0 && tx < w && ty < h) pixels[static_cast<std::size_t>(ty) * w + tx] = other.at(ox, oy);
        }
}

void CANVAS::bleedEdges() {
    for (int pass = 0; pass < kBleedPasses; ++pass) {
        // Reads come from the old picture and writes go to this copy, so colour moves one pixel a
        // pass; in place it would run on along the scan.
        std::vector<COLOUR> next = pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (at(x, y).a > 0) continue;
                COLOUR sum{0, 0, 0, 0};
                float weight = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const COLOUR& n = pixels[static_cast<std::size_t>(ny) * w + nx];
                        // Colours bled in an earlier pass count, lightly.
                        const float k = n.a > 0 ? 1.0f : (n.r + n.g + n.b > 0 ? 0.25f : 0.0f);
                        sum.r += n.r * k, sum.g += n.g * k, sum.b += n.b * k;
                        // One opaque neighbour and one bled one weigh 1 + 0.25, so the opaque one
                        // supplies 80% of the colour.
                        weight += k;
                    }
                // Alpha stays 0, so the pixel remains invisible and later passes still treat it as
                // transparent.
                if (weight > 0) next[static_cast<std::size_t>(y) * w + x] = {sum.r / weight, sum.g / weight, sum.b / weight, 0};
            }
        pixels = std::move(next);
    }
}

bool CANVAS::writePng(const std::string& path, std::string& error) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(pixels.size() * 4);
    for (const COLOUR& c : pixels) {
        bytes.push_back(toByte(c.r));
        bytes.push_back(toByte(c.g));
        bytes.push_back(toByte(c.b));
        bytes.push_back(toByte(c.a));
    }
    const unsigned status = lodepng::encode(path, bytes, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (status != 0) {
        error = "cannot write " + path + ": " + lodepng_error_text(status);
        return false;
    }
    return true;
}

}  // namespace demo_art
