// Loading a sprite asset of 256 frames, each with its own embedded image
// (the file is about 4 MiB compressed), through zeq::MESH_ZEQ from a cold
// cache: a fresh mesh and an empty texture cache every iteration. Beside it,
// in the same program and over the same GL context, the two floors the load
// cannot go below: a bare zlib inflate of the same file (the outer stream
// and every embedded image inside it), and a bare upload of the same
// textures and buffers (glTexImage2D and glBufferData of the same sizes).
// The figure to read is load / (inflate + upload).
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture-manager.h"
#include "support/gl-fixture.h"
#include "support/temp-dir.h"

namespace {

constexpr unsigned kFrames = 256;
// 64x64 RGBA8 of noise is 16 KiB that deflate cannot shrink, so 256 of them
// put the file near 4 MiB; images that compress well would make the load
// mostly GL work and hide the cost of the parser and the inflater.
constexpr std::uint32_t kImageSide = 64;
constexpr std::uint8_t kRgba = 4;
constexpr unsigned kQuadVertices = 6;   // two triangles per frame
constexpr int kLevel = 9;               // the writer's default, for the file and its images
constexpr unsigned kSeed = 7;

std::vector<std::uint8_t> noiseImage(std::mt19937& random) {
    std::vector<std::uint8_t> pixels(kImageSide * kImageSide * kRgba);
    for (std::uint8_t& byte : pixels) byte = static_cast<std::uint8_t>(random());
    return pixels;
}

// The asset file, plus what the floors need to repeat the loader's work
// without it: the file's inflated size and every image, compressed and not.
struct FIXTURE {
    test_support::TEMP_DIR dir;
    std::string path;
    std::vector<std::uint8_t> fileBytes;
    std::size_t inflatedSize = 0;
    std::vector<asset_writer::BYTES> images;
    std::vector<asset_writer::BYTES> compressedImages;
    bool ok = false;
    std::string error;

    FIXTURE() {
        util::COMMON_JNI::getInstance()->writableDirectory = dir.path();
        if (!test_support::ensureGlContext()) {
            error = "no GL context";
            return;
        }
        std::mt19937 random(kSeed);
        asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
        asset.animations.push_back(asset_writer::animation("all", 0, kFrames - 1, 0.1f, 0));
        for (unsigned f = 0; f < kFrames; ++f) {
            asset_writer::FRAME frame;
            frame.stride = util::kStride2d;
            const std::string name = "frame" + std::to_string(f) + "#u";
            asset_writer::SUBSET subset = asset_writer::vertexSubset(name.c_str(), 0, kQuadVertices, true);
            asset_writer::EMBEDDED_IMAGE image;
            image.header.width = kImageSide;
            image.header.height = kImageSide;
            image.header.depth = 8;
            image.header.channel = kRgba;
            image.packed = noiseImage(random);
            images.push_back(image.packed);
            asset_writer::BYTES compressed;
            if (!asset_writer::deflate(image.packed, kLevel, compressed, error)) return;
            compressedImages.push_back(compressed);
            subset.image = image;
            frame.subsets.push_back(subset);
            frame.positions = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
            frame.uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
            asset.frames.push_back(frame);
        }
        asset_writer::ENCODED encoded;
        if (!asset_writer::encode(asset, encoded, error)) return;
        inflatedSize = encoded.bytes.size();
        path = dir.file("sprite.zeq");
        asset_writer::WRITE_OPTIONS options;
        options.level = kLevel;
        if (!asset_writer::fileBytes(asset, options, fileBytes, error)) return;
        if (!asset_writer::writeFile(asset, path, options, error)) return;
        // The benchmark is only meaningful if the engine really loads the file.
        zeq::MESH_ZEQ probe;
        if (!probe.load(path.c_str()) || probe.getTotalFrame() != kFrames) {
            error = "the engine does not load the benchmark's asset";
            return;
        }
        zeq::TEXTURE_MANAGER::release();
        ok = true;
    }
};

const FIXTURE& fixture() {
    static const FIXTURE instance;
    return instance;
}

bool ready(benchmark::State& state) {
    if (fixture().ok) return true;
    state.SkipWithError(fixture().error.c_str());
    return false;
}

void setCounters(benchmark::State& state) {
    state.counters["fileBytes"] = static_cast<double>(fixture().fileBytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture().fileBytes.size()));
}

void BM_EngineLoad(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        {
            zeq::MESH_ZEQ mesh;
            if (!mesh.load(fixture().path.c_str())) {
                state.SkipWithError("load failed");
                return;
            }
            glFinish();
            state.PauseTiming();
        }
        // Cold cache: the next load uploads every texture again.
        zeq::TEXTURE_MANAGER::release();
        state.ResumeTiming();
    }
    setCounters(state);
}

// Reads the file from disk, inflates the outer stream whole, then inflates
// every embedded image, as the loader must.
void BM_BareInflate(benchmark::State& state) {
    if (!ready(state)) return;
    const FIXTURE& f = fixture();
    std::vector<Bytef> file(f.fileBytes.size());
    std::vector<Bytef> inflated(f.inflatedSize);
    std::vector<Bytef> pixels(kImageSide * kImageSide * kRgba);
    for (auto _ : state) {
        std::FILE* in = std::fopen(f.path.c_str(), "rb");
        const std::size_t got = in ? std::fread(file.data(), 1, file.size(), in) : 0;
        if (in) std::fclose(in);
        uLongf size = static_cast<uLongf>(inflated.size());
        if (got != file.size() || uncompress(inflated.data(), &size, file.data(), static_cast<uLong>(got)) != Z_OK ||
            size != f.inflatedSize) {
            state.SkipWithError("outer inflate failed");
            return;
        }
        for (const asset_writer::BYTES& image : f.compressedImages) {
            uLongf imageSize = static_cast<uLongf>(pixels.size());
            if (uncompress(pixels.data(), &imageSize, image.data(), static_cast<uLong>(image.size())) != Z_OK ||
                imageSize != pixels.size()) {
                state.SkipWithError("image inflate failed");
                return;
            }
        }
        benchmark::DoNotOptimize(inflated.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    setCounters(state);
}

// One texture and one position, normal and texture-coordinate buffer per
// frame, of the sizes the loader gives them, then deleted.
void BM_BareUpload(benchmark::State& state) {
    if (!ready(state)) return;
    const FIXTURE& f = fixture();
    const std::vector<float> vec3(kQuadVertices * 3, 0.5f);
    const std::vector<float> vec2(kQuadVertices * 2, 0.5f);
    std::vector<GLuint> textures(kFrames), buffers(kFrames * 3);
    for (auto _ : state) {
        glGenTextures(kFrames, textures.data());
        glGenBuffers(kFrames * 3, buffers.data());
        for (unsigned i = 0; i < kFrames; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kImageSide, kImageSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         f.images[i].data());
            const GLuint* frame = &buffers[i * 3];
            glBindBuffer(GL_ARRAY_BUFFER, frame[0]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vec3.size() * sizeof(float)), vec3.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, frame[1]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vec3.size() * sizeof(float)), vec3.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, frame[2]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vec2.size() * sizeof(float)), vec2.data(), GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        state.PauseTiming();
        glDeleteTextures(kFrames, textures.data());
        glDeleteBuffers(kFrames * 3, buffers.data());
        state.ResumeTiming();
    }
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error in the bare upload");
    setCounters(state);
}

BENCHMARK(BM_EngineLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareUpload)->Unit(benchmark::kMillisecond);

}  // namespace
