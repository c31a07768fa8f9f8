// Baking a glyph atlas, what a font asset costs at load: TEXTURE::loadTTF
// (file read, the doubling search for an atlas that fits, RGBA expansion and
// GL upload; no PNG saved) beside a bare stbtt_BakeFontBitmap of the same
// font, already in memory, into the atlas size loadTTF ended with.
#include <benchmark/benchmark.h>

#include <stb_truetype.h>

#include <cstdlib>
#include <vector>

#include "core_zeq/texture.h"
#include "support/gl-fixture.h"
#include "support/temp-dir.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void ensureContext(benchmark::State& state) {
    if (!test_support::ensureGlContext()) state.SkipWithError("no GL context");
}

void BM_LoadTtf(benchmark::State& state) {
    ensureContext(state);
    const auto height = static_cast<float>(state.range(0));
    unsigned width = 0;
    unsigned atlasHeight = 0;
    for (auto _ : state) {
        zeq::TEXTURE texture;
        if (!texture.loadTTF(kSans, nullptr, nullptr, height, false)) state.SkipWithError("loadTTF failed");
        width = texture.getWidth();
        atlasHeight = texture.getHeight();
    }
    state.counters["atlas_w"] = width;
    state.counters["atlas_h"] = atlasHeight;
}

void BM_BareBake(benchmark::State& state) {
    ensureContext(state);
    const auto height = static_cast<float>(state.range(0));
    zeq::TEXTURE probe;
    if (!probe.loadTTF(kSans, nullptr, nullptr, height, false)) state.SkipWithError("loadTTF failed");
    const int width = static_cast<int>(probe.getWidth());
    const int atlasHeight = static_cast<int>(probe.getHeight());
    const std::string font = test_support::readFile(kSans);
    std::vector<unsigned char> bitmap(static_cast<size_t>(width) * atlasHeight);
    std::vector<stbtt_bakedchar> glyphs(zeq::TEXTURE::kGlyphCount);
    for (auto _ : state) {
        const int fitted = stbtt_BakeFontBitmap(reinterpret_cast<const unsigned char*>(font.data()), 0, height,
                                                bitmap.data(), width, atlasHeight, zeq::TEXTURE::kFirstGlyph,
                                                zeq::TEXTURE::kGlyphCount, glyphs.data());
        benchmark::DoNotOptimize(fitted);
        benchmark::ClobberMemory();
    }
    state.counters["atlas_w"] = width;
    state.counters["atlas_h"] = atlasHeight;
}

BENCHMARK(BM_LoadTtf)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBake)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
