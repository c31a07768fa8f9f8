// A texture deleted during a frame, while a merged run that drew with it
// still waits: whatever way the game lets the texture go (unloading it from
// the manager, loading another picture into the same texture, wiping the
// manager), and even when the next texture made takes the freed GL name,
// the frame looks exactly as it does with one draw per object.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core_zeq/draw-batch.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "picture-fixture.h"
#include "render/sprite.h"
#include "test-assets.h"

namespace {

using test_support::RGBA8;

constexpr std::uint32_t kFirstColour = 0xFF0000;
constexpr std::uint32_t kLastColour = 0x0000FF;
// Of the texture that takes the freed name.
constexpr std::uint32_t kNewColour = 0x00FF00;

zeq::TEXTURE_MANAGER& textures() { return *zeq::TEXTURE_MANAGER::getInstance(); }

// How the game lets go of the first sprite's texture, from inside the frame.
struct DELETION {
    const char* name;
    std::function<void()> deleteFirstTexture;
};

const DELETION kDeletions[] = {
    {"unloaded from the manager", [] { textures().lsTexture.erase(render_test::colourName(kFirstColour)); }},
    {"another picture loaded into it",
     [] {
         zeq::TEXTURE* first = textures().lsTexture[render_test::colourName(kFirstColour)].get();
         ASSERT_NE(nullptr, first);
         ASSERT_TRUE(first->loadSolidColor(render_test::colourName(kNewColour).c_str(), true));
     }},
    {"the manager wiped", [] { zeq::TEXTURE_MANAGER::release(); }},
};

// What the callback of the last sprite does, and what it saw.
const DELETION* deletion = nullptr;
unsigned firstTextureName = 0;
bool freedNameTaken = false;  // deleted, then made again by another texture

const zeq::TEXTURE* cachedColour(std::uint32_t colour) {
    const auto found = textures().lsTexture.find(render_test::colourName(colour));
    return found == textures().lsTexture.end() ? nullptr : found->second.get();
}

// Mesa hands out texture names in increasing order, while phone drivers
// give a freed name to the next texture at once: that texture is made here
// under the freed name, in the new colour, as ES 2.0 lets any unused name be bound.
void takeTheFreedName() {
    const std::uint32_t c = kNewColour;
    const GLubyte pixel[4] = {static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8 & 0xFF),
                              static_cast<GLubyte>(c & 0xFF), 0xFF};
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, firstTextureName);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void deleteTheFirstSpritesTexture(const char*, zeq::RENDERIZABLE*) {
    if (deletion == nullptr) return;
    deletion->deleteFirstTexture();
    deletion = nullptr;
    freedNameTaken = glIsTexture(firstTextureName) == GL_FALSE;
    if (freedNameTaken) takeTheFreedName();
}

class TextureDeleteFlushTest : public render_test::PICTURE_TEST, public ::testing::WithParamInterface<DELETION> {
protected:
    // A still sprite of one colour; the last one's animation ends in its
    // first step, so its callback runs during the frame, before it draws.
    std::string asset(const std::string& name, std::uint32_t colour, bool endsAtOnce) {
        asset_writer::ASSET a = render_test::spriteAsset({render_test::colourName(colour)});
        a.animations.push_back(endsAtOnce ? asset_writer::animation("once", 0, 0, render_test::kFrameTime / 4, 1)
                                          : asset_writer::animation("still", 0, 0, 1, 0));
        return write(name, a);
    }

    zeq::SPRITE* place(const std::string& path, float x, float depth) {
        zeq::SPRITE* s = make<zeq::SPRITE>(false, false);
        EXPECT_TRUE(s->load(path.c_str())) << path;
        s->position = zeq::VEC3(x, 0, depth);
        s->scale = zeq::VEC3(2, 2, 1);
        return s;
    }

    RGBA8 at(const std::vector<RGBA8>& picture, float x) const {
        const render_test::PIXEL p = pixelOf2d(x, 0);
        return picture[static_cast<size_t>(p.y * test_support::glSurfaceWidth() + p.x)];
    }
};

TEST_P(TextureDeleteFlushTest, AWaitingRunDrawsWithTheTextureItWasGivenNotWithTheNameReused) {
    constexpr float kFirstX = -12, kLastX = 12;
    std::vector<std::vector<RGBA8>> pictures;
    for (const bool merged : {true, false}) {
        SCOPED_TRACE(merged ? "merged" : "one draw each");
        // Both rounds start from empty caches, as after a stop.
        objects.clear();
        zeq::TEXTURE_MANAGER::release();
        zeq::MESH_MANAGER::release();
        place(asset("first.spt", kFirstColour, false), kFirstX, 2);
        zeq::SPRITE* last = place(asset("last.spt", kLastColour, true), kLastX, 1);
        last->onEndAnimation = deleteTheFirstSpritesTexture;
        const zeq::TEXTURE* firstTexture = cachedColour(kFirstColour);
        ASSERT_NE(nullptr, firstTexture);
        firstTextureName = firstTexture->idTexture;
        deletion = &GetParam();
        freedNameTaken = false;

        game->device->batchDraws = merged;
        game->device->drawBatch.resetCounters();
        frame();
        EXPECT_EQ(nullptr, deletion) << "the callback ran during the frame";
        EXPECT_TRUE(freedNameTaken) << "texture " << firstTextureName << " deleted during the frame";
        if (merged) {
            EXPECT_EQ(2u, game->device->drawBatch.mergedDraws) << "each sprite waited in a run";
        }
        pictures.push_back(test_support::readSurface());
        glDeleteTextures(1, &firstTextureName);
    }
    EXPECT_TRUE(test_support::pixelNear(at(pictures[1], kFirstX), render_test::colourPixel(kFirstColour), 0));
    EXPECT_TRUE(test_support::pixelNear(at(pictures[0], kFirstX), render_test::colourPixel(kFirstColour), 0))
        << "merged: the first sprite drew with its own texture";
    EXPECT_EQ(0u, differing(pictures[0], pictures[1]));
}

INSTANTIATE_TEST_SUITE_P(EveryWayToDeleteIt, TextureDeleteFlushTest, ::testing::ValuesIn(kDeletions),
                         [](const ::testing::TestParamInfo<DELETION>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (*c != ' ') name += *c;
                             return name;
                         });

}  // namespace
