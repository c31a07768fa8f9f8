// Cloning onto a particle system that is already loaded (RENDERIZABLE::clone),
// on the real GL context: what the rebuild replaces (its index buffer and its
// reference to a shared program) is given back while the context lives, so
// no GL name is left behind, and a program another particle system still
// holds stays cached and is deleted by its last holder as usual.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "clone-fixture.h"
#include "core_zeq/program-cache.h"
#include "render/particle.h"

namespace {

constexpr unsigned kParticles = 4;
constexpr float kParticleSize = 6;

unsigned programOf(zeq::PARTICLE& particles) {
    const zeq::ANIMATION* animation = particles.getAnimation();
    return animation ? animation->fx.shader.idProgram : 0;
}

class CloneParticleProgramTest : public render_test::CLONE_TEST {
protected:
    // Particles whose operator gives them a program of their own.
    zeq::PARTICLE* particles(const char* operatorText) {
        return started(render_test::kWhiteTexture, render_test::stillStage(kParticles, kParticleSize), false, false,
                       operatorText);
    }
};

// The copy keeps its own operator, so its program is linked again from the
// same sources; the one it held alone goes first.
TEST_F(CloneParticleProgramTest, TheReplacedProgramAndIndexBufferAreDeleted) {
    zeq::PARTICLE* source = particles("+");
    zeq::PARTICLE* target = particles("*");
    const unsigned replacedProgram = programOf(*target), replacedBuffer = target->indexBuffer;
    ASSERT_NE(programOf(*source), replacedProgram);
    const size_t cached = zeq::PROGRAM_CACHE::size();

    ASSERT_TRUE(source->clone(target));
    ASSERT_NE(replacedProgram, programOf(*target)) << "Mesa hands out a new name for the new link";
    EXPECT_EQ(GL_FALSE, glIsProgram(replacedProgram)) << "its only holder let go of it";
    EXPECT_EQ(GL_FALSE, glIsBuffer(replacedBuffer));
    EXPECT_EQ(cached, zeq::PROGRAM_CACHE::size());
    frame();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(CloneParticleProgramTest, AProgramStillHeldElsewhereStaysCachedUntilItsLastHolderGoes) {
    zeq::PARTICLE* source = particles("+");
    zeq::PARTICLE* target = particles("*");
    zeq::PARTICLE* sameProgram = particles("*");
    const unsigned shared = programOf(*target);
    ASSERT_EQ(shared, programOf(*sameProgram));

    ASSERT_TRUE(source->clone(target));
    EXPECT_EQ(shared, programOf(*target)) << "handed out again, not linked anew";
    EXPECT_NE(nullptr, zeq::PROGRAM_CACHE::find(shared)) << "still the cache's program of its sources";
    destroy(sameProgram);
    EXPECT_EQ(GL_TRUE, glIsProgram(shared));
    destroy(target);
    EXPECT_EQ(GL_FALSE, glIsProgram(shared)) << "the last holder deletes it";
}

// Particles draw with their own program and never with the default one an
// animation starts with: making a system, or restoring it after a real loss,
// links its program and nothing else, even with no other holder of the
// default program to keep it cached.
TEST_F(CloneParticleProgramTest, MakingOrRestoringASystemLinksOnlyItsOwnProgram) {
    const std::uint64_t linked = zeq::PROGRAM_CACHE::linkedCount();
    zeq::PARTICLE* made = particles("-");
    ASSERT_NE(0u, programOf(*made));
    EXPECT_EQ(linked + 1, zeq::PROGRAM_CACHE::linkedCount());
    game->onStop();
    loseContextAndRestore();
    ASSERT_NE(0u, programOf(*made));
    EXPECT_EQ(linked + 2, zeq::PROGRAM_CACHE::linkedCount());
    frame();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

}  // namespace
