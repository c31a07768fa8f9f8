// Arbitrary bytes as a binary asset file, loaded through MESH_ZEQ over a
// real headless GL context: the loader inflates the file into the writable
// directory, parses every record, and uploads buffers and embedded images.
// The first byte says how the rest becomes the file: with kDeflateBit set the
// rest is the inflated record stream and is deflated here, because mutations
// of compressed bytes almost never survive inflate and would leave the
// record parser unexplored; without it the rest is the file as it is, so
// damaged zlib streams are covered too.
// A load that succeeds must give one buffer per frame, and at least one
// frame unless the asset is a tile map; a failed one must leave nothing
// loaded; neither may leave the inflated copy in the writable directory. A font asset is then loaded by a FONT_DRAW too, and
// texts using every letter code, markers, tabs, new lines and alignments are
// laid out and drawn through the main loop, so that a letter table pointing
// anywhere is read only where it holds. The same bytes under a particle
// asset's name are loaded into a PARTICLE and stepped and drawn through the
// main loop for a few frames at a fixed frame time and random seed, while
// the live particles must stay within the capacity and the capacity within
// the engine's maximum; the first byte's other bits choose a 3D or
// 2D-screen object and a load with live particles. A tile map is loaded into
// a TILE, drawn, asked which tile lies under screen points on and off the
// map for every layer and one past them, edited there, moved, scaled and
// drawn again, and a tile turned into an object: every answer must name a
// tile of the map or the failure value. GL must report no error
// either way, since a bad file may never reach GL with a size or a name GL
// rejects.
#include <stdlib.h>
#include <unistd.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fstream>
#include <string>

#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/texture-manager.h"
#include "render/font.h"
#include "render/particle.h"
#include "render/tile-obj.h"
#include "render/tile.h"
#include "support/fuzz-gl-workspace.h"
#include "support/idle-engine.h"

#include <zlib.h>

namespace {

constexpr std::uint8_t kDeflateBit = 0x01;
constexpr std::uint8_t kParticle3dBit = 0x02;
constexpr std::uint8_t kParticleScreenBit = 0x04;
constexpr std::uint8_t kParticleAliveBit = 0x08;
constexpr int kSurfaceSize = 64;
constexpr float kFontHeight = 16;
constexpr unsigned kParticleSeed = 7;
// The coarsest frame time the engine fakes, so that a second of frames
// reaches the stage ends, deaths and revivals of short-lived effects.
constexpr unsigned kParticleFps = 20;
constexpr unsigned kParticleFrames = kParticleFps;
constexpr unsigned kAliveParticles = 16;
// Each particle is a draw of its own; the maximum an asset may ask for is
// the particle tests' business, and here it would make each input take seconds.
constexpr unsigned kFuzzParticleLimit = 256;
// A deflate bomb inflates to the limit once for every object that loads it
// (four here); at the engine's 256 MiB that is seconds an input, and the
// limit's branch is the same at a few MiB.
constexpr std::uint64_t kFuzzInflateLimit = std::uint64_t{8} << 20;

// The engine the texts are drawn by, started once for the process and kept
// to its end, like the GL context.
struct ENGINE {
    test_support::IDLE_SCENE scene;
    test_support::IDLE_GAME game;
};

ENGINE& runningEngine() {
    static ENGINE* engine = [] {
        auto* started = new ENGINE;
        started->game.initGl(kSurfaceSize, kSurfaceSize);
        started->game.setScene(&started->scene);
        started->game.loop(nullptr, nullptr);
        return started;
    }();
    return *engine;
}

// Every byte code once (a tab and a new line among them), then markers and
// UTF-8: whatever the letter table says, the layout looks up each code.
std::string everyLetterCode() {
    std::string text;
    for (int code = 1; code < 256; ++code) text.push_back(static_cast<char>(code));
    return text + "$2$a$1$b$$c$9\xC3\xA9\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\xC3";
}

void layOutAndDraw(const std::string& file) {
    ENGINE& engine = runningEngine();
    zeq::FONT_DRAW font(&engine.scene);
    if (font.loadFont(file.c_str(), kFontHeight, 1, 1, false)) {
        const std::string texts[] = {everyLetterCode(), "Hi\tthere\nline two\n\n3", ""};
        unsigned char alignment = zeq::TEXT_DRAW::kAlignLeft;
        for (const std::string& letters : texts) {
            zeq::TEXT_DRAW* text = font.addText(letters.c_str(), false, false);
            if (text == nullptr) break;  // the font gave up its texts and its asset
            text->specialCharacter = '$';
            text->alignment = alignment++;
            float w = 0, h = 0;
            text->getWidthHeightString(&w, &h, letters.c_str());
        }
        engine.game.loop(nullptr, nullptr);
    }
    font.release();
}

void endHeard(const char* name, zeq::RENDERIZABLE*) {
    if (name == nullptr || std::strlen(name) >= zeq::ANIMATION::kNameSize) std::abort();
}

// The object's counts as the engine promises to keep them.
void checkCounts(const zeq::PARTICLE& particle) {
    if (particle.getTotalParticleAlive() > particle.getTotalParticle()) std::abort();
    if (particle.getTotalParticle() > zeq::PARTICLE::kMaxParticles) std::abort();
    if (particle.isLoaded() && (particle.lsAttParticle == nullptr || particle.lsVertexParticle == nullptr)) std::abort();
}

void loadAndStepParticles(const std::string& file, std::uint8_t choice) {
    ENGINE& engine = runningEngine();
    std::srand(kParticleSeed);
    engine.game.device->setFakeFps(kParticleFrames, kParticleFps);
    zeq::PARTICLE particle(&engine.scene, (choice & kParticle3dBit) != 0, (choice & kParticleScreenBit) != 0);
    const bool alive = (choice & kParticleAliveBit) != 0;
    if (!particle.load(file.c_str(), nullptr, nullptr, alive ? kAliveParticles : 0, alive)) {
        if (particle.isLoaded()) std::abort();
        return;
    }
    checkCounts(particle);
    for (unsigned i = 0; i < particle.getTotalStage(); ++i) {
        util::STAGE_PARTICLE* stage = particle.getStageParticle(i);
        stage->totalParticle = std::min(stage->totalParticle, kFuzzParticleLimit);
    }
    particle.onEndAnimation = endHeard;
    for (unsigned frame = 0; frame < kParticleFrames; ++frame) {
        engine.game.loop(nullptr, nullptr);
        checkCounts(particle);
    }
}

// Screen points of the 64 x 64 surface and well beyond it.
constexpr float kTileProbes[][2] = {{0, 0}, {32, 32}, {63, 63}, {5, 40}, {-300, 20}, {1e9f, -1e9f}};
// Layers asked about beyond the map's own, and at most this many of its own.
constexpr unsigned kLayersBeyond = 1, kLayersProbed = 8;

void drawAndQueryTileMap(const std::string& file) {
    ENGINE& engine = runningEngine();
    zeq::TILE map(&engine.scene, false, false);
    if (!map.load(file.c_str())) {
        if (map.isLoaded()) std::abort();
        return;
    }
    const util::BTILE_INFO* info = map.getTileInfo();
    if (info == nullptr || map.getTotalLayer() != info->layerCount) std::abort();
    const unsigned long long tiles = static_cast<unsigned long long>(info->countWidthTile) * info->countHeightTile;
    const unsigned layers = std::min(info->layerCount, kLayersProbed) + kLayersBeyond;
    engine.game.loop(nullptr, nullptr);
    for (const zeq::VEC3& scale : {zeq::VEC3(1, 1, 1), zeq::VEC3(2.5f, 0.25f, 1)}) {
        map.scale = scale;
        for (unsigned layer = 0; layer < layers; ++layer)
            for (const auto& probe : kTileProbes) {
                unsigned short brick = 0;
                const unsigned found = map.getTileID(probe[0], probe[1], layer, &brick);
                if (found != zeq::TILE::kNoTile && (found >= tiles || layer >= info->layerCount)) std::abort();
                const int x = static_cast<int>(probe[0]), y = static_cast<int>(probe[1]);
                if (map.setTileID(x, y, layer, layer) && layer >= info->layerCount) std::abort();
                const unsigned disabled = map.disableRenderTile(x, y, -1);
                if (disabled != zeq::TILE::kNoIndex && disabled >= tiles) std::abort();
                map.enableRenderTile(x, y, static_cast<int>(layer));
            }
        map.getTilePositionsByID(0, -1);
        map.position = zeq::VEC3(-7, 5, 1);
        engine.game.loop(nullptr, nullptr);
    }
    zeq::TILE_OBJ* object = map.buildTileRenderizable(0, 0);
    if (object == nullptr) std::abort();
    engine.game.loop(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string workspace = test_support::fuzzGlWorkspace("asset-load-fuzz");
    const std::string file = workspace + "/input.zeq";
    // A particle object reads its stages only from a name that ends in "ptl".
    const std::string particleFile = workspace + "/input.ptl";
    const uint8_t* body = data + 1;
    uLongf bodySize = static_cast<uLongf>(size - 1);
    std::vector<Bytef> deflated;
    if ((data[0] & kDeflateBit) != 0) {
        deflated.resize(compressBound(bodySize));
        uLongf deflatedSize = static_cast<uLongf>(deflated.size());
        if (compress2(deflated.data(), &deflatedSize, body, bodySize, Z_BEST_SPEED) != Z_OK) std::abort();
        body = deflated.data();
        bodySize = deflatedSize;
    }
    zeq::MESH_MANAGER::getInstance()->maxInflatedAssetBytes = kFuzzInflateLimit;
    for (const std::string& name : {file, particleFile}) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(body), static_cast<std::streamsize>(bodySize));
    }
    {
        zeq::MESH_ZEQ mesh;
        if (mesh.load(file.c_str())) {
            if (!mesh.isLoaded()) std::abort();
            if (mesh.getTotalFrame() == 0 && mesh.getTypeMesh() != util::TYPE_MESH_TILE_MAP) std::abort();
            for (unsigned f = 0; f < mesh.getTotalFrame(); ++f)
                if (mesh.getBuffer(f) == nullptr) std::abort();
            if (mesh.getBuffer(mesh.getTotalFrame()) != nullptr) std::abort();
        } else if (mesh.isLoaded()) {
            std::abort();
        }
        if (access(util::getFullPath(util::getDecompressModelFileName(), nullptr), F_OK) == 0) std::abort();
    }
    // First: a font refusing the asset empties the cached asset it shares.
    drawAndQueryTileMap(file);
    layOutAndDraw(file);
    loadAndStepParticles(particleFile, data[0]);
    if (glGetError() != GL_NO_ERROR) std::abort();
    // Every input starts from empty caches, as after a lost context: the
    // asset cache would otherwise hand out the last input under its name.
    zeq::MESH_MANAGER::release();
    zeq::TEXTURE_MANAGER::release();
    return 0;
}
