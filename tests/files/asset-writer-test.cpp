// The asset writer: files it writes are inflated with zlib itself and read
// back record by record with a small reader of its own, for each kind of
// asset; deliberate damage (cut streams, overridden counts, no compression)
// gives exactly the stream asked for. Record sizes and offsets are pinned by
// the static_asserts of asset-records.h.
#include "asset-writer/asset-writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/zlib-reference.h"
#include "support/temp-dir.h"

namespace {

using namespace asset_writer;

// Far above any asset written here: inflate refuses to grow past it.
constexpr std::size_t kMaxInflated = 1u << 20;

// Reads records in stream order; a short read is a test failure and
// yields a zeroed record.
class RECORD_READER {
public:
    // Takes the stream by value and keeps it, so a test can pass the temporary returned by
    // writeAndInflate directly.
    explicit RECORD_READER(std::string stream) : stream_(std::move(stream)) {}

    // Copies raw bytes over a RECORD and moves on by sizeof(RECORD). This works only for plain
    // records whose layout in memory equals the layout in the file, padding included.
    template <typename RECORD>
    RECORD record() {
        RECORD result;
        bytes(&result, sizeof(result));
        return result;
    }

    // Reads count values stored back to back. A count of zero leaves the position alone and skips
    // the copy, because data() of an empty vector may be null and memcpy must not be given a null
    // pointer.
    template <typename VALUE>
    std::vector<VALUE> array(std::size_t count) {
        std::vector<VALUE> result(count);
        if (count != 0) bytes(result.data(), count * sizeof(VALUE));
        return result;
    }

    // Returns exactly size bytes, with a stored terminator kept as part of the string. Expected
    // values therefore spell out their length, as in std::string("font.ps", 8), which holds seven
    // letters and the zero byte.
    std::string text(std::size_t size) {
        std::string result(size, '\0');
        if (size != 0) bytes(&result[0], size);
        return result;
    }

    std::size_t position() const { return at_; }
    bool atEnd() const { return at_ == stream_.size(); }

private:
    // Every read ends up here. A short read records a failure without stopping the test, zeroes
    // the output so that later checks see fixed values, and jumps to the end so that further
    // non-empty reads fail too. atEnd() is then true, but the test has already failed.
    void bytes(void* out, std::size_t size) {
        if (at_ + size > stream_.size()) {
            ADD_FAILURE() << "short read of " << size << " bytes at " << at_ << " of " << stream_.size();
            std::memset(out, 0, size);
            at_ = stream_.size();
            return;
        }
        std::memcpy(out, stream_.data() + at_, size);
        at_ += size;
    }

    std::string stream_;
    std::size_t at_ = 0;
};

class ASSET_WRITER_TEST : public ::testing::Test {
protected:
    // Writes the asset to a file and gives back the file's inflated bytes.
    std::string writeAndInflate(const ASSET& asset, const WRITE_OPTIONS& options = {}) {
        // All calls in one test write to the same path, so a loop over cases relies on each write
        // replacing the file of the case before it.
        const std::string path = dir.file("asset.zeq");
        std::string error;
        EXPECT_TRUE(writeFile(asset, path, options, error)) << error;
        return zlib_reference::inflate(test_support::readFile(path), kMaxInflated);
    }

    // Reads the records before HEADER_MESH, checking the container part.
    static void expectHeader(RECORD_READER& reader, const char* typeFile, std::int32_t version) {
        // The reader comes in by reference, so the caller carries on at the record right after the
        // header.
        const auto header = reader.record<util::HEADER>();
        EXPECT_STREQ(header.typeApp, "zeq");
        EXPECT_STREQ(header.typeFile, typeFile);
        EXPECT_EQ(header.version, version);
        EXPECT_EQ(header.magic, util::HEADER::kMagic);
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files written by
    // another.
    test_support::TEMP_DIR dir;
};

// Turns a braced list into a vector inside a call. A bare braced list can't be a macro argument of
// EXPECT_EQ, since the preprocessor would split it at its commas.
std::vector<float> floats(std::initializer_list<float> values) { return values; }

// ----------------------------------------------------------------- sprite

TEST_F(ASSET_WRITER_TEST, SpriteRecordsComeInLoaderOrderWithTheirPayloads) {
    // No version is passed here, and the header is expected to say 5, which is also why a draw
    // mode record follows it.
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.drawMode.modeDraw = util::kGlTriangleFan;
    asset.drawMode.modeFrontFace = util::kGlCcw;
    zeq::CUBE cube;
    cube.halfDim = zeq::VEC3(1, 2, 3);
    cube.absCenter = zeq::VEC3(4, 5, 6);
    zeq::SPHERE sphere;
    sphere.ray = 7;
    // Each vector becomes one block with its own DETAIL_MESH. The list record counts blocks, here
    // 2, while the block records count their elements: 1 cube, then 2 spheres.
    asset.details = {std::vector<zeq::CUBE>{cube}, std::vector<zeq::SPHERE>{sphere, sphere}};

    ANIMATION walk = animation("walk", 0, 1, 0.25f, 2);
    walk.header.blendState = 3;
    EFFECT effect;
    effect.pixel.shaderName = "font.ps";
    effect.pixel.textureStage2 = "noise.png";
    effect.pixel.blendOperation = 4;
    effect.pixel.timeAnimation = 1.5f;
    // Two variables, each with one type byte and four floats for its minimum and maximum. The file
    // holds 2 type bytes, then 8 minimum floats, then 8 maximum floats, so minVars[7] is the last
    // component of the second variable and maxVars[4] its first.
    effect.pixel.typeVars = {1, 5};
    effect.pixel.minVars = {{0, 0, 0, 0}, {0.1f, 0.2f, 0.3f, 0.4f}};
    effect.pixel.maxVars = {{1, 1, 1, 1}, {0.5f, 0.6f, 0.7f, 0.8f}};
    walk.effect = effect;   // vertex stage left without a shader
    ANIMATION idle = animation("", 1, 1, 0, 0);
    idle.header.hasShaderEffect = 2;   // not 1: no effect block
    asset.animations = {walk, idle};

    FRAME frame;
    frame.stride = util::kStride2d;
    // Twelve floats at two per vertex make six vertices. The subsets below split them into 0 to 2
    // and 3 to 5.
    frame.positions = floats({0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1});
    frame.uv = floats({0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1});
    EMBEDDED_IMAGE image;
    image.header.width = 2;
    image.header.height = 1;
    image.header.channel = 4;
    // 2 x 1 pixels with 4 channels take 8 bytes. The image is attached to the first subset only,
    // so just that subset is followed by image data.
    image.packed = {255, 0, 0, 255, 0, 255, 0, 128};
    SUBSET embedded = vertexSubset("hero#u", 0, 3, true);
    embedded.image = image;
    const std::string colour = colourTexture({0xFF0000, 0, 0, 0, 0x0000FF});
    frame.subsets = {embedded, vertexSubset(colour.c_str(), 3, 3)};
    // Copies the geometry but swaps the subsets, so the second frame has no embedded image and a
    // single subset covering all six vertices.
    FRAME second = frame;
    second.subsets = {vertexSubset(util::kTextureNone, 0, 6)};
    asset.frames = {frame, second};

    RECORD_READER reader(writeAndInflate(asset));
    expectHeader(reader, "Sprite zeq", 5);
    const auto mode = reader.record<util::INFO_DRAW_MODE>();
    EXPECT_EQ(mode.modeDraw, util::kGlTriangleFan);
    EXPECT_EQ(mode.modeCullFace, util::kGlBack);
    EXPECT_EQ(mode.modeFrontFace, util::kGlCcw);
    const auto list = reader.record<util::DETAIL_MESH>();
    EXPECT_EQ(list.typeInfo, util::kDetailListPhysics);
    EXPECT_EQ(list.totalInfo, 2);
    const auto cubeDetail = reader.record<util::DETAIL_MESH>();
    EXPECT_EQ(cubeDetail.typeInfo, util::kDetailCube);
    EXPECT_EQ(cubeDetail.totalInfo, 1);
    const auto cubeRead = reader.record<zeq::CUBE>();
    EXPECT_EQ(cubeRead.halfDim, cube.halfDim);
    EXPECT_EQ(cubeRead.absCenter, cube.absCenter);
    const auto sphereDetail = reader.record<util::DETAIL_MESH>();
    EXPECT_EQ(sphereDetail.typeInfo, util::kDetailSphere);
    EXPECT_EQ(sphereDetail.totalInfo, 2);
    for (const auto& read : reader.array<zeq::SPHERE>(2)) EXPECT_EQ(read.ray, 7);

    // The test never sets these totals: they have to come from the sizes of the animation and
    // frame vectors.
    const auto mesh = reader.record<util::HEADER_MESH>();
    EXPECT_EQ(mesh.totalAnimation, 2);
    EXPECT_EQ(mesh.totalFrame, 2);
    EXPECT_EQ(mesh.uvMode, util::kUvModePerFrame);
    EXPECT_EQ(mesh.headerFloats[11], 1);
    EXPECT_EQ(mesh.headerFloats[12], 0);

    const auto walkRead = reader.record<util::HEADER_ANIMATION>();
    EXPECT_STREQ(walkRead.nameAnimation, "walk");
    EXPECT_EQ(walkRead.finalFrame, 1);
    EXPECT_EQ(walkRead.timeBetweenFrame, 0.25f);
    EXPECT_EQ(walkRead.typeAnimation, 2);
    EXPECT_EQ(walkRead.hasShaderEffect, util::kHasShaderEffect);
    EXPECT_EQ(walkRead.blendState, 3);
    // The name lengths count the terminator: "font.ps" is 7 + 1 = 8 and "noise.png" is 9 + 1 = 10.
    // lenDataVars counts floats rather than variables, 2 x 4 = 8.
    const auto pixel = reader.record<util::HEADER_INFO_SHADER_STEP>();
    EXPECT_EQ(pixel.lenNameShader, 8);
    EXPECT_EQ(pixel.lenTextureStage2, 10);
    EXPECT_EQ(pixel.lenDataVars, 8);
    EXPECT_EQ(pixel.blendOperation, 4);
    EXPECT_EQ(pixel.timeAnimation, 1.5f);
    EXPECT_EQ(reader.text(8), std::string("font.ps", 8));
    EXPECT_EQ(reader.text(10), std::string("noise.png", 10));
    EXPECT_EQ(reader.array<std::uint8_t>(2), (std::vector<std::uint8_t>{1, 5}));
    const auto minVars = reader.array<float>(8);
    EXPECT_EQ(minVars[7], 0.4f);
    const auto maxVars = reader.array<float>(8);
    EXPECT_EQ(maxVars[4], 0.5f);
    // The vertex stage still gets its step record although it has no shader. Its lengths are zero
    // and nothing follows it, so the next read must land on the second animation.
    const auto vertex = reader.record<util::HEADER_INFO_SHADER_STEP>();
    EXPECT_EQ(vertex.lenNameShader, 0);
    EXPECT_EQ(vertex.blendOperation, 1);
    const auto idleRead = reader.record<util::HEADER_ANIMATION>();
    EXPECT_STREQ(idleRead.nameAnimation, "");
    // The value 2 reaches the file unchanged, yet no step records come after it. If the writer
    // tested for non-zero instead, the frame header read next would be out of place.
    EXPECT_EQ(idleRead.hasShaderEffect, 2);

    const auto frameHeader = reader.record<util::HEADER_FRAME>();
    EXPECT_EQ(frameHeader.totalSubset, 2);
    EXPECT_EQ(frameHeader.sizeIndexBuffer, 0);
    // The vertex count follows from the data: 12 position floats / stride 2 = 6. Without indices
    // the buffer type is "VB" and the index count 0.
    EXPECT_EQ(frameHeader.sizeVertexBuffer, 6);
    EXPECT_EQ(frameHeader.stride, 2);
    EXPECT_STREQ(frameHeader.typeBuffer, "VB");
    const auto embeddedRead = reader.record<util::HEADER_DESC_SUBSET>();
    EXPECT_STREQ(embeddedRead.texture, "hero#u");
    EXPECT_EQ(embeddedRead.vertexCount, 3);
    EXPECT_EQ(embeddedRead.hasAlpha, 1);
    // The image comes straight after its own subset and before the next one. Its pixels are a
    // separate zlib stream inside the asset's stream, so they are inflated a second time, using
    // sizeCompressed to find where they end.
    const auto imageRead = reader.record<zeq::HEADER_IMG>();
    EXPECT_EQ(imageRead.width, 2u);
    EXPECT_EQ(imageRead.channel, 4);
    const std::string pixels = zlib_reference::inflate(reader.text(imageRead.sizeCompressed), kMaxInflated);
    EXPECT_EQ(pixels, std::string(image.packed.begin(), image.packed.end()));
    const auto colourRead = reader.record<util::HEADER_DESC_SUBSET>();
    EXPECT_STREQ(colourRead.texture, "#M#FF0000|#000000|#000000|#000000|#0000FF");
    EXPECT_EQ(colourRead.vertexStart, 3);
    // Vertex data starts only after all subsets of the frame, positions first.
    EXPECT_EQ(reader.array<float>(12), frame.positions);
    EXPECT_EQ(reader.array<float>(12), frame.uv);   // no normals: hasNormal 0

    const auto secondHeader = reader.record<util::HEADER_FRAME>();
    EXPECT_EQ(secondHeader.totalSubset, 1);
    EXPECT_STREQ(reader.record<util::HEADER_DESC_SUBSET>().texture, "default");
    EXPECT_EQ(reader.array<float>(12), second.positions);
    EXPECT_EQ(reader.array<float>(12), second.uv);   // uvMode 1: every frame
    EXPECT_TRUE(reader.atEnd());
}

// ------------------------------------------------------- indexed 3D mesh

TEST_F(ASSET_WRITER_TEST, IndexedMeshStoresIndicesNormalsAndSharedUvOnlyOnce) {
    // Covers what the sprite test leaves out: an index buffer, normals, and texture coordinates
    // shared between frames, in a version 4 file.
    ASSET asset(util::TYPE_MESH_3D, 4);
    asset.mesh.hasNormal = 1;
    asset.mesh.uvMode = util::kUvModeShared;
    asset.mesh.vecA = zeq::VEC3(1, 2, 3);
    zeq::TRIANGLE triangle;
    triangle.point[2] = zeq::VEC3(9, 8, 7);
    asset.details = {std::vector<zeq::TRIANGLE>{triangle}, std::vector<zeq::CUBE_COMPLEX>{zeq::CUBE_COMPLEX(2.0f)}};
    asset.animations = {animation("spin", 0, 1, 0.1f, 2)};
    FRAME frame;
    // Six indices over four vertices draw two triangles. The presence of indices is what makes the
    // frame come out as "IB", with 12 position floats / stride 3 = 4 vertices.
    frame.indices = {0, 1, 2, 2, 3, 0};
    frame.positions = floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    frame.normals = floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    frame.uv = floats({0, 0, 1, 0, 1, 1, 0, 1});
    frame.subsets = {indexSubset("stone.png", 0, 6)};
    // Both frames carry texture coordinates in memory, so leaving them out of the second one is
    // the writer's doing and not a gap in the input.
    asset.frames = {frame, frame};

    RECORD_READER reader(writeAndInflate(asset));
    expectHeader(reader, "Mesh 3d zeq", 4);
    // Version 4 carries no draw mode: the detail list comes next.
    const auto list = reader.record<util::DETAIL_MESH>();
    EXPECT_EQ(list.typeInfo, util::kDetailListPhysics);
    EXPECT_EQ(list.totalInfo, 2);
    EXPECT_EQ(reader.record<util::DETAIL_MESH>().typeInfo, util::kDetailTriangle);
    EXPECT_EQ(reader.record<zeq::TRIANGLE>().point[2], triangle.point[2]);
    const auto complexDetail = reader.record<util::DETAIL_MESH>();
    EXPECT_EQ(complexDetail.typeInfo, util::kDetailCubeComplex);
    EXPECT_EQ(complexDetail.totalInfo, 1);
    EXPECT_EQ(reader.record<zeq::CUBE_COMPLEX>().p7, zeq::CUBE_COMPLEX(2.0f).p7);
    const auto mesh = reader.record<util::HEADER_MESH>();
    EXPECT_EQ(mesh.hasNormal, 1);
    EXPECT_EQ(mesh.uvMode, util::kUvModeShared);
    EXPECT_EQ(mesh.vecA, asset.mesh.vecA);
    EXPECT_EQ(reader.record<util::HEADER_ANIMATION>().hasShaderEffect, 0);

    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const auto header = reader.record<util::HEADER_FRAME>();
        EXPECT_STREQ(header.typeBuffer, "IB");
        EXPECT_EQ(header.sizeIndexBuffer, 6);
        EXPECT_EQ(header.sizeVertexBuffer, 4);
        EXPECT_EQ(header.stride, 3);
        const auto subsetRead = reader.record<util::HEADER_DESC_SUBSET>();
        EXPECT_EQ(subsetRead.indexCount, 6);
        EXPECT_EQ(reader.array<std::uint16_t>(6), frame.indices);
        EXPECT_EQ(reader.array<float>(12), frame.positions);
        EXPECT_EQ(reader.array<float>(12), frame.normals);
        // In shared mode only frame 0 stores texture coordinates. If frame 1 stored them as well,
        // 8 floats would be left over and the atEnd() check below would fail.
        if (index == 0) {
            EXPECT_EQ(reader.array<float>(8), frame.uv);
        }
    }
    EXPECT_TRUE(reader.atEnd());
}

// The records that open the stream differ by version: the draw mode in 5,
// the skipped extra block and the 'H' list in 3.
TEST_F(ASSET_WRITER_TEST, VersionDecidesTheOpeningRecords) {
    struct CASE {
        std::int32_t version;
        bool drawMode;
        bool oldExtra;
        std::uint32_t listType;
    };
    const CASE cases[] = {
        {3, false, true, util::kDetailListVersion3},
        {4, false, false, util::kDetailListPhysics},
        {5, true, false, util::kDetailListPhysics},
    };
    const std::string extra = "old!";
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.version);
        ASSET asset(util::TYPE_MESH_USER, c.version);
        // The old block is set for every version, so cases 4 and 5 also show that the writer drops
        // it there.
        asset.oldExtraInfo.assign(extra.begin(), extra.end());
        asset.oldExtraType = util::kDetailOldExtraB;
        asset.animations = {animation("a", 0, 0, 1, 0)};
        RECORD_READER reader(writeAndInflate(asset));
        expectHeader(reader, "User zeq", c.version);
        if (c.drawMode) {
            EXPECT_EQ(reader.record<util::INFO_DRAW_MODE>().modeDraw, util::kGlTriangles);
        }
        if (c.oldExtra) {
            const auto block = reader.record<util::DETAIL_MESH>();
            EXPECT_EQ(block.typeInfo, util::kDetailOldExtraB);
            // For this block totalInfo is a size in bytes, the 4 characters of "old!", and not a
            // number of elements.
            EXPECT_EQ(block.totalInfo, 4);
            EXPECT_EQ(reader.text(4), extra);
        }
        const auto list = reader.record<util::DETAIL_MESH>();
        EXPECT_EQ(list.typeInfo, c.listType);
        // An asset without details still writes the list record, with a count of 0, and
        // HEADER_MESH follows at once.
        EXPECT_EQ(list.totalInfo, 0);
        EXPECT_EQ(reader.record<util::HEADER_MESH>().totalAnimation, 1);
        EXPECT_STREQ(reader.record<util::HEADER_ANIMATION>().nameAnimation, "a");
        EXPECT_TRUE(reader.atEnd());
    }
}

// ------------------------------------------------------ kind-specific blocks

TEST_F(ASSET_WRITER_TEST, FontBlockCarriesItsNameAndLetters) {
    // The list record counts the font as one block. The block itself holds a font header, the name
    // and then the letters, in that order.
    ASSET asset(util::TYPE_MESH_FONT);
    FONT font;
    font.name = "Arial";
    font.spaceXCharacter = -2;
    font.spaceYCharacter = 3;
    font.heightLetter = 24;
    font.letters = {{'A', 0, 10, 24}, {'B', 1, 11, 23}};
    asset.details = {font};
    asset.animations = {animation("text", 0, 1, 0, 0)};

    RECORD_READER reader(writeAndInflate(asset));
    expectHeader(reader, "Font zeq", 5);
    // Records checked by other tests are read here only to move past them. Dropping such a line
    // would shift every read after it.
    reader.record<util::INFO_DRAW_MODE>();
    EXPECT_EQ(reader.record<util::DETAIL_MESH>().totalInfo, 1);
    EXPECT_EQ(reader.record<util::DETAIL_MESH>().typeInfo, util::kDetailFont);
    const auto header = reader.record<util::DETAIL_HEADER_FONT>();
    // "Arial" is stored with its terminator, 5 + 1 = 6 bytes, unlike the tile map strings, which
    // have none.
    EXPECT_EQ(header.lenName, 6);
    EXPECT_EQ(header.totalLetter, 2);
    EXPECT_EQ(header.spaceXCharacter, -2);
    EXPECT_EQ(header.spaceYCharacter, 3);
    EXPECT_EQ(header.heightLetter, 24);
    EXPECT_EQ(reader.text(6), std::string("Arial", 6));
    // The second letter is checked because it is reached only if the name and the first letter
    // have the right size.
    const auto letters = reader.array<util::DETAIL_LETTER>(2);
    EXPECT_EQ(letters[1].letter, 'B');
    EXPECT_EQ(letters[1].indexFrame, 1);
    EXPECT_EQ(letters[1].widthLetter, 11);
    EXPECT_EQ(letters[1].heightLetter, 23);
    EXPECT_EQ(reader.record<util::HEADER_MESH>().totalFrame, 0);
    reader.record<util::HEADER_ANIMATION>();
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(ASSET_WRITER_TEST, ParticleBlockStoresEveryStageWhole) {
    ASSET asset(util::TYPE_MESH_PARTICLE);
    util::STAGE_PARTICLE changed;
    changed.maxColor = zeq::VEC3(0.5f, 0.25f, 1);
    changed.totalParticle = 300;
    changed.operatorShader = '+';
    changed.invertAlpha = 1;
    // One default stage and one changed stage form a single block, whose totalInfo counts the
    // stages.
    asset.details = {PARTICLES{util::STAGE_PARTICLE(), changed}};
    asset.animations = {animation("burst", 0, 0, 0, 0)};

    RECORD_READER reader(writeAndInflate(asset));
    expectHeader(reader, "Particle zeq", 5);
    reader.record<util::INFO_DRAW_MODE>();
    reader.record<util::DETAIL_MESH>();
    const auto detail = reader.record<util::DETAIL_MESH>();
    EXPECT_EQ(detail.typeInfo, util::kDetailParticle);
    EXPECT_EQ(detail.totalInfo, 2);
    const auto stages = reader.array<util::STAGE_PARTICLE>(2);
    // The untouched stage keeps the documented defaults in the file.
    EXPECT_EQ(stages[0].minOffsetPosition, zeq::VEC3(-10, -10, -10));
    EXPECT_EQ(stages[0].minLifeTime, 0.01f);
    EXPECT_EQ(stages[0].revive, 1);
    EXPECT_EQ(stages[0].operatorShader, '*');
    EXPECT_EQ(stages[1].maxColor, changed.maxColor);
    EXPECT_EQ(stages[1].totalParticle, 300u);
    EXPECT_EQ(stages[1].operatorShader, '+');
    EXPECT_EQ(stages[1].invertAlpha, 1);
    EXPECT_EQ(reader.record<util::HEADER_MESH>().totalAnimation, 1);
    reader.record<util::HEADER_ANIMATION>();
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(ASSET_WRITER_TEST, TileMapBlockStoresLayersObjectsAndProperties) {
    constexpr std::uint32_t kWidth = 3, kHeight = 2;
    ASSET asset(util::TYPE_MESH_TILE_MAP);
    TILE_MAP map;
    map.header.countWidthTile = kWidth;
    map.header.countHeightTile = kHeight;
    map.header.widthTile = 32;
    map.header.typeMap = util::kTileMapShiftedRows;
    map.header.backgroundColor = 0xFF102030;
    std::strcpy(map.header.backgroundTexture, "sky.png");
    map.header.renderXAscending = 1;
    map.bricks = {util::BTILE_BRICK_INFO{{1, 2, 3, 4, 5, 6, 7, 8}}};
    // z serves as the layer's depth and as the y of each of its tiles, and i as the brick id. A
    // tile read back thus shows both its layer and its place in it.
    for (float z : {0.0f, 5.0f}) {
        TILE_LAYER layer;
        layer.placement = {z + 1, z + 2, z};
        for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) layer.tiles.push_back({i, float(i), z});
        map.layers.push_back(layer);
    }
    // The second object has neither name nor points, so only its header is written and the
    // property header follows directly.
    map.objects = {{util::BTILE_OBJ_TYPE_CIRCLE, "coin", {zeq::VEC2(1, 2), zeq::VEC2(3, 0)}}, {7, "", {}}};
    map.properties = {{4, "speed", "12345", ""}};
    asset.details = {map};
    asset.animations = {animation("map", 0, 0, 0, 0)};

    RECORD_READER reader(writeAndInflate(asset));
    expectHeader(reader, "Tile zeq", 5);
    reader.record<util::INFO_DRAW_MODE>();
    reader.record<util::DETAIL_MESH>();
    const auto detail = reader.record<util::DETAIL_MESH>();
    EXPECT_EQ(detail.typeInfo, util::kDetailTileMap);
    EXPECT_EQ(detail.totalInfo, 2);   // the layer count, as the loader demands
    const auto header = reader.record<util::BTILE_HEADER_MAP>();
    EXPECT_EQ(header.countWidthTile, kWidth);
    // layerCount and countBrick are not set above: the writer takes them from the sizes of layers
    // and bricks.
    EXPECT_EQ(header.layerCount, 2u);
    EXPECT_EQ(header.countBrick, 1u);
    EXPECT_EQ(header.typeMap, util::kTileMapShiftedRows);
    EXPECT_EQ(header.backgroundColor, 0xFF102030u);
    EXPECT_STREQ(header.backgroundTexture, "sky.png");
    EXPECT_EQ(header.renderXAscending, 1);
    EXPECT_EQ(reader.record<util::BTILE_BRICK_INFO>().data[7], 8);
    for (float z : {0.0f, 5.0f}) {
        const auto placement = reader.record<util::BTILE_LAYER_OFFSET>();
        EXPECT_EQ(placement.offsetY, z + 2);
        EXPECT_EQ(placement.z, z);
        const auto tiles = reader.array<util::BTILE_INDEX_TILE>(kWidth * kHeight);
        // Column 2, row 1 of a 3 x 2 map is entry 2 x 2 + 1.
        EXPECT_EQ(tiles[5].idBrick, 5u);
        EXPECT_EQ(tiles[5].y, z);
    }
    // The object and property counts come once, after the last layer, and then the objects precede
    // the properties.
    const auto counts = reader.record<util::BTILE_DETAIL_HEADER>();
    EXPECT_EQ(counts.totalObj, 2u);
    EXPECT_EQ(counts.totalProperty, 1u);
    const auto coin = reader.record<util::BTILE_OBJ_HEADER>();
    EXPECT_EQ(coin.lenName, 4);
    EXPECT_EQ(coin.typeObj, util::BTILE_OBJ_TYPE_CIRCLE);
    EXPECT_EQ(coin.totalPoint, 2);
    EXPECT_EQ(reader.text(4), "coin");   // no terminator stored
    // Each point is two floats, so 2 points give 4 values.
    EXPECT_EQ(reader.array<float>(4), floats({1, 2, 3, 0}));
    const auto empty = reader.record<util::BTILE_OBJ_HEADER>();
    EXPECT_EQ(empty.lenName, 0);
    EXPECT_EQ(empty.typeObj, 7);
    EXPECT_EQ(empty.totalPoint, 0);
    const auto property = reader.record<util::BTILE_PROPERTY_HEADER>();
    EXPECT_EQ(property.typeProperty, 4);
    EXPECT_EQ(property.lenName, 5);
    EXPECT_EQ(property.lenValue, 5);
    EXPECT_EQ(property.lenOwner, 0);
    // Name, value and owner are stored without separators, so one read of 5 + 5 + 0 bytes gets all
    // three. Only the lengths in the header tell them apart.
    EXPECT_EQ(reader.text(10), "speed12345");
    reader.record<util::HEADER_MESH>();
    reader.record<util::HEADER_ANIMATION>();
    EXPECT_TRUE(reader.atEnd());
}

// ---------------------------------------------------------- damaged files

ASSET smallSprite() {
    // The smallest sprite that still has an animation, a frame and a subset: one triangle, 9
    // position floats at stride 3, no indices. The damage tests use it as their undamaged starting
    // point.
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.animations = {animation("a", 0, 0, 0, 0)};
    FRAME frame;
    frame.positions = floats({0, 0, 0, 1, 0, 0, 1, 1, 0});
    frame.uv = floats({0, 0, 1, 0, 1, 1});
    frame.subsets = {vertexSubset("default", 0, 3)};
    asset.frames = {frame};
    return asset;
}

// Gives the uncompressed stream as a string, the same type that writeAndInflate returns, so the
// two can be compared directly.
std::string encoded(const ASSET& asset) {
    ENCODED out;
    std::string error;
    EXPECT_TRUE(encode(asset, out, error)) << error;
    return std::string(out.bytes.begin(), out.bytes.end());
}

TEST_F(ASSET_WRITER_TEST, CutAndUncompressedStreamsAreExactlyThePrefixAsked) {
    const ASSET asset = smallSprite();
    const std::string whole = encoded(asset);
    // Inside HEADER_MESH, at its end, and past the end of the stream.
    constexpr std::size_t kInsideMesh = 56 + 12 + 8 + 40;
    // The first three terms of kInsideMesh cover the records before HEADER_MESH, 56 + 12 + 8 = 76,
    // and 40 more bytes make 116. A cut at 0 must give an empty stream. The cut past the end must
    // change nothing, and substr clamps in the same way, so one comparison serves all cases.
    for (std::size_t cut : {std::size_t(0), kInsideMesh, whole.size() - 1, whole.size() + 10}) {
        SCOPED_TRACE(cut);
        WRITE_OPTIONS options;
        options.cutAt = cut;
        EXPECT_EQ(writeAndInflate(asset, options), whole.substr(0, cut));
    }
    WRITE_OPTIONS raw;
    raw.compress = false;
    std::string error;
    // Read back without inflating: with compression off, the file must hold the encoded stream
    // byte for byte.
    ASSERT_TRUE(writeFile(asset, dir.file("raw.zeq"), raw, error)) << error;
    EXPECT_EQ(test_support::readFile(dir.file("raw.zeq")), whole);
}

TEST_F(ASSET_WRITER_TEST, OverriddenCountChangesOnlyThatField) {
    const ASSET asset = smallSprite();
    const std::string whole = encoded(asset);
    WRITE_OPTIONS options;
    // Both counts are really 1. The new values no longer match the records that follow, and the
    // equal sizes below show that no record was added or removed to suit them.
    options.overrides = {{"frame[0].totalSubset", 7}, {"mesh.totalAnimation", 0}};
    const std::string damaged = writeAndInflate(asset, options);
    ASSERT_EQ(damaged.size(), whole.size());

    // The reader finds both fields where the format puts them.
    RECORD_READER reader(damaged);
    expectHeader(reader, "Sprite zeq", 5);
    reader.record<util::INFO_DRAW_MODE>();
    reader.record<util::DETAIL_MESH>();
    // Taken before the record is read, so it is the record's start, to which the field offsets are
    // added further down.
    const std::size_t meshAt = reader.position();
    EXPECT_EQ(reader.record<util::HEADER_MESH>().totalAnimation, 0);
    reader.record<util::HEADER_ANIMATION>();
    const std::size_t frameAt = reader.position();
    EXPECT_EQ(reader.record<util::HEADER_FRAME>().totalSubset, 7);

    // Put the original four bytes back: nothing else may differ.
    std::string restored = damaged;
    // Copies four bytes from the same offset of the undamaged stream into each changed field. Any
    // other difference would survive this and fail the comparison.
    for (std::size_t at : {meshAt + offsetof(util::HEADER_MESH, totalAnimation),
                           frameAt + offsetof(util::HEADER_FRAME, totalSubset)})
        restored.replace(at, sizeof(std::int32_t), whole, at, sizeof(std::int32_t));
    EXPECT_EQ(restored, whole);
}

// Each case writes over one field of a sprite with an effect block; a
// refused value leaves the stream as it was.
TEST_F(ASSET_WRITER_TEST, OverrideWritesLittleEndianValuesThatFitTheirField) {
    struct CASE {
        const char* field;
        std::int64_t value;
        bool accepted;
        std::vector<std::uint8_t> bytes;   // the field afterwards, when accepted
    };
    // -5 in four bytes is 0xFFFFFFFB, stored lowest byte first as FB FF FF FF. A two-byte field
    // takes values that fit it read either as signed or as unsigned, so 65535 is accepted, while
    // -32769 and 65536 are each one step outside.
    const CASE cases[] = {
        {"frame[0].sizeVertexBuffer", -5, true, {0xFB, 0xFF, 0xFF, 0xFF}},
        {"animation[0].pixel.lenNameShader", 0x1234, true, {0x34, 0x12}},
        {"animation[0].pixel.lenNameShader", 65535, true, {0xFF, 0xFF}},
        {"animation[0].pixel.lenNameShader", -32769, false, {}},
        {"animation[0].pixel.lenNameShader", 65536, false, {}},
        {"frame[1].totalSubset", 1, false, {}},   // there is one frame only
    };
    ASSET asset = smallSprite();
    // The effect is needed for the pixel step, and with it the field
    // animation[0].pixel.lenNameShader, to exist in the stream.
    asset.animations[0].effect = EFFECT{};
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
        ENCODED out;
        std::string error;
        // Encoding anew for each case keeps an accepted override from showing up in the next one.
        ASSERT_TRUE(encode(asset, out, error)) << error;
        const BYTES before = out.bytes;
        EXPECT_EQ(overrideField(out, c.field, c.value, error), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(out.bytes, before);
            EXPECT_NE(error.find(c.field), std::string::npos) << error;
            continue;
        }
        const FIELD* field = out.find(c.field);
        // Fatal on purpose, because the next line dereferences the pointer.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(BYTES(out.bytes.begin() + field->offset, out.bytes.begin() + field->offset + field->size), c.bytes);
    }
    WRITE_OPTIONS options;
    options.overrides = {{"no.such.field", 1}};
    BYTES bytes;
    std::string error;
    // The same refusal seen through fileBytes: one unknown field name makes the whole call fail,
    // and the message names that field.
    EXPECT_FALSE(fileBytes(asset, options, bytes, error));
    EXPECT_NE(error.find("no.such.field"), std::string::npos) << error;
}

// Lengths the 16-bit fields cannot hold would make the loader read other
// lengths, so the writer refuses them rather than wrap.
TEST_F(ASSET_WRITER_TEST, LengthsTooLargeForTheirFieldsAreRefused) {
    constexpr std::size_t kLongest16 = 32766;   // + terminator = the int16 maximum
    struct CASE {
        std::size_t shaderNameLength;
        std::size_t fontNameLength;
        const char* complaint;   // null: accepted
    };
    // Each case stretches one name and keeps the other at 10 characters, so a refusal can have
    // only one cause. Terminators count: a shader name of 32767 needs 32768, one above the signed
    // limit, while a font name of 65534 needs 65535 and still fits, so the font length uses the
    // full unsigned range.
    const CASE cases[] = {
        {kLongest16, 10, nullptr},
        {kLongest16 + 1, 10, "shader name length of 32768"},
        {10, 65534, nullptr},
        {10, 65535, "font name length of 65536"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.complaint != nullptr ? c.complaint : "accepted");
        ASSET asset = smallSprite();
        asset.animations[0].effect = EFFECT{};
        asset.animations[0].effect->pixel.shaderName.assign(c.shaderNameLength, 's');
        FONT font;
        font.name.assign(c.fontNameLength, 'f');
        // A font block inside a sprite is enough here: the accepted cases show that encode takes
        // the combination, and one asset can then test both limits.
        asset.details = {font};
        ENCODED out;
        std::string error;
        // A null complaint means that encoding must succeed. Otherwise it must fail with a message
        // containing the given text, including the length with its terminator.
        EXPECT_EQ(encode(asset, out, error), c.complaint == nullptr);
        if (c.complaint != nullptr) {
            EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
        }
    }
}

}  // namespace
