// Arbitrary bytes as a TrueType file, baked into a glyph atlas with its
// quads through TEXTURE::loadTTF over a real headless GL context: the
// TrueType check, stb_truetype's bake and the quads read from it. The first
// byte picks the letter height; the rest is the file, written into a
// temporary directory. A font the check refuses must not load; one that
// loads must give an atlas GL accepts and a quad for every character, inside
// the atlas.
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core_zeq/texture.h"
#include "core_zeq/truetype-check.h"
#include "support/fuzz-gl-workspace.h"

namespace {

constexpr float kHeights[] = {8, 12, 16, 24, 32, 48, 64, 96};
constexpr std::size_t kHeightCount = sizeof(kHeights) / sizeof(kHeights[0]);

bool quadsInsideAtlas(const std::vector<stbtt_aligned_quad*>& quads) {
    if (quads.size() != static_cast<std::size_t>(zeq::TEXTURE::kGlyphSlots)) return false;
    for (int i = zeq::TEXTURE::kFirstGlyph; i < zeq::TEXTURE::kGlyphSlots; ++i) {
        const stbtt_aligned_quad* q = quads[i];
        if (q == nullptr || q->s0 < 0 || q->t0 < 0 || q->s1 > 1 || q->t1 > 1 || q->s0 > q->s1 || q->t0 > q->t1)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string file = test_support::fuzzGlWorkspace("font-fuzz") + "/input.ttf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    std::string fault;
    const bool accepted = zeq::truetype_check::acceptFont(data + 1, size - 1, fault);
    std::vector<stbtt_aligned_quad*> quads;
    std::vector<zeq::VEC2> sizes;
    zeq::TEXTURE texture;
    const bool loaded = texture.loadTTF(file.c_str(), &quads, &sizes, kHeights[data[0] % kHeightCount], false);
    if (loaded && !accepted) std::abort();
    if (loaded && (texture.idTexture == 0 || texture.getWidth() == 0 || texture.getHeight() == 0 ||
                   sizes.size() != quads.size() || !quadsInsideAtlas(quads)))
        std::abort();
    for (stbtt_aligned_quad* quad : quads) delete quad;
    return 0;
}
