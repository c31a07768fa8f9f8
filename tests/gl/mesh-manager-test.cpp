// MESH_MANAGER on the real context: the cache by base name with asset files
// written by the asset writer, fakeRelease, the three procedural forms and
// the inputs they refuse, and font assets baked from Debian's DejaVu fonts,
// whose glyph quads are drawn to see where each one lands and what part of
// the atlas it shows.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/base-shader.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "gl/asset-load-fixture.h"
#include "gl/quad-scene.h"
#include "support/log-capture.h"

namespace {

using test_support::bufferSize;

using test_support::RGBA8;

// Absolute paths: the font tests need these two files present at exactly these places, as nothing
// here falls back to another font.
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// The font tests spell this height out in literals as well, such as the atlas name
// "DejaVuSans-32.ttf", so a new value means changing those strings too.
constexpr float kLetterHeight = 32;
// Baked codes run from 30 to 254, and a glyph's frame is its code less 30: 'A' is 65 and sits in
// frame 35.
constexpr unsigned kFirstGlyph = 30;
constexpr unsigned kBakedGlyphs = 225;
// The checks that a shape without a mode gets the default one prove something only while this mode
// differs from a default INFO_DRAW_MODE.
const util::INFO_DRAW_MODE kFrontCcw{GL_TRIANGLES, GL_FRONT, GL_CCW};


bool sameMode(const util::INFO_DRAW_MODE& a, const util::INFO_DRAW_MODE& b) {
    return a.modeDraw == b.modeDraw && a.modeCullFace == b.modeCullFace && a.modeFrontFace == b.modeFrontFace;
}

// A sprite of `frames` frames, each one quad of two triangles, no texture.
asset_writer::ASSET spriteAsset(unsigned frames) {
    // The frame count is what tells two written files apart: a test reads it back with
    // getTotalFrame to learn which file a mesh came from.
    asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
    asset.animations.push_back(asset_writer::animation("idle", 0, 0, 0, 0));
    for (unsigned f = 0; f < frames; ++f) {
        asset_writer::FRAME frame;
        frame.stride = util::kStride2d;
        // Two floats make a vertex here, so the 12 positions below are the 6 vertices that the
        // subset counts.
        frame.subsets.push_back(asset_writer::vertexSubset("default", 0, 6));
        frame.positions = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        // The quad is the unit square, so its corners serve as texture coordinates too.
        frame.uv = frame.positions;
        asset.frames.push_back(frame);
    }
    return asset;
}

// Gives each test a manager with an empty cache on the GL context of the base fixture, plus a way
// to write small sprite files under the fixture's directory.
class MeshManagerTest : public MESH_ZEQ_TEST {
protected:
    void SetUp() override {
        MESH_ZEQ_TEST::SetUp();
        // The manager is a singleton, so whatever is left in it goes first; the tests count cache
        // entries exactly and would fail on a leftover.
        zeq::MESH_MANAGER::release();
        manager = zeq::MESH_MANAGER::getInstance();
    }
    void TearDown() override {
        // Releasing frees the meshes' GL buffers, so it comes before the base fixture is taken
        // down. A test may already have released the manager itself, so this call must also work
        // with no instance left.
        zeq::MESH_MANAGER::release();
        MESH_ZEQ_TEST::TearDown();
    }
    // Writes a sprite asset at dir/<relative>, making its directories.
    std::string writeSprite(const std::string& relative, unsigned frames,
                            const asset_writer::WRITE_OPTIONS& options = {}) {
        const std::string target = dir.file(relative);
        // Needed for names such as "a/hero.spt"; directories that already exist are left as they
        // are, so a file can be written again under the same name.
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::string error;
        // A failed write is recorded but does not stop the test, and the path is returned either
        // way.
        EXPECT_TRUE(asset_writer::writeFile(spriteAsset(frames), target, options, error)) << error;
        return target;
    }
    // Borrowed from the singleton: after MESH_MANAGER::release() it points at nothing valid, so a
    // test that releases early sets it to null.
    zeq::MESH_MANAGER* manager = nullptr;
};

// ------------------------------------------------------------ asset files

TEST_F(MeshManagerTest, FilesOfOneBaseNameShareTheEntryOfTheFirstPath) {
    // Same base name with one frame here and two in b, so the frame count shows which file was
    // read.
    const std::string a = writeSprite("a/hero.spt", 1);
    const std::string b = writeSprite("b/hero.spt", 2);
    zeq::MESH_ZEQ* first = manager->load(a.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->load(b.c_str()), first);
    EXPECT_EQ(first->getTotalFrame(), 1u) << "b/hero.spt was never read";
    EXPECT_EQ(first->fileName, a) << "the asset loads from the full name";
    // Lookup drops the directory, which need not exist, but keeps the extension: "hero" without
    // ".spt" finds nothing.
    EXPECT_EQ(manager->getIfExists("elsewhere/hero.spt"), first);
    EXPECT_EQ(manager->getIfExists("hero"), nullptr);
    ASSERT_EQ(manager->lsMesh.size(), 1u);
    EXPECT_EQ(manager->lsMesh.begin()->first, "hero.spt");
}

TEST_F(MeshManagerTest, FakeReleaseHidesTheAssetAndTheNextLoadReadsTheFileAgain) {
    const std::string file = writeSprite("hero.spt", 1);
    zeq::MESH_ZEQ* old = manager->load(file.c_str());
    ASSERT_NE(old, nullptr);
    // The GL name is kept as a plain number so that GL can still be asked about the buffer once
    // the mesh object is gone.
    const unsigned oldBuffer = old->getBuffer(0)->bufferGL->vboVertex[0];

    // Overwrites the file while the one-frame asset is still cached; the new content is seen only
    // after the entry has been hidden.
    writeSprite("hero.spt", 2);
    manager->fakeRelease("some/other/dir/hero.spt");
    EXPECT_EQ(manager->getIfExists("hero.spt"), nullptr);
    EXPECT_EQ(manager->lsMeshFakeRelease, std::vector<zeq::MESH_ZEQ*>{old});
    // The first call already moved the entry out of the cache, so this one finds nothing and must
    // not add the asset to the list a second time.
    manager->fakeRelease("hero.spt");
    manager->fakeRelease("unknown.spt");
    EXPECT_EQ(manager->lsMeshFakeRelease.size(), 1u) << "nothing cached, nothing moved";

    zeq::MESH_ZEQ* fresh = manager->load(file.c_str());
    ASSERT_NE(fresh, nullptr);
    // The old asset is still alive in lsMeshFakeRelease, so its address cannot have been reused
    // and unequal pointers do mean two objects.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->getTotalFrame(), 2u) << "the file was read again";
    EXPECT_EQ(manager->getIfExists("hero.spt"), fresh);
    // Drawables holding the old asset can still draw it.
    EXPECT_TRUE(old->isLoaded());
    EXPECT_EQ(old->getTotalFrame(), 1u);
    EXPECT_TRUE(glIsBuffer(oldBuffer));

    // Frame 1 exists only in the two-frame file, so this buffer belongs to what the second load
    // read.
    const unsigned freshBuffer = fresh->getBuffer(1)->bufferGL->vboVertex[0];
    // Frees both the cached and the hidden assets. The GL context stays up, which is what lets
    // glIsBuffer be asked afterwards.
    zeq::MESH_MANAGER::release();
    manager = nullptr;
    EXPECT_EQ(zeq::MESH_MANAGER::instanceMeshManager, nullptr);
    EXPECT_FALSE(glIsBuffer(oldBuffer)) << "hidden assets are freed with the manager";
    EXPECT_FALSE(glIsBuffer(freshBuffer));
}

TEST_F(MeshManagerTest, FailedLoadsAreNotCachedAndAreTriedAgain) {
    const std::string file = dir.file("later.spt");
    // The file does not exist yet.
    EXPECT_EQ(manager->load(file.c_str()), nullptr);
    asset_writer::WRITE_OPTIONS stored;
    // An uncompressed file is there to be opened but is refused, so this covers a second kind of
    // failure after the missing file.
    stored.compress = false;
    writeSprite("later.spt", 1, stored);
    EXPECT_EQ(manager->load(file.c_str()), nullptr);
    EXPECT_EQ(manager->load(nullptr), nullptr);
    EXPECT_TRUE(manager->lsMesh.empty());

    // Overwrites the refused file with a compressed one at the same path. A failure remembered
    // under "later.spt" would make the next load return null again.
    writeSprite("later.spt", 1);
    zeq::MESH_ZEQ* mesh = manager->load(file.c_str());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(manager->getIfExists("later.spt"), mesh);
}

TEST_F(MeshManagerTest, TypeClassNamesOfEveryKind) {
    // The position in this table is the numeric value of the kind, so the order must follow
    // util::TYPE_MESH. "unknown" is both the name of kind 5 and the answer for values outside 0 to
    // 8.
    const char* names[] = {"mesh",    "mesh user", "sprite",   "font",    "texture",
                           "unknown", "shape",     "particle", "tile map"};
    for (unsigned kind = 0; kind < 9; ++kind)
        EXPECT_STREQ(zeq::MESH_MANAGER::typeClassName(static_cast<util::TYPE_MESH>(kind)), names[kind]) << kind;
    for (unsigned kind : {9u, 100u, 255u})
        EXPECT_STREQ(zeq::MESH_MANAGER::typeClassName(static_cast<util::TYPE_MESH>(kind)), "unknown") << kind;
}

// -------------------------------------------------------- procedural shapes

TEST_F(MeshManagerTest, PlainShapeTakesWholeVerticesAndIsCachedByName) {
    // Sizes count floats, not vertices: 10 / 3 gives 3 whole vertices, and the trailing 99 must
    // not reach the buffer.
    float vertex[10] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 99};
    float normal[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    float uv[6] = {0, 0, 1, 0, 0, 1};
    zeq::MESH_ZEQ* mesh = manager->load("shapes/tri", vertex, normal, uv, 10, &kFrontCcw);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTypeMesh(), util::TYPE_MESH_SHAPE);
    // A plain shape reports an empty file name although it is cached under "tri"; a dynamic shape
    // reports its base name instead.
    EXPECT_STREQ(mesh->getFilenameMesh(), "");
    EXPECT_EQ(mesh->getInfoShape(), nullptr);
    EXPECT_TRUE(sameMode(mesh->infoDrawMode, kFrontCcw));
    ASSERT_EQ(mesh->getTotalFrame(), 1u);
    ASSERT_EQ(mesh->getTotalSubset(0), 1u);
    const util::SUBSET& subset = mesh->getBuffer(0)->subset[0];
    EXPECT_EQ(subset.vertexStart, 0);
    EXPECT_EQ(subset.vertexCount, 3) << "the tenth float is no vertex";
    EXPECT_EQ(subset.indexCount, 0);
    const zeq::BUFFER_GL& gl = *mesh->getBuffer(0)->bufferGL;
    EXPECT_FALSE(gl.isIndexBuffer);
    EXPECT_TRUE(sameMode(gl.drawMode, kFrontCcw));
    // Each buffer holds data for the three whole vertices, so its size shows that the tenth float
    // was dropped before the upload.
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboVertex[0]), GLint(3 * sizeof(zeq::VEC3)));
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboNormal[0]), GLint(3 * sizeof(zeq::VEC3)));
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboUv[0]), GLint(3 * sizeof(zeq::VEC2)));
    EXPECT_EQ(manager->getIfExists("tri"), mesh);

    // A cached shape is handed back without a look at the arrays.
    EXPECT_EQ(manager->load("other/tri", nullptr, nullptr, nullptr, 0, nullptr), mesh);
    // loadIndex searches the same cache as load, so a shape made by one answers for the other.
    // Under a new name the null vertex array would be refused, which shows that the lookup comes
    // before the argument checks.
    EXPECT_EQ(manager->loadIndex("tri", nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr), mesh);

    // Normals and texture coordinates may be null; only the vertices are required. The null mode
    // gives the default one.
    zeq::MESH_ZEQ* noMode = manager->load("plain", vertex, nullptr, nullptr, 9, nullptr);
    ASSERT_NE(noMode, nullptr);
    EXPECT_TRUE(sameMode(noMode->infoDrawMode, util::INFO_DRAW_MODE()));
    EXPECT_EQ(manager->lsMesh.size(), 2u);
}

TEST_F(MeshManagerTest, IndexedShapeHasOneSubsetOfAllItsIndices) {
    // Four corners of three floats each; the indices reuse corners 1 and 2 to make two triangles
    // from them.
    float vertex[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    unsigned short index[6] = {0, 1, 2, 2, 1, 3};
    zeq::MESH_ZEQ* mesh = manager->loadIndex("quad", vertex, nullptr, nullptr, 12, index, 6, &kFrontCcw);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTypeMesh(), util::TYPE_MESH_SHAPE);
    EXPECT_EQ(mesh->getInfoShape(), nullptr);
    EXPECT_STREQ(mesh->getFilenameMesh(), "");
    ASSERT_EQ(mesh->getTotalSubset(0), 1u);
    const util::SUBSET& subset = mesh->getBuffer(0)->subset[0];
    EXPECT_EQ(subset.vertexCount, 4);
    EXPECT_EQ(subset.indexStart, 0);
    EXPECT_EQ(subset.indexCount, 6);
    const zeq::BUFFER_GL& gl = *mesh->getBuffer(0)->bufferGL;
    EXPECT_TRUE(gl.isIndexBuffer);
    EXPECT_TRUE(sameMode(gl.drawMode, kFrontCcw));
    // index is a real array here, so sizeof gives the bytes of all six entries, 12, and not the
    // size of a pointer.
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gl.vboIndex[0]), GLint(sizeof(index)));
    // An indexed shape keeps its positions in vboShared, where a plain shape uses vboVertex.
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboShared[0]), GLint(sizeof(vertex)));
    EXPECT_EQ(manager->getIfExists("quad"), mesh);
}

TEST_F(MeshManagerTest, DynamicShapeIsRebuiltInPlaceFromTheNewArrays) {
    // Three vertices: 9 floats each for positions and normals, 6 for texture coordinates. The
    // second set further down has four, so a size left over from the first build would show.
    std::vector<float> vertexA(9, 0.5f), normalA(9, 1.0f), uvA(6, 0.0f);
    unsigned short indexA[3] = {0, 1, 2};
    zeq::MESH_ZEQ* first = manager->loadDynamicIndex(
        "shapes/ring", 9, indexA, 3, nullptr, util::DYNAMIC_SHAPE(vertexA.data(), normalA.data(), uvA.data(), 9, 9, 6));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTypeMesh(), util::TYPE_MESH_SHAPE);
    EXPECT_STREQ(first->getFilenameMesh(), "ring");
    ASSERT_NE(first->getInfoShape(), nullptr);
    // The mesh keeps the caller's pointer rather than a copy, so the arrays have to outlive every
    // use of the shape.
    EXPECT_EQ(first->getInfoShape()->vertex, vertexA.data());
    EXPECT_EQ(first->getBuffer(0)->subset[0].indexCount, 3);
    const zeq::BUFFER_GL* gl = first->getBuffer(0)->bufferGL.get();
    EXPECT_TRUE(gl->isIndexBuffer);
    EXPECT_EQ(gl->vboShared[0], 0u) << "a dynamic frame keeps no vertices";
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gl->vboIndex[0]), GLint(sizeof(indexA)));

    std::vector<float> vertexB(12, 0.25f), normalB(12, 1.0f), uvB(8, 1.0f);
    unsigned short indexB[6] = {0, 1, 2, 2, 1, 3};
    // "ring" and the earlier "shapes/ring" have the same base name, so this call finds the cached
    // mesh. Unlike load and loadIndex, a hit does not end the call: the mesh is built again from
    // the new arrays.
    zeq::MESH_ZEQ* second = manager->loadDynamicIndex(
        "ring", 12, indexB, 6, &kFrontCcw, util::DYNAMIC_SHAPE(vertexB.data(), normalB.data(), uvB.data(), 12, 12, 8));
    // The address must not change, because drawables may be holding this pointer; they see the new
    // shape through it.
    EXPECT_EQ(second, first);
    const util::DYNAMIC_SHAPE* shape = first->getInfoShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->vertex, vertexB.data());
    EXPECT_EQ(shape->normal, normalB.data());
    EXPECT_EQ(shape->uv, uvB.data());
    EXPECT_EQ(shape->sizeVertex, 12u);
    EXPECT_EQ(shape->sizeNormal, 12u);
    EXPECT_EQ(shape->sizeUv, 8u);
    EXPECT_STREQ(first->getFilenameMesh(), "ring");
    EXPECT_TRUE(sameMode(first->infoDrawMode, kFrontCcw));
    ASSERT_EQ(first->getTotalFrame(), 1u);
    EXPECT_EQ(first->getBuffer(0)->subset[0].indexCount, 6);
    // Fetched again because a rebuild may replace the BUFFER_GL that the earlier pointer named.
    gl = first->getBuffer(0)->bufferGL.get();
    EXPECT_TRUE(sameMode(gl->drawMode, kFrontCcw));
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gl->vboIndex[0]), GLint(sizeof(indexB)));
    EXPECT_EQ(manager->lsMesh.size(), 1u);

    // Rebuilt without a mode, it draws with the default again.
    EXPECT_EQ(manager->loadDynamicIndex("ring", 12, indexB, 6, nullptr,
                                        util::DYNAMIC_SHAPE(vertexB.data(), normalB.data(), uvB.data(), 12, 12, 8)),
              first);
    EXPECT_TRUE(sameMode(first->infoDrawMode, util::INFO_DRAW_MODE()));
    EXPECT_TRUE(sameMode(first->getBuffer(0)->bufferGL->drawMode, util::INFO_DRAW_MODE()));
}

TEST_F(MeshManagerTest, RefusedDynamicRebuildLeavesTheCacheButKeepsTheAssetAlive) {
    std::vector<float> vertex(12, 0.0f);
    unsigned short index[6] = {0, 1, 2, 2, 1, 3};
    // Null normals and texture coordinates with size 0 are accepted. The same shape serves all
    // three calls; only the vertex size passed beside it changes.
    const util::DYNAMIC_SHAPE shape(vertex.data(), nullptr, nullptr, 12, 0, 0);
    zeq::MESH_ZEQ* held = manager->loadDynamicIndex("ring", 12, index, 6, nullptr, shape);
    ASSERT_NE(held, nullptr);

    // Nine floats are three vertices: index 3 is past them.
    EXPECT_EQ(manager->loadDynamicIndex("ring", 9, index, 6, nullptr, shape), nullptr);
    // The rebuild works on the cached mesh itself, so when it is refused the old content is
    // already gone. The entry leaves the cache, and the object moves to the list of hidden assets
    // instead of being deleted.
    EXPECT_EQ(manager->getIfExists("ring"), nullptr);
    EXPECT_EQ(manager->lsMeshFakeRelease, std::vector<zeq::MESH_ZEQ*>{held});
    // A drawable that held it finds an empty asset, not freed memory.
    EXPECT_FALSE(held->isLoaded());
    EXPECT_EQ(held->getBuffer(0), nullptr);
    EXPECT_EQ(held->getInfoShape(), nullptr);

    // With the entry gone, a good build under the same name starts a new object and does not
    // revive the emptied one, which is still alive in the list and so cannot share its address.
    zeq::MESH_ZEQ* again = manager->loadDynamicIndex("ring", 12, index, 6, nullptr, shape);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held);
    EXPECT_EQ(manager->getIfExists("ring"), again);
}

// Every build below is refused: null, nothing cached, nothing kept aside.
struct REFUSED_CASE {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // Takes the manager as an argument because the table is built before any fixture has one.
    std::function<zeq::MESH_ZEQ*(zeq::MESH_MANAGER&)> build;
    bool silent;  // false where BUFFER_GL itself reports the fault
};

// Test names stay the same from one run to the next (not the case's bytes).
void PrintTo(const REFUSED_CASE& c, std::ostream* out) { *out << c.name; }

// These arrays live at namespace scope so that the lambdas in the table can use them without
// capturing anything.
float gVertex[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
unsigned short gIndex[6] = {0, 1, 2, 2, 1, 3};
// Four vertices have indices 0 to 3, so 4 is the first one out of range.
unsigned short gIndexPastFour[3] = {0, 1, 4};
// Each of these three modes has a single bad field, so a refusal can be put down to that field
// alone.
const util::INFO_DRAW_MODE kBadDraw{7, GL_BACK, GL_CW};
const util::INFO_DRAW_MODE kBadCull{GL_TRIANGLES, 1030, GL_CW};
const util::INFO_DRAW_MODE kBadFront{GL_TRIANGLES, GL_BACK, 0};
const util::DYNAMIC_SHAPE gShape(gVertex, nullptr, nullptr, 12, 0, 0);

// All cases can use the name "s" because each runs on a fresh manager. For the partial vertex, 11
// floats give 11 / 3 = 3 whole vertices, so index 3 in gIndex is already past the end. The count
// 0x80000000 is 2147483648, one more than a signed 32-bit field holds, and far more than the six
// entries that exist.
const REFUSED_CASE kRefused[] = {
    {"PlainBadDrawMode", [](zeq::MESH_MANAGER& m) { return m.load("s", gVertex, nullptr, nullptr, 12, &kBadDraw); },
     true},
    {"PlainBadCullFace", [](zeq::MESH_MANAGER& m) { return m.load("s", gVertex, nullptr, nullptr, 12, &kBadCull); },
     true},
    {"IndexedBadFrontFace",
     [](zeq::MESH_MANAGER& m) { return m.loadIndex("s", gVertex, nullptr, nullptr, 12, gIndex, 6, &kBadFront); },
     true},
    {"DynamicBadDrawMode",
     [](zeq::MESH_MANAGER& m) { return m.loadDynamicIndex("s", 12, gIndex, 6, &kBadDraw, gShape); }, true},
    {"PlainNullVertex", [](zeq::MESH_MANAGER& m) { return m.load("s", nullptr, nullptr, nullptr, 12, nullptr); },
     true},
    {"PlainUnderOneVertex", [](zeq::MESH_MANAGER& m) { return m.load("s", gVertex, nullptr, nullptr, 2, nullptr); },
     true},
    {"IndexedNullVertex",
     [](zeq::MESH_MANAGER& m) { return m.loadIndex("s", nullptr, nullptr, nullptr, 12, gIndex, 6, nullptr); }, true},
    {"IndexedNullIndexWithACount",
     [](zeq::MESH_MANAGER& m) { return m.loadIndex("s", gVertex, nullptr, nullptr, 12, nullptr, 6, nullptr); }, true},
    {"IndexedIndexPastTheVertices",
     [](zeq::MESH_MANAGER& m) { return m.loadIndex("s", gVertex, nullptr, nullptr, 12, gIndexPastFour, 3, nullptr); },
     false},
    {"DynamicIndexPastTheVertices",
     [](zeq::MESH_MANAGER& m) { return m.loadDynamicIndex("s", 12, gIndexPastFour, 3, nullptr, gShape); }, true},
    {"DynamicIndexPastAPartialVertex",
     [](zeq::MESH_MANAGER& m) { return m.loadDynamicIndex("s", 11, gIndex, 6, nullptr, gShape); }, true},
    {"DynamicNullIndexWithACount",
     [](zeq::MESH_MANAGER& m) { return m.loadDynamicIndex("s", 12, nullptr, 6, nullptr, gShape); }, true},
    // A count no subset record holds is refused before a single index is read.
    {"DynamicIndexCountAboveInt32",
     [](zeq::MESH_MANAGER& m) { return m.loadDynamicIndex("s", 12, gIndex, 0x80000000u, nullptr, gShape); }, true},
};

// Joins the manager fixture to the table of refused builds, so each row runs as a test of its own
// with its own SetUp and TearDown.
class RefusedShapeTest : public MeshManagerTest, public ::testing::WithParamInterface<REFUSED_CASE> {};

TEST_P(RefusedShapeTest, GivesNullAndCachesNothing) {
    // Must exist before the build runs, or lines written during the build would be missed.
    test_support::LOG_CAPTURE log;
    EXPECT_EQ(GetParam().build(*manager), nullptr);
    EXPECT_TRUE(manager->lsMesh.empty());
    // A refused first build keeps nothing aside, unlike a refused rebuild, where a drawable may
    // still hold the old mesh.
    EXPECT_TRUE(manager->lsMeshFakeRelease.empty());
    // Cases marked as not silent are allowed to log, but what they write is not checked.
    if (GetParam().silent) {
        // The streamed message is evaluated only when the check fails, which means there is at
        // least one line and front() is valid.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    }
    // A refusal must also leave no GL error pending, since a later glGetError would report it far
    // from its cause.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Uses the case's own name in place of the default running number, so adding a row does not rename
// the others.
INSTANTIATE_TEST_SUITE_P(Shapes, RefusedShapeTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- font assets

// The atlas the texture manager bakes, baked again here for its quads and sizes.
struct REFERENCE_BAKE {
    zeq::TEXTURE texture;
    // Both vectors are indexed by character code, not by frame: sizes['M'] is entry 77. The quads
    // are plain heap objects owned by this struct.
    std::vector<stbtt_aligned_quad*> quads;
    std::vector<zeq::VEC2> sizes;
    explicit REFERENCE_BAKE(const char* font) {
        // Baked at kLetterHeight, so the results compare only with fonts loaded at that same
        // height.
        EXPECT_TRUE(texture.loadTTF(font, &quads, &sizes, kLetterHeight, false));
    }
    ~REFERENCE_BAKE() {
        for (stbtt_aligned_quad* quad : quads) delete quad;
    }
    // The height of 'M' is the measure against which other glyphs are shifted up or down.
    float referenceHeight() const { return sizes['M'].y; }
};

TEST_F(MeshManagerTest, FontKeysTellHeightsSpacingsAndFilesApart) {
    zeq::MESH_ZEQ* sans32 = manager->loadTrueTypeFont(kSans, 32, 0, 0, false);
    ASSERT_NE(sans32, nullptr);
    // The key is the height with two decimals, the x and y spacing, then '#' and the base name of
    // the file. A difference in any of these parts gives a separate mesh.
    EXPECT_STREQ(sans32->getFilenameMesh(), "32.00|0|0#DejaVuSans.ttf");
    EXPECT_EQ(manager->getIfExists("32.00|0|0#DejaVuSans.ttf"), sans32);
    EXPECT_EQ(manager->loadTrueTypeFont(kSans, 32, 0, 0, false), sans32);

    zeq::MESH_ZEQ* sans48 = manager->loadTrueTypeFont(kSans, 48, 0, 0, false);
    ASSERT_NE(sans48, nullptr);
    EXPECT_NE(sans48, sans32);
    EXPECT_STREQ(sans48->getFilenameMesh(), "48.00|0|0#DejaVuSans.ttf");
    zeq::MESH_ZEQ* mono = manager->loadTrueTypeFont(kMono, 32, 0, 0, false);
    ASSERT_NE(mono, nullptr);
    EXPECT_STREQ(mono->getFilenameMesh(), "32.00|0|0#DejaVuSansMono.ttf");

    // The atlas of sans at 32 is cached by now and comes back without glyph
    // quads: the font with other spacing is still built, on that atlas.
    zeq::MESH_ZEQ* spaced = manager->loadTrueTypeFont(kSans, 32, 2, -1, false);
    ASSERT_NE(spaced, nullptr);
    EXPECT_NE(spaced, sans32);
    EXPECT_STREQ(spaced->getFilenameMesh(), "32.00|2|-1#DejaVuSans.ttf");
    // Spacing is part of the mesh key but not of the atlas, so both fonts share one texture
    // object.
    EXPECT_EQ(spaced->getTexture(0, 0), sans32->getTexture(0, 0));
    EXPECT_EQ(spaced->getTotalFrame(), kBakedGlyphs);
    const zeq::INFO_BOUND_FONT* spacedFont = spaced->getInfoFont();
    const zeq::INFO_BOUND_FONT* plainFont = sans32->getInfoFont();
    ASSERT_TRUE(spacedFont && plainFont);
    EXPECT_EQ(spacedFont->spaceXCharacter, 2);
    EXPECT_EQ(spacedFont->spaceYCharacter, -1);
    ASSERT_TRUE(spacedFont->letter['W'].detail && plainFont->letter['W'].detail);
    // Spacing is stored beside the letters and does not change their measured widths.
    EXPECT_EQ(spacedFont->letter['W'].detail->widthLetter, plainFont->letter['W'].detail->widthLetter);

    // Hidden and asked for again, the font is built anew on the cached atlas.
    manager->fakeRelease("32.00|0|0#DejaVuSans.ttf");
    zeq::MESH_ZEQ* rebuilt = manager->loadTrueTypeFont(kSans, 32, 0, 0, false);
    ASSERT_NE(rebuilt, nullptr);
    // The hidden font is still alive in the manager, so the two pointers can be compared.
    EXPECT_NE(rebuilt, sans32);
    EXPECT_TRUE(sans32->isLoaded());

    EXPECT_EQ(manager->loadTrueTypeFont(nullptr, 32, 0, 0, false), nullptr);
    EXPECT_EQ(manager->loadTrueTypeFont(dir.file("missing.ttf").c_str(), 32, 0, 0, false), nullptr);
    // A font that cannot be read leaves no entry under the key it would have had.
    EXPECT_EQ(manager->getIfExists("32.00|0|0#missing.ttf"), nullptr);
    // The four are the rebuilt sans at 32, sans at 48, mono, and sans with spacing. The hidden
    // first font no longer counts.
    EXPECT_EQ(manager->lsMesh.size(), 4u);
}

TEST_F(MeshManagerTest, FontHasOneFrameAndLetterPerGlyphInCharacterOrder) {
    const REFERENCE_BAKE bake(kSans);
    zeq::MESH_ZEQ* mesh = manager->loadTrueTypeFont(kSans, kLetterHeight, 3, 4, false);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTypeMesh(), util::TYPE_MESH_FONT);
    EXPECT_EQ(mesh->hasNormal, 1);
    EXPECT_EQ(mesh->uvMode, 1);
    ASSERT_EQ(mesh->getTotalFrame(), kBakedGlyphs);
    // Frames run from 0 to 224, so the count itself is the first index that must give null.
    EXPECT_EQ(mesh->getBuffer(kBakedGlyphs), nullptr);
    // The atlas is filed under the font's name with the height put before the extension. If that
    // name were wrong, the pointer would be null and the next check would end the test.
    zeq::TEXTURE* atlas = zeq::TEXTURE_MANAGER::getInstance()->lsTexture["DejaVuSans-32.ttf"].get();
    ASSERT_NE(atlas, nullptr);

    const zeq::INFO_BOUND_FONT* font = mesh->getInfoFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontName, "DejaVuSans.ttf");
    EXPECT_EQ(font->spaceXCharacter, 3);
    EXPECT_EQ(font->spaceYCharacter, 4);
    EXPECT_EQ(font->heightLetter, 32);
    // Codes below the first baked glyph keep a null detail, so code that looks up a letter has to
    // test for it.
    for (unsigned code = 0; code < kFirstGlyph; ++code) EXPECT_FALSE(font->letter[code].detail) << code;
    for (unsigned code = kFirstGlyph; code < kFirstGlyph + kBakedGlyphs; ++code) {
        SCOPED_TRACE(code);
        const util::DETAIL_LETTER* letter = font->letter[code].detail.get();
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->letter, code);
        EXPECT_EQ(letter->indexFrame, code - kFirstGlyph);
        // Sizes are baked as floats and stored as 16-bit integers, and the cast cuts the fraction:
        // 19.8 becomes 19.
        EXPECT_EQ(letter->widthLetter, static_cast<std::int16_t>(bake.sizes[code].x));
        EXPECT_EQ(letter->heightLetter, static_cast<std::int16_t>(bake.sizes[code].y));
        const zeq::BUFFER_MESH* frame = mesh->getBuffer(letter->indexFrame);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->totalSubset, 1u);
        EXPECT_EQ(frame->subset[0].texture, atlas);
        EXPECT_EQ(frame->subset[0].indexStart, 0);
        EXPECT_EQ(frame->subset[0].indexCount, 6);
        const zeq::BUFFER_GL& gl = *frame->bufferGL;
        EXPECT_TRUE(gl.isIndexBuffer);
        EXPECT_EQ(gl.idTexture0[0], atlas->idTexture);
        EXPECT_EQ(gl.useAlpha[0], 1);
        // Four corners and six indices: the two triangles of a glyph share the corners on their
        // diagonal.
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gl.vboShared[0]), GLint(4 * sizeof(zeq::VEC3)));
        EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gl.vboIndex[0]), GLint(6 * sizeof(unsigned short)));
    }
}

TEST_F(MeshManagerTest, FontAnimationColoursThroughTheFontStage) {
    zeq::MESH_ZEQ* mesh = manager->loadTrueTypeFont(kSans, kLetterHeight, 0, 0, false);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->infoAnimation.lsHeaderAnim.size(), 1u);
    const auto& animation = *mesh->infoAnimation.lsHeaderAnim[0];
    const util::HEADER_ANIMATION& header = animation.headerAnimation;
    EXPECT_STREQ(header.nameAnimation, "font-1");
    EXPECT_EQ(header.typeAnimation, 1);
    EXPECT_EQ(header.hasShaderEffect, 1);
    // The range is the single frame 0 although the mesh has 225 frames: glyphs are not steps of an
    // animation, and a letter's frame comes from its indexFrame.
    EXPECT_EQ(header.initialFrame, 0);
    EXPECT_EQ(header.finalFrame, 0);
    EXPECT_EQ(header.timeBetweenFrame, 0.0f);
    EXPECT_EQ(header.blendState, 0);
    ASSERT_NE(animation.infoFx, nullptr);
    EXPECT_EQ(animation.infoFx->blendOperation, 0);
    // Only the pixel stage is set; the effect has no vertex shader and no second texture.
    EXPECT_EQ(animation.infoFx->shaderVertex, nullptr);
    const util::INFO_SHADER_DATA* pixel = animation.infoFx->shaderPixel.get();
    ASSERT_NE(pixel, nullptr);
    EXPECT_STREQ(pixel->fileNameShader.get(), "font.ps");
    EXPECT_EQ(pixel->fileNameTextureStage2, nullptr);
    EXPECT_EQ(pixel->typeAnimation, 6);
    EXPECT_EQ(pixel->timeAnimation, 1.0f);
    ASSERT_EQ(pixel->totalVars, 1u);
    EXPECT_EQ(pixel->typeVars[0], 4);
    // The minimum and the maximum hold the same four values, so the animation has no range to move
    // the colour through.
    const float colour[4] = {1, 1, 0, 0};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(pixel->minVars[i], colour[i]) << i;
        EXPECT_EQ(pixel->maxVars[i], colour[i]) << i;
    }
}

// Drawn at the surface's centre with a pixel stage that paints each
// fragment with its place inside the glyph's own atlas box, (0, 0) at
// (s0, t0) and (1, 1) at (s1, t1), so both where a quad lands and which
// corner of the atlas each vertex shows are read back as pixels.
class GlyphDrawTest : public MeshManagerTest {
protected:
    // The expected positions below are measured from this point: a glyph 20 pixels wide spans x
    // from 22 to 42.
    static constexpr float kCentre = 32;

    void SetUp() override {
        MeshManagerTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the code below would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        glEnable(GL_CULL_FACE);  // as initGl leaves it: a quad of the wrong winding disappears
        zeq::MATRIX centre;
        zeq::MatrixTranslation(&centre, kCentre, kCentre, 0);
        const zeq::MATRIX projection = test_support::pixelProjection();
        // The translation is in pixels, so it has to apply before the projection turns pixels into
        // clip space. The matrix is static in SHADER, so it holds for each draw that follows.
        zeq::MatrixMultiply(&zeq::SHADER::mvpMatrix, &centre, &projection);
        font = manager->loadTrueTypeFont(kSans, kLetterHeight, 0, 0, false);
        ASSERT_NE(font, nullptr);
    }

    // Draws the glyph's frame; false when it cannot be drawn.
    bool draw(unsigned code, const stbtt_aligned_quad& quad) {
        char source[512];
        // Nine significant digits are enough to carry a float through text unchanged, so the box
        // in the shader is the baked one. A whole number prints without a decimal point, which the
        // vec2 constructor accepts.
        std::snprintf(source, sizeof(source),
                      "precision highp float;varying vec2 vTexCoord;void main(){"
                      "gl_FragColor = vec4((vTexCoord - vec2(%.9g, %.9g)) / vec2(%.9g, %.9g), 0.0, 1.0);}",
                      quad.s0, quad.t0, quad.s1 - quad.s0, quad.t1 - quad.t0);
        // The glyph's box is written into the shader source, so each call compiles its own stage
        // and program.
        zeq::BASE_SHADER stage;
        zeq::SHADER program;
        if (!stage.loadShader("glyph-box.ps", source) || !program.compileShader(&stage, nullptr)) return false;
        // Removes the previous glyph, whose pixels would otherwise widen the box found by
        // coveredPixels.
        glClear(GL_COLOR_BUFFER_BIT);
        // The detail is null for codes outside the baked range, so callers pass baked codes only.
        const unsigned frame = font->getInfoFont()->letter[code].detail->indexFrame;
        return font->render(frame, &program, 0);
    }

    // Owned by the manager and freed with it in TearDown.
    zeq::MESH_ZEQ* font = nullptr;
};

struct COVERED {
    // The start values lie outside any surface, so the first covered pixel sets all four edges
    // through min and max.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; x1 < x0 when nothing is drawn
};

// Looks at alpha because the stage writes 1 there and the cleared background has to be 0. Colour
// would not do: near the (0, 0) corner of the atlas box a drawn pixel is almost black.
COVERED coveredPixels() {
    const int w = test_support::glSurfaceWidth();
    const int h = test_support::glSurfaceHeight();
    const std::vector<RGBA8> pixels = test_support::readRegion(0, 0, w, h);
    COVERED box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[static_cast<size_t>(y * w + x)].a != 0) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

// First and last pixel whose centre lies in [low, high).
int firstPixel(float low) { return static_cast<int>(std::ceil(low - 0.5f)); }
// The upper edge is excluded: for high 42 the result is ceil(41.5) - 1 = 41, whose centre is 41.5,
// and for 42.5 it is still 41, because the centre of pixel 42 lies exactly on the edge.
int lastPixel(float high) { return static_cast<int>(std::ceil(high - 0.5f)) - 1; }

struct SHIFT_CASE {
    // Also the index into the reference bake's sizes and quads, so it must be a baked code.
    unsigned code;
    // The downward shift from the glyph's height h and the height of 'M'.
    std::function<float(float h, float reference)> shift;
};

// Brings the bottom of a glyph level with that of 'M'. With M 23 high and a glyph 17 high the
// shift is 3: the glyph's bottom moves from -8.5 to -11.5, which is half of 23 below the centre.
// For 'M' itself the shift is 0.
float centred(float h, float reference) { return (reference - h) * 0.5f; }

// Covers each kind of shift with at least one glyph. The negated form lines up tops instead of
// bottoms: 9 high against 23 gives -7, so the top rises from 4.5 to 11.5. Half the height, as for
// ';', puts the top exactly on the centre line.
const SHIFT_CASE kShifts[] = {
    {'M', centred},
    {'A', centred},
    {'"', [](float h, float r) { return -centred(h, r); }},
    {'-', [](float, float) { return 0.0f; }},
    {'=', [](float, float) { return 0.0f; }},
    {';', [](float h, float) { return h * 0.5f; }},
    {'g', [](float h, float) { return h * 0.27f; }},
    {'y', [](float h, float) { return h * 0.27f; }},
    {162, [](float h, float) { return h * 0.1f; }},
    {172, [](float h, float r) { return centred(h, r) * -0.75f; }},
    {199, [](float h, float) { return h * 0.13f; }},
};

TEST_F(GlyphDrawTest, GlyphsLandWhereTheirVerticalShiftPutsThem) {
    // Same font and height as the mesh loaded in SetUp, so its quads and sizes describe the glyphs
    // being drawn.
    const REFERENCE_BAKE bake(kSans);
    const float reference = bake.referenceHeight();
    for (const SHIFT_CASE& c : kShifts) {
        SCOPED_TRACE(c.code);
        const float w = bake.sizes[c.code].x;
        const float h = bake.sizes[c.code].y;
        const float shift = c.shift(h, reference);
        ASSERT_TRUE(draw(c.code, *bake.quads[c.code]));
        // If the quad was culled or landed off the surface, the box keeps its start values and the
        // checks below fail.
        const COVERED box = coveredPixels();
        // One pixel of slack for edges that fall on pixel centres.
        EXPECT_NEAR(box.x0, firstPixel(kCentre - w / 2), 1);
        EXPECT_NEAR(box.x1, lastPixel(kCentre + w / 2), 1);
        // Screen y runs up, so a downward shift is subtracted. For a height of 20 and a shift of
        // 5.4 the bottom edge is 32 - 10 - 5.4 = 16.6, and the first pixel is 17.
        EXPECT_NEAR(box.y0, firstPixel(kCentre - h / 2 - shift), 1) << "h " << h << " shift " << shift;
        EXPECT_NEAR(box.y1, lastPixel(kCentre + h / 2 - shift), 1) << "h " << h << " shift " << shift;
    }
}

TEST_F(GlyphDrawTest, QuadCornersShowTheirCornersOfTheAtlasBox) {
    const REFERENCE_BAKE bake(kSans);
    const unsigned code = 'g';
    const float w = bake.sizes[code].x;
    const float h = bake.sizes[code].y;
    const float left = kCentre - w / 2;
    // Repeats the 0.27 shift that the table above holds for 'g'; if one changes, the other has to
    // follow.
    const float bottom = kCentre - h / 2 - h * 0.27f;
    ASSERT_TRUE(draw(code, *bake.quads[code]));
    // The bottom vertices show t1 and the top ones t0: screen y runs up,
    // atlas rows run down.
    const int xs[] = {firstPixel(left) + 1, lastPixel(left + w) - 1};
    // One pixel in from each edge, so rounding at the border cannot put a sample on the
    // background.
    const int ys[] = {firstPixel(bottom) + 1, lastPixel(bottom + h) - 1};
    for (int x : xs)
        for (int y : ys) {
            // Measured at the pixel's centre, where the fragment's coordinates are interpolated.
            // With left 22 and width 20, pixel 23 gives (23.5 - 22) / 20 = 0.075, which is 19 in
            // the red byte.
            const float across = (x + 0.5f - left) / w;
            const float up = (y + 0.5f - bottom) / h;
            const RGBA8 expected{static_cast<uint8_t>(std::lround(across * 255)),
                                 static_cast<uint8_t>(std::lround((1 - up) * 255)), 0, 255};
            // Three steps of 255 allow for rounding. Across 20 pixels neighbours differ by nearly
            // 13 steps, so even an offset of one pixel would show, and a flipped corner far more.
            EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(x, y), expected, 3)) << x << "," << y;
        }
}

}  // namespace
