#include "sprite-layout.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdlib>

namespace peer_sprites {

namespace {

// A few pixels: the drawers put every edge on a pixel boundary, so any
// difference larger than this is a sprite drawn wrongly or not at all.
constexpr long kCoverageTolerance = 4;
constexpr int kRgba = 4;

// A fixed linear congruential sequence (Knuth's MMIX constants), so the
// scattered places are the same in every run and on every machine.
class PLACE_SEQUENCE {
public:
    int next(int range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(range));
    }

private:
    std::uint64_t state = 1;
};

std::vector<PLACE> placesFor(SCENE_SIZE size, int count) {
    std::vector<PLACE> places;
    places.reserve(static_cast<size_t>(count));
    if (size.side == 1) {
        for (int i = 0; i < count; ++i) places.push_back({i % size.width, i / size.width % size.height});
        return places;
    }
    PLACE_SEQUENCE sequence;
    for (int i = 0; i < count; ++i) {
        const int x = sequence.next(size.width - size.side + 1);
        places.push_back({x, sequence.next(size.height - size.side + 1)});
    }
    return places;
}

long coveredBy(SCENE_SIZE size, const std::vector<PLACE>& places) {
    std::vector<bool> covered(static_cast<size_t>(size.width) * size.height, false);
    long count = 0;
    for (const PLACE& p : places)
        for (int y = p.y; y < p.y + size.side; ++y)
            for (int x = p.x; x < p.x + size.side; ++x) {
                const size_t index = static_cast<size_t>(y) * size.width + x;
                if (covered[index]) continue;
                covered[index] = true;
                ++count;
            }
    return count;
}

}  // namespace

SPRITE_LAYOUT::SPRITE_LAYOUT(SCENE_SIZE size_, int count)
    : size(size_), places(placesFor(size_, count)), coveredPixels(coveredBy(size_, places)) {}

long litPixels(const std::vector<unsigned char>& rgba) {
    long lit = 0;
    for (size_t i = 0; i + kRgba <= rgba.size(); i += kRgba)
        if (rgba[i] != 0 || rgba[i + 1] != 0 || rgba[i + 2] != 0) ++lit;
    return lit;
}

long litPixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * kRgba);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return litPixels(pixels);
}

bool sameCoverage(long lit, const SPRITE_LAYOUT& layout) {
    return std::labs(lit - layout.coveredPixels) <= kCoverageTolerance;
}

}  // namespace peer_sprites
