// MESH_ZEQ::load against files made by the asset writer: a sprite with
// embedded images and a 3D mesh with an index buffer read back field by
// field and buffer by buffer; every container message; cuts at record
// boundaries; and corrupt counts, each failing with its record's message
// without a large allocation.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/mesh-vertex-data.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture.h"
#include "gl/asset-load-fixture.h"
#include "support/allocation-watch.h"
#include "support/log-capture.h"

namespace {

using test_support::bufferSize;

using asset_writer::ASSET;
using asset_writer::WRITE_OPTIONS;
using test_support::RGBA8;

constexpr std::uint8_t kRgba = 4;
// Two by two keeps the pixel data at 2 * 2 * 4 = 16 bytes, and readTexture is called with the same
// side when the image is read back.
constexpr std::uint32_t kImageSide = 2;
// Red and blue differ in both channels they use, so frames given each other's image, or red and
// blue bytes swapped on the way to GL, show up in the pixel comparison.
constexpr RGBA8 kFrameColour[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
// A quad without indices repeats the two corners its triangles share, which makes six vertices;
// the indexed mesh stores each corner once and needs four.
constexpr unsigned kQuadVertices = 6;
constexpr unsigned kMeshVertices = 4;

// Header and pixels have to agree: width * height * channel is 2 * 2 * 4 = 16, and the loop
// appends exactly that many bytes. The ImageSizeMismatch case breaks this on purpose by setting
// the width to 3, which asks for 24 bytes while 16 are packed.
asset_writer::EMBEDDED_IMAGE solidImage(RGBA8 colour) {
    asset_writer::EMBEDDED_IMAGE image;
    image.header.width = kImageSide;
    image.header.height = kImageSide;
    image.header.depth = 8;
    image.header.channel = kRgba;
    for (std::uint32_t i = 0; i < kImageSide * kImageSide; ++i)
        image.packed.insert(image.packed.end(), {colour.r, colour.g, colour.b, colour.a});
    return image;
}

// Two frames of one quad (two triangles, stride 2) each showing its own embedded image.
ASSET spriteAsset() {
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.drawMode.modeFrontFace = util::kGlCcw;
    // Values such as 7.5 and the 0.25 below have exact binary forms, so the test can compare the
    // floats it reads back with plain equality.
    asset.mesh.headerFloats[0] = 7.5f;
    asset.mesh.vecA = zeq::VEC3(1, 2, 3);
    asset.mesh.vecB = zeq::VEC3(4, 5, 6);
    asset.animations.push_back(asset_writer::animation("walk", 0, 1, 0.25f, 0));
    // Both frames have the same geometry and differ only in subset name and image, so the texture
    // is what tells them apart after loading.
    for (unsigned f = 0; f < 2; ++f) {
        asset_writer::FRAME frame;
        frame.stride = util::kStride2d;
        asset_writer::SUBSET subset = asset_writer::vertexSubset(f == 0 ? "red#u" : "blue#u", 0, kQuadVertices);
        subset.image = solidImage(kFrameColour[f]);
        frame.subsets.push_back(subset);
        // Two floats per vertex, as the stride says: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1), both
        // counter-clockwise with y up. Twelve floats make six vertices, the count the subset was
        // given, so its range covers the whole frame.
        frame.positions = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        frame.uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        asset.frames.push_back(frame);
    }
    return asset;
}

// Version 4, one collision cube, two animations (one with an effect), two
// indexed frames of two subsets: a texture file and a colour texture;
// texture coordinates stored once and shared.
ASSET meshAsset() {
    // The version is spelled out because the cases built on this asset depend on it: a version 4
    // detail list has to open with 'P', a version 3 list with 'H'.
    ASSET asset(util::TYPE_MESH_3D, 4);
    zeq::CUBE cube;
    // Every component differs in size, and the centre is the negated half size, so a swapped axis
    // or a swapped pair of vectors would be noticed.
    cube.halfDim = zeq::VEC3(1, 2, 3);
    cube.absCenter = zeq::VEC3(-1, -2, -3);
    // This group is the first detail, which the failure cases address as detail[0]. Anything added
    // to the details must come after it, as withFont does.
    asset.details.push_back(std::vector<zeq::CUBE>{cube});
    asset.mesh.uvMode = util::kUvModeShared;
    asset_writer::ANIMATION withEffect = asset_writer::animation("spin", 0, 1, 0.5f, 1);
    withEffect.effect = asset_writer::EFFECT();
    withEffect.effect->pixel.shaderName = "font.ps";
    withEffect.effect->pixel.typeVars = {1};
    withEffect.effect->pixel.minVars = {{0, 0, 0, 0}};
    withEffect.effect->pixel.maxVars = {{1, 1, 1, 1}};
    // The plain animation goes first so that the one with the effect is animation[1], the name
    // under which the failure cases patch and cut its shader fields.
    asset.animations.push_back(asset_writer::animation("idle", 0, 0, 0, 0));
    asset.animations.push_back(withEffect);
    for (unsigned f = 0; f < 2; ++f) {
        asset_writer::FRAME frame;
        // The two subsets split the six indices between them: start 0 with count 3, then start 3
        // with count 3. Lowering the frame's index count to 4 therefore puts the second range,
        // which ends at 6, outside the frame.
        frame.subsets.push_back(asset_writer::indexSubset("rgb-blue.png", 0, 3));
        // The temporary string lives until the end of this whole statement, so the pointer from
        // c_str() is valid while indexSubset runs.
        frame.subsets.push_back(asset_writer::indexSubset(
            asset_writer::colourTexture({0xFF0000, 0x0000FF, 0, 0, 0}).c_str(), 3, 3));
        // Both triangles use corners 0 and 2, so four stored vertices are enough. The cut offsets
        // in failureCases count on six indices here and four positions below.
        frame.indices = {0, 1, 2, 2, 3, 0};
        // The third vertex has z = 0 in the first frame and z = 1 in the second, so the frames do
        // not hold the same positions.
        frame.positions = {0, 0, 0, 1, 0, 0, 1, 1, float(f), 0, 1, 0};
        // In shared mode only the first frame supplies coordinates. The second leaves its list
        // empty, and the loader is still expected to give that frame a full coordinate buffer.
        if (f == 0) frame.uv = {0, 0, 1, 0, 1, 1, 0, 1};
        asset.frames.push_back(frame);
    }
    return asset;
}


// Buffer sizes and pixels are asked from GL rather than from the mesh, so the test covers what
// reached GL as well as the fields the loader filled in.
TEST_F(MESH_ZEQ_TEST, SpriteWithEmbeddedImagesRoundTrips) {
    write(spriteAsset());
    zeq::MESH_ZEQ mesh;
    ASSERT_TRUE(mesh.load(path.c_str()));
    EXPECT_TRUE(mesh.isLoaded());
    EXPECT_EQ(mesh.getTypeMesh(), util::TYPE_MESH_SPRITE);
    EXPECT_STREQ(mesh.getFilenameMesh(), path.c_str());
    EXPECT_EQ(mesh.infoDrawMode.modeDraw, util::kGlTriangles);
    EXPECT_EQ(mesh.infoDrawMode.modeFrontFace, util::kGlCcw);
    EXPECT_EQ(mesh.headerFloats[0], 7.5f);
    // spriteAsset leaves this slot alone, so the 1 is the value an asset has when nobody sets it,
    // and it has to survive the trip through the file.
    EXPECT_EQ(mesh.headerFloats[16], 1.0f);
    EXPECT_EQ(mesh.vecA.z, 3.0f);
    EXPECT_EQ(mesh.vecB.x, 4.0f);
    EXPECT_EQ(mesh.imageDepth, 8);
    // ASSERT ends the test on a wrong count, so the next lines cannot index an empty list. The
    // frame and subset counts are checked the same way before they are used.
    ASSERT_EQ(mesh.infoAnimation.lsHeaderAnim.size(), 1u);
    EXPECT_STREQ(mesh.infoAnimation.lsHeaderAnim[0]->headerAnimation.nameAnimation, "walk");
    EXPECT_EQ(mesh.infoAnimation.lsHeaderAnim[0]->headerAnimation.timeBetweenFrame, 0.25f);
    ASSERT_EQ(mesh.getTotalFrame(), 2u);
    for (unsigned f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const zeq::BUFFER_MESH* frame = mesh.getBuffer(f);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(mesh.getTotalSubset(f), 1u);
        EXPECT_EQ(frame->subset[0].vertexStart, 0);
        EXPECT_EQ(frame->subset[0].vertexCount, int(kQuadVertices));
        zeq::TEXTURE* texture = mesh.getTexture(f, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getWidth(), kImageSide);
        EXPECT_EQ(texture->getHeight(), kImageSide);
        for (const RGBA8& pixel : readTexture(texture->idTexture, kImageSide, kImageSide))
            EXPECT_TRUE(test_support::pixelNear(pixel, kFrameColour[f], 0));
        const zeq::BUFFER_GL& gl = *frame->bufferGL;
        // The sprite's subsets describe ranges of vertices, so no index buffer is expected; the
        // indexed mesh test checks the opposite.
        EXPECT_FALSE(gl.isIndexBuffer);
        ASSERT_EQ(gl.idTexture0.size(), 1u);
        EXPECT_EQ(gl.idTexture0[0], texture->idTexture);
        // The file holds two floats per position, but the buffer must hold a full VEC3 for each of
        // the six vertices, so the third component is added during the load.
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboVertex[0]), GLint(kQuadVertices * sizeof(zeq::VEC3)));
        // spriteAsset supplies no normals, yet a buffer of full size is expected, so the loader
        // has to produce them itself.
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboNormal[0]), GLint(kQuadVertices * sizeof(zeq::VEC3)));
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboUv[0]), GLint(kQuadVertices * sizeof(zeq::VEC2)));
        EXPECT_EQ(gl.drawMode.modeFrontFace, util::kGlCcw);
    }
    // Frames 0 and 1 exist and each has only subset 0, so these calls ask for the first index past
    // the end. The answer must be null or a count of 0, not a read outside the lists.
    EXPECT_EQ(mesh.getBuffer(2), nullptr);
    EXPECT_EQ(mesh.getTotalSubset(2), 0u);
    EXPECT_EQ(mesh.getTexture(0, 1), nullptr);
    EXPECT_EQ(mesh.getTexture(2, 0), nullptr);
    // GL keeps an error flag until it is asked for, so one check at the end also catches an error
    // raised earlier, during the load.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MESH_ZEQ_TEST, IndexedMeshWithSharedUvRoundTrips) {
    write(meshAsset());
    zeq::MESH_ZEQ mesh;
    ASSERT_TRUE(mesh.load(path.c_str()));
    EXPECT_EQ(mesh.getTypeMesh(), util::TYPE_MESH_3D);
    EXPECT_EQ(mesh.uvMode, util::kUvModeShared);
    // The coordinates the file stored once are not kept in this list after the load. Each frame
    // has them in its own buffer, vboShared[2], whose size is checked below.
    EXPECT_TRUE(mesh.uvShared.empty());
    ASSERT_EQ(mesh.infoPhysics.lsCube.size(), 1u);
    EXPECT_EQ(mesh.infoPhysics.lsCube[0]->halfDim.y, 2.0f);
    EXPECT_EQ(mesh.infoPhysics.lsCube[0]->absCenter.z, -3.0f);
    ASSERT_EQ(mesh.infoAnimation.lsHeaderAnim.size(), 2u);
    EXPECT_STREQ(mesh.infoAnimation.lsHeaderAnim[0]->headerAnimation.nameAnimation, "idle");
    EXPECT_STREQ(mesh.infoAnimation.lsHeaderAnim[1]->headerAnimation.nameAnimation, "spin");
    ASSERT_EQ(mesh.getTotalFrame(), 2u);
    for (unsigned f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(mesh.getTotalSubset(f), 2u);
        const zeq::BUFFER_GL& gl = *mesh.getBuffer(f)->bufferGL;
        EXPECT_TRUE(gl.isIndexBuffer);
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboShared[0]), GLint(kMeshVertices * sizeof(zeq::VEC3)));
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboShared[1]), GLint(kMeshVertices * sizeof(zeq::VEC3)));
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboShared[2]), GLint(kMeshVertices * sizeof(zeq::VEC2)));
        ASSERT_EQ(gl.vboIndex.size(), 2u);
        // Each subset gets its own index buffer of three unsigned shorts, 6 bytes. Its indexStart
        // still gives the place in the frame's whole list, 0 and then 3, so it is not an offset
        // into that small buffer.
        for (unsigned s = 0; s < 2; ++s) {
            EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gl.vboIndex[s]), GLint(3 * sizeof(unsigned short)));
            EXPECT_EQ(mesh.getBuffer(f)->subset[s].indexStart, int(3 * s));
            EXPECT_EQ(mesh.getBuffer(f)->subset[s].indexCount, 3);
        }
        zeq::TEXTURE* file = mesh.getTexture(f, 0);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(gl.idTexture0[0], file->idTexture);
        zeq::TEXTURE* colour = mesh.getTexture(f, 1);
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(gl.idTexture0[1], colour->idTexture);
        // Red and blue averaged (black pieces are ignored), fully opaque.
        for (const RGBA8& pixel : readTexture(colour->idTexture, 2, 2))
            EXPECT_TRUE(test_support::pixelNear(pixel, RGBA8{128, 0, 128, 255}, 0));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MESH_ZEQ_TEST, StoredNormalsAndGeneratedUvReadTheRightAmountOfData) {
    // Normals stored, no texture coordinates: a loader that read coordinates
    // anyway, or skipped the normals, would run into the next frame's records.
    ASSET asset = spriteAsset();
    asset.mesh.hasNormal = 1;
    asset.mesh.uvMode = 0;
    // Normals take three floats per vertex even though the positions of this asset take two, so
    // each frame needs 6 * 3 = 18 values.
    for (asset_writer::FRAME& frame : asset.frames) frame.normals.assign(kQuadVertices * 3, 1.0f);
    write(asset);
    zeq::MESH_ZEQ mesh;
    ASSERT_TRUE(mesh.load(path.c_str()));
    ASSERT_EQ(mesh.getTotalFrame(), 2u);
    // The second frame is the one to look at: it lies behind the first frame's data, so reading
    // too much or too little there would shift everything checked here.
    const zeq::BUFFER_GL& gl = *mesh.getBuffer(1)->bufferGL;
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboNormal[0]), GLint(kQuadVertices * sizeof(zeq::VEC3)));
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboUv[0]), GLint(kQuadVertices * sizeof(zeq::VEC2)));
    ASSERT_NE(mesh.getTexture(1, 0), nullptr);
    EXPECT_TRUE(test_support::pixelNear(readTexture(mesh.getTexture(1, 0)->idTexture, kImageSide, kImageSide)[0],
                                        kFrameColour[1], 0));
}

TEST_F(MESH_ZEQ_TEST, Version3WithOldExtraBlockLoadsAndReleaseEmptiesTheAsset) {
    ASSET asset = spriteAsset();
    asset.header.version = 3;
    // These values sit between the start of the file and the mesh data. Finding both frames
    // afterwards shows that the loader moved past them by the right amount.
    asset.oldExtraInfo = {1, 2, 3, 4, 5};
    write(asset);
    zeq::MESH_ZEQ mesh;
    // Set before the load, because what is tested is that the load leaves it alone.
    mesh.infoDrawMode.modeCullFace = util::kGlFront;   // versions 3 and 4 keep the draw mode the asset had
    ASSERT_TRUE(mesh.load(path.c_str()));
    EXPECT_EQ(mesh.infoDrawMode.modeCullFace, util::kGlFront);
    EXPECT_EQ(mesh.getTotalFrame(), 2u);
    mesh.release();
    EXPECT_FALSE(mesh.isLoaded());
    EXPECT_EQ(mesh.getTotalFrame(), 0u);
    EXPECT_EQ(mesh.getTypeMesh(), util::TYPE_MESH_UNKNOWN);
    EXPECT_EQ(mesh.getBuffer(0), nullptr);
    // Release empties the frames, the type and the loaded state, but the file name and the draw
    // mode are expected to stay.
    EXPECT_STREQ(mesh.getFilenameMesh(), path.c_str());
    EXPECT_EQ(mesh.infoDrawMode.modeCullFace, util::kGlFront);
}

TEST_F(MESH_ZEQ_TEST, SetTextureDrawsEveryFrameSubsetWithTheNewTexture) {
    write(meshAsset());
    zeq::MESH_ZEQ mesh;
    ASSERT_TRUE(mesh.load(path.c_str()));
    ASSERT_TRUE(mesh.setTexture(1, 1, "rgba-half-red.png", true));
    const zeq::TEXTURE* texture = mesh.getTexture(1, 1);
    ASSERT_NE(texture, nullptr);
    // The call named only subset 1, yet every texture id in the frame's buffer must now be the new
    // one. The change stops at the frame: the next line checks that frame 0 still draws with
    // another texture.
    for (unsigned id : mesh.getBuffer(1)->bufferGL->idTexture0) EXPECT_EQ(id, texture->idTexture);
    EXPECT_NE(mesh.getBuffer(0)->bufferGL->idTexture0[1], texture->idTexture);
    // The asset has frames 0 and 1, so frame 2 is refused.
    EXPECT_FALSE(mesh.setTexture(2, 0, "rgb-blue.png", false));
    // A failed load does not bring the old texture back: the subset had one after loading, and the
    // next line expects null.
    EXPECT_FALSE(mesh.setTexture(1, 0, "missing.png", false));
    EXPECT_EQ(mesh.getTexture(1, 0), nullptr);
}

// ------------------------------------------------------------- failures

class MESH_ZEQ_FAILURE_TEST : public MESH_ZEQ_TEST, public ::testing::WithParamInterface<FAILURE_CASE> {};

TEST_P(MESH_ZEQ_FAILURE_TEST, FailsWithTheMessageOfTheRecordAndNoLargeAllocation) {
    expectLoadFails(GetParam());
}

// The largest value a signed 32-bit count can hold. It is positive, so a test for negative counts
// alone lets it pass, and multiplied by a record size of two bytes or more it no longer fits in 32
// bits.
constexpr std::int64_t kHuge = 0x7FFFFFFF;

// Each row reads: test name, function that builds the asset, edit made to it before writing,
// fields overwritten in the written data, field where the file is cut, bytes kept from the start
// of that field, whether the file is compressed, and the expected messages. CutIndices, for
// example, keeps one two-byte index of six, and CutPositions a single float. An empty cut name
// leaves the file at full length.
std::vector<FAILURE_CASE> failureCases() {
    // These are pointers to the builder functions, not assets, so each case starts from a newly
    // built asset and one row's edit cannot reach another.
    const auto sprite = spriteAsset;
    const auto mesh = meshAsset;
    // The inner lambda copies v because it runs later, from the table, when the parameter no
    // longer exists.
    const auto version = [](std::int32_t v) { return [v](ASSET& a) { a.header.version = v; }; };
    const auto withFont = [](ASSET& a) {
        asset_writer::FONT font;
        font.name = "sans";
        a.details.push_back(font);
    };
    // The written return type matters: without it the lambda would return a copy of the header,
    // and the edits in the table would be lost. It suits only the sprite, since the subsets of
    // meshAsset are given no embedded image.
    const auto firstImage = [](ASSET& a) -> zeq::HEADER_IMG& { return a.frames[0].subsets[0].image->header; };
    // Offsets inside a frame of meshAsset: its header, two subsets, six indices, four positions. A cut
    // in the first frame leaves too little for two frame headers, so subsets are cut in the second.
    const std::size_t subsets = sizeof(util::HEADER_FRAME);
    // These offsets are added to the position of totalSubset, so they count from the start of the
    // frame only as long as that is the first field of HEADER_FRAME. They also repeat the sizes
    // used in meshAsset, two subsets, six indices and four vertices, and must change along with
    // them.
    const std::size_t indices = subsets + 2 * sizeof(util::HEADER_DESC_SUBSET);
    const std::size_t positions = indices + 6 * sizeof(std::uint16_t);
    // Stored normals follow the positions; without them the texture coordinates do.
    const std::size_t afterPositions = positions + kMeshVertices * sizeof(zeq::VEC3);
    // The flag and the data go together: the flag announces normals in every frame, so both frames
    // get 4 * 3 = 12 floats.
    const auto storedNormals = [](ASSET& a) {
        a.mesh.hasNormal = 1;
        for (asset_writer::FRAME& frame : a.frames) frame.normals.assign(kMeshVertices * 3, 0.5f);
    };
    return {
        {"Uncompressed", sprite, {}, {}, "", 0, false, {"failed to uncompress file [{}]\n"}},
        {"NotZeq", sprite, [](ASSET& a) { a.header.typeApp[0] = 'x'; }, {}, "", 0, true,
         {"[{}] is not a zeq file!!\ntype of file: Sprite zeq"}},
        {"UnknownKind", sprite, [](ASSET& a) { std::strcpy(a.header.typeFile, "Sprite zeqX"); }, {}, "", 0, true,
         {"[{}] is not a zeq file!!\ntype of file: Sprite zeqX"}},
        {"Version6", sprite, version(6), {}, "", 0, true, {"incompatible version [{}] version [6]"}},
        {"Version2", sprite, version(2), {}, "", 0, true, {"Imcompatible version [2]"}},
        {"Version4OpensWithH", mesh, {}, {{"detailList.typeInfo", 'H'}}, "", 0, true,
         {"expected 'P' from Physics at DETAIL_MESH [{}]"}},
        {"Version3OpensWithP", sprite, version(3), {{"detailList.typeInfo", 'P'}}, "", 0, true,
         {"expected 'H' at DETAIL_MESH [{}]"}},
        {"Version3OldExtraType", sprite, [](ASSET& a) { a.header.version = 3; a.oldExtraType = 7; }, {}, "", 0, true,
         {"expected first DETAIL_MESH [{}] as size info extra information at version == "
          "DETAIL_MESH_VERSION_ZEQ_HEADER"}},
        {"Version3OldExtraTooLong", sprite, version(3), {{"oldExtra.totalInfo", kHuge}}, "", 0, true,
         {"failed to read old and deprected extra info [{}]"}},
        {"CullFace1030", sprite, {}, {{"drawMode.modeCullFace", 1030}}, "", 0, true,
         {"Invalid mode mode cull face:1030 detected:[{}]"}},
        {"ModeDraw7", sprite, {}, {{"drawMode.modeDraw", 7}}, "", 0, true, {"Invalid mode mode draw:7 detected:[{}]"}},
        {"FrontFace2306", sprite, {}, {{"drawMode.modeFrontFace", 2306}}, "", 0, true,
         {"Invalid mode mode front face direction:2306 detected:[{}]"}},
        {"NoAnimation", sprite, {}, {{"mesh.totalAnimation", 0}}, "", 0, true, {"there is no animation [{}]"}},
        {"UnknownDetail", mesh, {}, {{"detail[0].typeInfo", 9}}, "", 0, true, {"unknown type bounding box [9] [{}]"}},
        {"IndexedWithoutIndices", sprite, [](ASSET& a) { a.frames[0].typeBuffer = "IB"; }, {}, "", 0, true,
         {"unknown buffer type [{}]"}},
        {"OtherBufferType", mesh, [](ASSET& a) { a.frames[1].typeBuffer = "XB"; }, {}, "", 0, true,
         {"unknown buffer type [{}]"}},
        {"Stride4", sprite, {}, {{"frame[0].stride", 4}}, "", 0, true,
         {"stride unknown. must be 2 or 3", "failed to read vertex buffer of frame [{}]"}},
        {"ImageChannel5", sprite, [=](ASSET& a) { firstImage(a).channel = 5; }, {}, "", 0, true,
         {"failed to read image! Channel != [3 || 4] [{}]"}},
        {"ImageDepth5", sprite, [=](ASSET& a) { firstImage(a).depth = 5; }, {}, "", 0, true, {"failed to read image [{}]"}},
        {"ImageSizeMismatch", sprite, [=](ASSET& a) { firstImage(a).width = 3; }, {}, "", 0, true,
         {"failed to uncompress file [{}]"}},
        {"ImageHugeSize", sprite, [=](ASSET& a) { firstImage(a).width = firstImage(a).height = 0xFFFF; }, {}, "", 0,
         true, {"failed to read image [{}]"}},
        {"ImageHugeCompressed", sprite, {}, {{"frame[0].subset[0].image.sizeCompressed", 0xFFFFFFFF}}, "", 0, true,
         {"failed to read image [{}]"}},
        {"ImageEmptyCompressed", sprite, {}, {{"frame[0].subset[0].image.sizeCompressed", 0}}, "", 0, true,
         {"failed to read header image [{}]"}},
        // Cut short at every kind of record.
        {"CutHeader", sprite, {}, {}, "header.version", 0, true, {"failed to read header file [{}]"}},
        {"CutDrawMode", sprite, {}, {}, "drawMode.modeCullFace", 0, true, {"failed to read info INFO_DRAW_MODE [{}]"}},
        {"CutOldExtra", sprite, version(3), {}, "oldExtra.totalInfo", 0, true, {"failed to read info DETAIL_MESH [{}]"}},
        {"CutDetailList", mesh, {}, {}, "detailList.totalInfo", 0, true, {"failed to read info DETAIL_MESH [{}]"}},
        {"CutDetail", mesh, {}, {}, "detail[0].totalInfo", 0, true, {"failed to read DETAIL_MESH [{}]"}},
        {"CutShape", mesh, {}, {}, "detail[0].totalInfo", 8, true, {"failed to read bounding box [{}]"}},
        {"CutMeshHeader", mesh, {}, {}, "mesh.totalAnimation", 0, true, {"failed to read HEADER_MESH [{}]"}},
        {"CutAnimation", mesh, {}, {}, "animation[0].hasShaderEffect", 0, true, {"failed to load animation 's mesh [{}]"}},
        {"CutEffectStep", mesh, {}, {}, "animation[1].vertex.lenNameShader", 0, true, {"failed to read header step [{}]"}},
        {"CutFrameHeader", mesh, {}, {}, "frame[0].sizeIndexBuffer", 0, true, {"failed to read header of frame [{}]"}},
        {"CutSubset", mesh, {}, {}, "frame[1].totalSubset", subsets + 10, true, {"failed to read header of subset [{}]"}},
        {"CutIndices", mesh, {}, {}, "frame[0].totalSubset", indices + 2, true,
         {"failed to read index buffer of frame [{}]"}},
        {"CutPositions", mesh, {}, {}, "frame[0].totalSubset", positions + 4, true,
         {"\nfailed to read vertex\n", "failed to read vertex buffer of frame [{}]"}},
        // Positions and normals share one text, which the log prints once per process.
        {"CutNormals", mesh, storedNormals, {}, "frame[0].totalSubset", afterPositions + 4, true,
         {"failed to read vertex buffer of frame [{}]"}},
        {"CutUv", mesh, {}, {}, "frame[0].totalSubset", afterPositions + 4, true,
         {"failed to read data uv", "failed to read vertex buffer of frame [{}]"}},
        {"CutImageHeader", sprite, {}, {}, "frame[0].subset[0].image.sizeCompressed", 0, true,
         {"failed to read header image [{}]"}},
        {"CutImageData", sprite, {}, {}, "frame[0].subset[0].image.sizeCompressed",
         sizeof(zeq::HEADER_IMG) - offsetof(zeq::HEADER_IMG, sizeCompressed) + 2, true,
         {"failed to read image [{}]"}},
        // Counts and sizes no file of this length could hold.
        {"HugeDetailCount", mesh, {}, {{"detailList.totalInfo", kHuge}}, "", 0, true, {"failed to read DETAIL_MESH [{}]"}},
        {"HugeShapeCount", mesh, {}, {{"detail[0].totalInfo", kHuge}}, "", 0, true, {"failed to read bounding box [{}]"}},
        {"NegativeShapeCount", mesh, {}, {{"detail[0].totalInfo", -1}}, "", 0, true, {"failed to read bounding box [{}]"}},
        {"HugeAnimationCount", mesh, {}, {{"mesh.totalAnimation", kHuge}}, "", 0, true,
         {"failed to load animation 's mesh [{}]"}},
        {"HugeShaderName", mesh, {}, {{"animation[1].pixel.lenNameShader", 0x7FFF}}, "", 0, true,
         {"failed to read shader's name [{}]"}},
        {"PartialShaderVars", mesh, {}, {{"animation[1].pixel.lenDataVars", 2}}, "", 0, true,
         {"failed to read data shader [{}]"}},
        {"HugeFrameCount", mesh, {}, {{"mesh.totalFrame", kHuge}}, "", 0, true, {"failed to read header of frame [{}]"}},
        {"HugeSubsetCount", mesh, {}, {{"frame[0].totalSubset", kHuge}}, "", 0, true,
         {"failed to read header of subset [{}]"}},
        {"HugeVertexCount", sprite, {}, {{"frame[0].sizeVertexBuffer", kHuge}}, "", 0, true,
         {"failed to read vertex buffer of frame [{}]"}},
        {"NegativeVertexCount", mesh, {}, {{"frame[0].sizeVertexBuffer", -1}}, "", 0, true,
         {"failed to read header of frame [{}]"}},
        {"HugeIndexCount", mesh, {}, {{"frame[0].sizeIndexBuffer", kHuge}}, "", 0, true,
         {"failed to read index buffer of frame [{}]"}},
        // Computed normals read every triangle's indices; with stored ones the
        // buffer refuses to draw past the vertices.
        {"IndexOutOfRange", mesh, [](ASSET& a) { a.frames[1].indices[4] = kMeshVertices; }, {}, "", 0, true,
         {"inconsistent index to normal", "failed to read vertex buffer of frame [{}]"}},
        {"IndexOutOfRangeWithStoredNormals", mesh,
         [=](ASSET& a) {
             // storedNormals is captured by copy because this edit runs after failureCases has
             // returned and its locals are gone.
             storedNormals(a);
             // Entry 4 belongs to the second triangle, 2 3 0, and changes from 3 to 4. With
             // vertices 0 to 3 that is the smallest index out of range, so a check that is off by
             // one would miss it.
             a.frames[1].indices[4] = kMeshVertices;
         },
         {}, "", 0, true, {"failed to read index buffer of frame [{}]"}},
        {"FrameWithoutSubsets", sprite, [](ASSET& a) { a.frames[1].subsets.clear(); }, {}, "", 0, true,
         {"error on load buffer bufferTriangleList [{}]"}},
        {"IndexRangeOutsideFrame", mesh, {}, {{"frame[0].sizeIndexBuffer", 4}}, "", 0, true,
         {"failed to read header of subset [{}]"}},
        {"VertexRangeOutsideFrame", sprite,
         [](ASSET& a) { a.frames[1].subsets[0].header.vertexCount = kQuadVertices + 1; }, {}, "", 0, true,
         {"failed to read header of subset [{}]"}},
        {"NegativeVertexStart", sprite, [](ASSET& a) { a.frames[0].subsets[0].header.vertexStart = -1; }, {}, "", 0,
         true, {"failed to read header of subset [{}]"}},
        {"HugeFontName", mesh, withFont, {{"font.lenName", 0xFFFF}}, "", 0, true, {"failed to load font's name [{}]"}},
        {"HugeFontLetters", mesh, withFont, {{"font.totalLetter", 0xFFFF}}, "", 0, true,
         {"failed to load DETAIL_LETTER [{}]"}},
    };
}

// The table is built while the tests are being registered, before any fixture is set up, so
// failureCases must not need a GL context or a file. The case names become part of the test names
// and so have to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Corrupt, MESH_ZEQ_FAILURE_TEST, ::testing::ValuesIn(failureCases()),
                         [](const ::testing::TestParamInfo<FAILURE_CASE>& info) { return std::string(info.param.name); });

TEST_F(MESH_ZEQ_TEST, MissingFileFailsToOpen) {
    // The capture has to exist before the load, or the message would be logged before anything
    // listens.
    test_support::LOG_CAPTURE log;
    zeq::MESH_ZEQ mesh;
    EXPECT_FALSE(mesh.load(dir.file("missing.zeq").c_str()));
    EXPECT_TRUE(log.contains("failed to open file [" + dir.file("missing.zeq") + "]"));
}

// ------------------------------------------------------ derived vertex data

TEST(MESH_VERTEX_DATA_TEST, ComputedNormalsFollowWindingAndLaterTrianglesWin) {
    zeq::MESH_VERTEX_DATA data;
    // Counter-clockwise, clockwise, degenerate, then two trailing vertices that form no triangle.
    data.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0},
                      {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {5, 5, 5}, {6, 6, 6}};
    // The value 9 marks normals that were not written. Eleven vertices make three triangles, so
    // the last two entries must still hold it afterwards.
    data.normals.assign(data.positions.size(), zeq::VEC3(9, 9, 9));
    // A null index list means that every three consecutive vertices form a triangle.
    EXPECT_TRUE(zeq::computeNormals(data, nullptr));
    // The first triangle has edges (1,0,0) and (1,1,0), whose cross product has z = 1; the second
    // has them in the other order and gives -1. The third has parallel edges, so its cross product
    // is zero, and the result must be 0 and not the NaN that dividing by a zero length would give.
    const float expectedZ[] = {1, 1, 1, -1, -1, -1, 0, 0, 0, 9, 9};
    for (std::size_t i = 0; i < data.positions.size(); ++i) EXPECT_EQ(data.normals[i].z, expectedZ[i]) << i;

    const std::vector<unsigned short> indices = {0, 1, 2, 0, 2, 1};   // the second triangle flips vertex 0..2
    EXPECT_TRUE(zeq::computeNormals(data, &indices));
    // Both triangles use the same vertices and have opposite normals. Averaging would give 0 here;
    // -1 shows that the later triangle overwrites the earlier one.
    EXPECT_EQ(data.normals[0].z, -1);
    EXPECT_EQ(data.normals[2].z, -1);
}

TEST(MESH_VERTEX_DATA_TEST, GeneratedUvAlternatePerTriangle) {
    // Seven entries are two whole triangles and one left over, which must keep its 5.
    std::vector<zeq::VEC2> uv(7, zeq::VEC2(5, 5));
    zeq::generateUv(uv);
    // The first triangle gets (1,1) (0,0) (1,0) and the second (0,1) (0,0) (1,1).
    const float expected[][2] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 1}, {5, 5}};
    for (std::size_t i = 0; i < uv.size(); ++i) {
        EXPECT_EQ(uv[i].x, expected[i][0]) << i;
        EXPECT_EQ(uv[i].y, expected[i][1]) << i;
    }
}

TEST(MESH_ZEQ_INVERT_TEST, InvertMapMirrorsWithinTheBoundingBox) {
    std::vector<zeq::VEC2> uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The first flag mirrors u and the second v, and the array is changed in place. Here u runs
    // from 0 to 1, so 0 and 1 trade places while v stays as it was.
    zeq::MESH_ZEQ::invertMap(true, false, uv.data(), 4);
    const float expected[][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (std::size_t i = 0; i < uv.size(); ++i) {
        EXPECT_EQ(uv[i].x, expected[i][0]) << i;
        EXPECT_EQ(uv[i].y, expected[i][1]) << i;
    }
    // Here v runs from 2 to 3, which tells mirroring inside the box from a plain 1 - v: 2 becomes
    // 2 + 3 - 2 = 3, where 1 - v would give -1.
    std::vector<zeq::VEC2> flat = {{0.25f, 2}, {0.25f, 3}};
    zeq::MESH_ZEQ::invertMap(true, true, flat.data(), 2);
    EXPECT_EQ(flat[0].x, 0.25f);   // all u equal: unchanged
    EXPECT_EQ(flat[0].y, 3.0f);
    EXPECT_EQ(flat[1].y, 2.0f);
}

}  // namespace
