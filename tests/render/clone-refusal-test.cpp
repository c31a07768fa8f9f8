// What cloning refuses: no scene, no source, a source that is not loaded,
// kinds that are not cloned (texts, tile objects, shapes, kinds that draw
// nothing) and a copy that cannot be rebuilt from the source's name. Each
// gives null with the reason logged, leaves the device's lists as they were
// and no GL error pending.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <ostream>
#include <memory>
#include <string>

#include "clone-fixture.h"
#include "font-assets.h"
#include "core_zeq/device.h"
#include "render/clone.h"
#include "render/font.h"
#include "render/line-mesh.h"
#include "render/particle.h"
#include "render/shape.h"
#include "render/sprite.h"
#include "render/tile-obj.h"
#include "render/tile.h"
#include "support/log-capture.h"
#include "support/stub-drawable.h"
#include "tile-assets.h"

namespace {

using render_test::CLONE_TEST;

// Snapshot of how many objects the device lists, taken before and after a refused clone. Only
// counts are compared, not which objects are in the lists.
struct LIST_SIZES {
    size_t in3d, world, screen, targets;
    bool operator==(const LIST_SIZES& o) const {
        return in3d == o.in3d && world == o.world && screen == o.screen && targets == o.targets;
    }
};

// Lets a failed EXPECT_EQ print the four counts instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LIST_SIZES& s) {
    return out << "{3d " << s.in3d << ", world " << s.world << ", screen " << s.screen << ", targets " << s.targets
               << "}";
}

class CloneRefusalTest : public CLONE_TEST {
public:
    // The source a case refuses to clone, and whether the scene is given.
    struct REFUSED {
        zeq::RENDERIZABLE* source;
        bool withScene;
    };

    REFUSED noSource() { return {nullptr, true}; }
    // The sprite is fully loaded, so the withheld scene is the only thing wrong in this case.
    REFUSED noScene() { return {spriteOnThirdAnimation(), false}; }
    // Made but never loaded, so it has no name yet, and the expected message shows empty brackets.
    REFUSED unloadedSprite() { return {make<zeq::SPRITE>(false, false), true}; }
    REFUSED particlesWithoutCapacity() { return {make<zeq::PARTICLE>(false, false), true}; }
    REFUSED lineMeshWithoutLines() { return {make<zeq::LINE_MESH>(false, true), true}; }
    REFUSED releasedTileMap() {
        // tileMap() returns the base type but makes a zeq::TILE, which is what makes this downcast
        // valid. The map is loaded first and then released, so this case covers an object that
        // lost its data, not one that never had any.
        auto* map = static_cast<zeq::TILE*>(tileMap());
        map->release();
        return {map, true};
    }
    REFUSED text() {
        // The font is kept in a member because the text it creates is still needed after this
        // function returns.
        font = std::make_unique<zeq::FONT_DRAW>(&scene);
        EXPECT_TRUE(font->loadFont(render_test::kDejaVuSans, 16, 0, 0, false));
        return {font->addText("Ab", false, false), true};
    }
    REFUSED tileObject() {
        auto* map = static_cast<zeq::TILE*>(tileMap());
        return {map->buildTileRenderizable(0, 0), true};
    }
    REFUSED rectangle() {
        auto* shape = make<zeq::SHAPE_MESH>(false, false);
        EXPECT_TRUE(shape->loadRectangle("clone-rectangle", 10, 6, false, 2));
        return {shape, true};
    }
    // Loaded, but of a kind nothing can be rebuilt as.
    REFUSED temporaryKind() {
        stub = std::make_unique<test_support::STUB_DRAWABLE<zeq::RENDERIZABLE>>(scene.getIdScene(),
                                                                                 zeq::TYPE_CLASS_TEMP, false, false);
        return {stub.get(), true};
    }
    // A copy is rebuilt from the name, which a script may have rewritten.
    REFUSED spriteNamingAMissingFile() {
        // The sprite is loaded, so it is not refused as unloaded. Its name is then pointed at a
        // file that was never written, which moves the failure to the rebuild.
        zeq::RENDERIZABLE* sprite = spriteOnThirdAnimation();
        sprite->fileName = dir.file("missing.spt");
        return {sprite, true};
    }

    // The order of the values must match the fields of LIST_SIZES, since they are all of one type
    // and a swap would compile.
    LIST_SIZES sizes() const {
        const zeq::DEVICE& d = *game->device;
        return {d.lsRenderizable3d.size(), d.lsRenderizable2dw.size(), d.lsRenderizable2ds.size(),
                d.lsRenderToTarget.size()};
    }

    // Members are destroyed only after TearDown has returned, so the objects and then the font are
    // let go by hand before the base class takes down its part.
    void TearDown() override {
        objects.clear();
        font.reset();
        CLONE_TEST::TearDown();
    }

    std::unique_ptr<zeq::FONT_DRAW> font;
    std::unique_ptr<zeq::RENDERIZABLE> stub;
};

// The source is given as a member function, not as an object, because the table is built before
// any fixture exists; the test body calls it once the fixture is set up.
struct REFUSAL_CASE {
    const char* name;
    CloneRefusalTest::REFUSED (CloneRefusalTest::*make)();
    const char* logged;
};

void PrintTo(const REFUSAL_CASE& c, std::ostream* out) { *out << c.name; }

class CloneRefusalCaseTest : public CloneRefusalTest, public ::testing::WithParamInterface<REFUSAL_CASE> {};

TEST_P(CloneRefusalCaseTest, GivesNullSaysWhyAndCreatesNothing) {
    const REFUSAL_CASE& c = GetParam();
    // The parentheses around this->*c.make are required, as a call binds tighter than the ->*
    // operator.
    const CloneRefusalTest::REFUSED refused = (this->*c.make)();
    frame();
    // The counts are taken after the source was made and drawn once, so whatever that added is
    // already in them and a difference can only come from the clone call.
    const LIST_SIZES before = sizes();
    // Capturing starts here, so messages logged while the source was being set up cannot satisfy
    // the check below.
    test_support::LOG_CAPTURE log;
    EXPECT_EQ(nullptr, zeq::clone(refused.withScene ? &scene : nullptr, refused.source));
    EXPECT_TRUE(log.contains(c.logged)) << "expected a line with \"" << c.logged << "\"";
    EXPECT_EQ(before, sizes());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The last column is matched as a part of a logged line. Where the line would hold a path from the
// test's directory, only the fixed part around it is listed.
const REFUSAL_CASE kRefusals[] = {
    {"NoSource", &CloneRefusalTest::noSource, "clone: no source"},
    {"NoScene", &CloneRefusalTest::noScene, "clone: no scene"},
    {"UnloadedSprite", &CloneRefusalTest::unloadedSprite, "clone: sprite [] is not loaded"},
    {"ParticlesWithoutCapacity", &CloneRefusalTest::particlesWithoutCapacity, "clone: particle [] is not loaded"},
    {"LineMeshWithoutLines", &CloneRefusalTest::lineMeshWithoutLines, "clone: line-mesh [] is not loaded"},
    {"ReleasedTileMap", &CloneRefusalTest::releasedTileMap, "is not loaded"},
    {"Text", &CloneRefusalTest::text, "clone: objects of kind font"},
    {"TileObject", &CloneRefusalTest::tileObject, "clone: objects of kind tile-obj"},
    {"TemporaryKind", &CloneRefusalTest::temporaryKind, "clone: objects of kind temp [] are not cloned"},
    {"Shape", &CloneRefusalTest::rectangle, "clone: shape [clone-rectangle] keeps its geometry in its own load"},
    {"SpriteNamingAMissingFile", &CloneRefusalTest::spriteNamingAMissingFile, "missing.spt] cannot be rebuilt from its name"},
};

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, CloneRefusalCaseTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<REFUSAL_CASE>& info) { return std::string(info.param.name); });

}  // namespace
