// One frame of a 256 x 256 tile map of three layers on a 1280 x 720 view
// through the main loop, beside a bare GL loop that draws the same visible
// tiles with the same draw calls: each layer's program (the one its
// animation built), the same uniforms, buffers and textures, one
// glDrawArrays per tile the view shows, in the map's drawing order. Both
// draw into the same frame buffer and end with glFinish, so the driver's
// deferred work is in both figures; the bare loop must leave exactly the
// engine's picture. The report to make is the ratio of the two times. Also
// the cost of one getTileID call under a screen point.
//
// Runs on the GL driver the caller chose (Mesa's llvmpipe by default).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/shader.h"
#include "render/tile-grid.h"
#include "render/tile.h"
#include "support/bare-loop.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"
#include "support/surface-fbo.h"

namespace {

constexpr int kViewWidth = 1280, kViewHeight = 720;
constexpr unsigned kMapSide = 256, kLayers = 3, kTileSide = 16, kBricks = 8;
constexpr unsigned kQuadVertices = 6;
constexpr int kPositionComponents = 3, kTextCoordComponents = 2;
constexpr float kHalf = 0.5f;
// The layers cover every tile, every other tile, and one tile in sixteen.
constexpr unsigned kEveryOther = 2, kOneInFour = 4;
constexpr std::uint32_t kNoBrick = 0xFFFF;
// Screen points getTileID is asked about, spread over the view.
constexpr unsigned kPickColumns = 16, kPickRows = 9;

const char* const kBrickColours[kBricks] = {"#C04020", "#20C040", "#2040C0", "#C0C020",
                                            "#C020C0", "#20C0C0", "#808080", "#F0F0F0"};

std::uint32_t brickOf(unsigned layer, unsigned column, unsigned row) {
    switch (layer) {
        case 0: return (column * 7 + row * 3) % kBricks;
        case 1: return (column + row) % kEveryOther == 0 ? (column + 2 * row) % kBricks : kNoBrick;
        default: return column % kOneInFour == 0 && row % kOneInFour == 0 ? (column + row) % kBricks : kNoBrick;
    }
}

asset_writer::ASSET bigMap() {
    asset_writer::ASSET asset(util::TYPE_MESH_TILE_MAP);
    asset_writer::TILE_MAP map;
    map.header.countWidthTile = kMapSide;
    map.header.countHeightTile = kMapSide;
    map.header.widthTile = kTileSide;
    map.header.heightTile = kTileSide;
    map.header.renderXAscending = 1;
    map.bricks.resize(kBricks);
    // Every tile at the centre of its cell, where the engine's grid puts it.
    const zeq::TILE_GRID grid = zeq::TILE_GRID::of(map.header, zeq::VEC3(1, 1, 1));
    for (unsigned l = 0; l < kLayers; ++l) {
        asset_writer::TILE_LAYER layer;
        for (unsigned c = 0; c < kMapSide; ++c)
            for (unsigned r = 0; r < kMapSide; ++r) {
                const zeq::VEC2 centre = grid.cellCentre(c, r);
                layer.tiles.push_back({brickOf(l, c, r), centre.x, centre.y});
            }
        map.layers.push_back(layer);
        asset.animations.push_back(asset_writer::animation(("layer" + std::to_string(l)).c_str(), 0, 0, 1, 0));
    }
    asset.details.push_back(map);
    for (const char* colour : kBrickColours)
        asset.frames.push_back(asset_writer::squareFrame(colour, kTileSide * kHalf, true));
    return asset;
}

// Every pixel of the 1280 x 720 surface both loops draw into.
std::vector<test_support::RGBA8> viewPicture() { return test_support::readRegion(0, 0, kViewWidth, kViewHeight); }

// A running scene holding the map, centred in the view.
class TILE_SCENE {
public:
    bool ready = false;
    test_support::SURFACE_FBO surface{kViewWidth, kViewHeight};
    test_support::IDLE_GAME game;
    test_support::IDLE_SCENE scene;
    std::unique_ptr<zeq::TILE> map;

    TILE_SCENE() {
        if (!surface.complete()) return;
        const std::string path = bench_support::writeAsset(bigMap(), "big.tile");
        if (path.empty()) return;
        bench_support::startGame(game, scene, kViewWidth, kViewHeight);
        map = std::make_unique<zeq::TILE>(&scene, false, false);
        if (!map->load(path.c_str())) return;
        map->position = zeq::VEC3(0, 0, 1);
        game.loop(nullptr, nullptr);
        ready = map->isRender && game.device->count2dRendered == 1;
    }
};

TILE_SCENE* readyScene(benchmark::State& state) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    static TILE_SCENE* scene = new TILE_SCENE;  // kept, as the GL context is, to the process's end
    return bench_support::readyOrSkip(state, scene, "the map did not load or draw");
}

// The tiles whose cell meets the view, as the bare loop draws them.
long visibleTiles(const zeq::TILE& map) {
    long count = 0;
    const util::BTILE_INFO& info = *map.getTileInfo();
    const float halfW = kViewWidth * kHalf, halfH = kViewHeight * kHalf, reach = kTileSide * kHalf;
    for (unsigned l = 0; l < kLayers; ++l)
        for (unsigned i = 0; i < kMapSide * kMapSide; ++i) {
            const util::BTILE_INDEX_TILE& t = info.layers[l].lsIndexTile[i];
            count += t.idBrick < kBricks && t.x + reach > -halfW && t.x - reach < halfW && t.y + reach > -halfH &&
                     t.y - reach < halfH;
        }
    return count;
}

void BM_EngineTileFrame(benchmark::State& state) {
    TILE_SCENE* scene = readyScene(state);
    if (scene != nullptr) bench_support::runEngineFrames(state, scene->game, 1, visibleTiles(*scene->map));
}

// What one tile's draw needs, gathered once.
struct BARE_TILE {
    unsigned vboVertex, vboNormal, vboUv, texture;
    zeq::VEC3 position;
};

struct BARE_LAYER {
    const zeq::SHADER* shader;
    std::vector<BARE_TILE> tiles;
};

bool samePicture(const std::vector<test_support::RGBA8>& a, const std::vector<test_support::RGBA8>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const test_support::RGBA8& p, const test_support::RGBA8& q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    });
}

// The GL fixture's corner of the view, bottom row first, as the shared check reads it.
std::vector<test_support::RGBA8> cornerOf(const std::vector<test_support::RGBA8>& view) {
    std::vector<test_support::RGBA8> corner;
    for (int y = 0; y < test_support::glSurfaceHeight(); ++y)
        for (int x = 0; x < test_support::glSurfaceWidth(); ++x) corner.push_back(view[y * kViewWidth + x]);
    return corner;
}

void bindStream(int location, unsigned buffer, int components) {
    if (location < 0 || buffer == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(components * sizeof(float)), nullptr);
}

void BM_BareGlTileFrame(benchmark::State& state) {
    TILE_SCENE* scene = readyScene(state);
    if (scene == nullptr) return;
    scene->game.loop(nullptr, nullptr);
    const std::vector<test_support::RGBA8> enginePicture = viewPicture();
    zeq::TILE& map = *scene->map;
    const util::BTILE_INFO& info = *map.getTileInfo();
    const float halfW = kViewWidth * kHalf, halfH = kViewHeight * kHalf, reach = kTileSide * kHalf;
    std::vector<BARE_LAYER> layers;
    for (unsigned l = 0; l < kLayers; ++l) {
        BARE_LAYER layer{&map.getAnimation(l)->fx.shader, {}};
        // The map's order: rows from 0 up, columns from 0 up.
        for (unsigned r = 0; r < kMapSide; ++r)
            for (unsigned c = 0; c < kMapSide; ++c) {
                const util::BTILE_INDEX_TILE& t = info.layers[l].lsIndexTile[c * kMapSide + r];
                if (t.idBrick >= kBricks || t.x + reach <= -halfW || t.x - reach >= halfW || t.y + reach <= -halfH ||
                    t.y - reach >= halfH)
                    continue;
                const zeq::BUFFER_GL& buffer = *map.getMesh()->getBuffer(t.idBrick)->bufferGL;
                layer.tiles.push_back({buffer.vboVertex[0], buffer.vboNormal[0], buffer.vboUv[0],
                                       buffer.idTexture0[0], zeq::VEC3(t.x, t.y, info.layers[l].z)});
            }
        layers.push_back(std::move(layer));
    }
    const zeq::MATRIX viewProjection = scene->game.device->camera.matrixVP2d;
    const zeq::COLOR clear = scene->game.device->clearColor;
    auto drawFrame = [&] {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const BARE_LAYER& layer : layers) {
            const zeq::SHADER& s = *layer.shader;
            glUseProgram(s.idProgram);
            for (const BARE_TILE& t : layer.tiles) {
                const zeq::MATRIX model{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.position.x, t.position.y, t.position.z, 1};
                zeq::MATRIX mvp;
                zeq::MatrixMultiply(&mvp, &model, &viewProjection);
                glUniformMatrix4fv(s.locMvpMatrix, 1, GL_FALSE, mvp.data());
                glUniformMatrix4fv(s.locMvMatrix, 1, GL_FALSE, model.data());
                bindStream(s.locPosition, t.vboVertex, kPositionComponents);
                bindStream(s.locNormal, t.vboNormal, kPositionComponents);
                bindStream(s.locTextCoord, t.vboUv, kTextCoordComponents);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, t.texture);
                glUniform1i(s.locSample0, 0);
                glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
            }
        }
        glFinish();
    };
    long tiles = 0;
    for (const BARE_LAYER& layer : layers) tiles += static_cast<long>(layer.tiles.size());
    // The shared check compares only the GL fixture's corner of the picture:
    // the whole view is compared here first.
    drawFrame();
    if (!samePicture(viewPicture(), enginePicture)) {
        state.SkipWithError("the bare loop does not draw the engine's whole picture");
        return;
    }
    bench_support::runBareLoop(state, cornerOf(enginePicture), drawFrame, tiles);
}

void BM_TileIdUnderPoint(benchmark::State& state) {
    TILE_SCENE* scene = readyScene(state);
    if (scene == nullptr) return;
    std::vector<zeq::VEC2> points;
    for (unsigned i = 0; i < kPickColumns; ++i)
        for (unsigned j = 0; j < kPickRows; ++j)
            points.emplace_back((i + kHalf) * kViewWidth / kPickColumns, (j + kHalf) * kViewHeight / kPickRows);
    std::size_t next = 0;
    unsigned short brick = 0;
    for (auto _ : state) {
        const zeq::VEC2& p = points[next];
        benchmark::DoNotOptimize(scene->map->getTileID(p.x, p.y, 0, &brick));
        next = next + 1 == points.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_EngineTileFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlTileFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileIdUnderPoint);
