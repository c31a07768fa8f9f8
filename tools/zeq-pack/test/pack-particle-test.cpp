// Particle assets packed by the real zeq-pack from a stages file and a PNG,
// naming the picture or embedding it: every member of every stage reaches
// the engine's PARTICLE as written (and a member left out keeps its
// default), the particles the main loop draws are as many as the stage
// asks and stay within its colour range, before and after a real context
// loss, the picture shows upright on each particle, and `zeq-pack info`
// prints every member of every stage in a form that packs back to the
// same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core_zeq/animation.h"
#include "pack-fixture.h"
#include "render/particle.h"
#include "support/temp-dir.h"
#include "test-pictures.h"

namespace {

using namespace pack_test;
using test_support::pixelNear;

constexpr unsigned kSeed = 4321;
constexpr unsigned kSparkSide = 4;
constexpr int kColourTolerance = 3;
constexpr unsigned char kLit = 8;
constexpr unsigned kDrawnTotal = 7;

// Every member away from its default, in values a float holds exactly, so
// the record read back can be compared byte for byte; then a stage that
// gives nothing; then one at the engine's particle cap, its count and flags
// written as a float and as booleans; then one at the edges of what the
// engine runs: times and sizes of 0, speeds of the largest float written as
// info prints it, the smallest float above 0 and a negative zero.
const char* const kEveryMemberStages = R"([
  {"minOffsetPosition": [-1.5, -2.5, -3.5], "maxOffsetPosition": [1.5, 2.5, 3.5],
   "minDirection": [-0.25, 0.5, -0.75], "maxDirection": [4, 5, 6],
   "minColor": [0.125, 0.25, 0.375], "maxColor": [0.5, 0.625, 0.75],
   "minSpeed": -2, "maxSpeed": 8, "minLifeTime": 0.5, "maxLifeTime": 2.5,
   "minSize": 3, "maxSize": 12, "ariseTime": 0.75, "stageTime": 9, "totalParticle": 42,
   "textureByPosition": 1, "growing": true, "revive": false, "operatorShader": "-",
   "invertRed": 1, "invertGreen": 0, "invertBlue": 7, "invertAlpha": 255},
  {},
  {"totalParticle": 200000.0, "revive": true, "growing": false},
  {"minLifeTime": 0, "maxLifeTime": 0, "minSize": 0, "maxSize": 0, "ariseTime": 0, "stageTime": 0,
   "minSpeed": -3.4028235e+38, "maxSpeed": 3.4028235e+38, "minOffsetPosition": [1e-45, -0.0, 0]}
])";

std::vector<util::STAGE_PARTICLE> everyMemberRecords() {
    util::STAGE_PARTICLE first;
    first.minOffsetPosition = zeq::VEC3(-1.5f, -2.5f, -3.5f);
    first.maxOffsetPosition = zeq::VEC3(1.5f, 2.5f, 3.5f);
    first.minDirection = zeq::VEC3(-0.25f, 0.5f, -0.75f);
    first.maxDirection = zeq::VEC3(4, 5, 6);
    first.minColor = zeq::VEC3(0.125f, 0.25f, 0.375f);
    first.maxColor = zeq::VEC3(0.5f, 0.625f, 0.75f);
    first.minSpeed = -2;
    first.maxSpeed = 8;
    first.minLifeTime = 0.5f;
    first.maxLifeTime = 2.5f;
    first.minSize = 3;
    first.maxSize = 12;
    first.ariseTime = 0.75f;
    first.stageTime = 9;
    first.totalParticle = 42;
    first.textureByPosition = 1;
    first.growing = 1;
    first.revive = 0;
    first.operatorShader = '-';
    first.invertRed = 1;
    first.invertGreen = 0;
    first.invertBlue = 7;
    first.invertAlpha = 255;
    util::STAGE_PARTICLE atCap;
    atCap.totalParticle = zeq::PARTICLE::kMaxParticles;
    util::STAGE_PARTICLE edges;
    edges.minLifeTime = edges.maxLifeTime = edges.minSize = edges.maxSize = edges.ariseTime = edges.stageTime = 0;
    edges.minSpeed = -FLT_MAX;
    edges.maxSpeed = FLT_MAX;
    edges.minOffsetPosition = zeq::VEC3(std::numeric_limits<float>::denorm_min(), -0.0f, 0);
    return {first, util::STAGE_PARTICLE(), atCap, edges};
}

// The first byte where two records differ, or success.
::testing::AssertionResult sameRecord(const util::STAGE_PARTICLE& expected, const util::STAGE_PARTICLE& actual) {
    const auto* a = reinterpret_cast<const unsigned char*>(&expected);
    const auto* b = reinterpret_cast<const unsigned char*>(&actual);
    for (std::size_t i = 0; i < sizeof(util::STAGE_PARTICLE); ++i)
        if (a[i] != b[i])
            return ::testing::AssertionFailure() << "byte " << i << " is " << int{b[i]} << ", expected " << int{a[i]};
    return ::testing::AssertionSuccess();
}

struct PACKING {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const PACKING& packing, std::ostream* out) { *out << packing.name; }

const PACKING kPackings[] = {{"files", {}}, {"embedded", {"--embed"}}};

class PackParticleTest : public PACK_RENDER_TEST, public ::testing::WithParamInterface<PACKING> {
protected:
    void SetUp() override {
        PACK_RENDER_TEST::SetUp();
        std::srand(kSeed);
        // The particles' blend adds them through the destination's alpha.
        game->device->clearColor = zeq::COLOR(0, 0, 0, 1);
    }

    // Packs `stages` with `picture` into "<packing>-<name>.ptl" and loads it
    // into a 2D-world particle object at the origin, none alive yet.
    zeq::PARTICLE* packAndLoad(const std::string& name, const std::string& stages, const std::string& picture) {
        const std::string prefix = std::string(GetParam().name) + "-" + name;
        dir.write(prefix + ".json", stages);
        std::vector<std::string> arguments = {"particle",       prefix + ".ptl", "--stages",
                                              prefix + ".json", "--texture",     picture};
        arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
        pack(arguments);
        zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
        EXPECT_TRUE(p->load(dir.file(prefix + ".ptl").c_str(), "+", nullptr, 0, false));
        return p;
    }

    // Every live quad lights its centre and nothing outside the quads is
    // lit (a pixel of rounding allowed at their edges).
    ::testing::AssertionResult litOnlyByLiveQuads(const zeq::PARTICLE& p) const {
        const int w = test_support::glSurfaceWidth(), h = test_support::glSurfaceHeight();
        const std::vector<test_support::RGBA8> frame = test_support::readRegion(0, 0, w, h);
        std::vector<bool> covered(frame.size(), false);
        for (unsigned i = 0; i < p.totalParticleAlive; ++i) {
            const auto& c = p.lsVertexParticle[i].corner;
            const render_test::PIXEL low = pixelOf2d(c[0].x, c[0].y), high = pixelOf2d(c[3].x, c[3].y);
            for (int y = std::max(0, low.y - 1); y <= std::min(h - 1, high.y + 1); ++y)
                for (int x = std::max(0, low.x - 1); x <= std::min(w - 1, high.x + 1); ++x) covered[y * w + x] = true;
            const render_test::PIXEL centre = pixelOf2d((c[0].x + c[3].x) / 2, (c[0].y + c[3].y) / 2);
            if (frame[centre.y * w + centre.x].g < kLit)
                return ::testing::AssertionFailure() << "particle " << i << " is not drawn";
        }
        for (std::size_t i = 0; i < frame.size(); ++i)
            if (!covered[i] && (frame[i].r >= kLit || frame[i].g >= kLit || frame[i].b >= kLit))
                return ::testing::AssertionFailure() << "lit outside every particle at " << i % w << "," << i / w;
        return ::testing::AssertionSuccess();
    }

    // The centre of every particle no other one overlaps lies within the
    // stage's colour range; gives how many were looked at.
    unsigned checkColours(const zeq::PARTICLE& p, const zeq::VEC3& low, const zeq::VEC3& high) const {
        const auto within = [](unsigned char value, float from, float to) {
            return value + kColourTolerance >= from * 255 && value <= to * 255 + kColourTolerance;
        };
        unsigned checked = 0;
        for (unsigned i = 0; i < p.totalParticleAlive; ++i) {
            const auto& c = p.lsVertexParticle[i].corner;
            bool alone = true;
            for (unsigned j = 0; j < p.totalParticleAlive && alone; ++j) {
                const auto& o = p.lsVertexParticle[j].corner;
                alone =
                    j == i || o[0].x > c[3].x + 1 || o[3].x < c[0].x - 1 || o[0].y > c[3].y + 1 || o[3].y < c[0].y - 1;
            }
            if (!alone) continue;
            const render_test::PIXEL centre = pixelOf2d((c[0].x + c[3].x) / 2, (c[0].y + c[3].y) / 2);
            const test_support::RGBA8 got = test_support::readPixel(centre.x, centre.y);
            EXPECT_TRUE(within(got.r, low.x, high.x) && within(got.g, low.y, high.y) && within(got.b, low.z, high.z))
                << "particle " << i << " drawn " << got;
            ++checked;
        }
        return checked;
    }
};

TEST_P(PackParticleTest, EveryMemberOfEveryStageReachesTheEngineAsWritten) {
    writePng(dir.file("spark.png"), kSparkSide, kSparkSide, halves(kWhite, kWhite, kSparkSide));
    zeq::PARTICLE* p = packAndLoad("members", kEveryMemberStages, "spark.png");
    const std::vector<util::STAGE_PARTICLE> expected = everyMemberRecords();
    ASSERT_EQ(p->getTotalStage(), expected.size());
    for (unsigned i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(sameRecord(expected[i], *p->getStageParticle(i))) << "stage " << i;
    EXPECT_EQ(p->operatorShader, '-') << "the first stage's operator builds the shader";
    ASSERT_NE(p->getAnimation(), nullptr);
    EXPECT_EQ(p->getAnimation()->blendState, zeq::BLEND_ONE) << "the additive blend of particles from an image";
    EXPECT_EQ(p->widthTexture, kSparkSide);
    EXPECT_EQ(p->heightTexture, kSparkSide);
}

TEST_P(PackParticleTest, TheStageDrawsAsManyParticlesAsItAsksWithinItsColourRange) {
    const zeq::VEC3 low(0.2f, 0.4f, 0.1f), high(0.6f, 0.9f, 0.5f);
    writePng(dir.file("white.png"), kSparkSide, kSparkSide, halves(kWhite, kWhite, kSparkSide));
    // Still particles that live long and grow slowly from 4 to 6 pixels,
    // all started in the stage's first frame, inside the surface.
    const std::string stages = R"([{"minOffsetPosition": [-22, -22, 0], "maxOffsetPosition": [22, 22, 0],
        "minSpeed": 0, "maxSpeed": 0, "minLifeTime": 100, "maxLifeTime": 100, "minSize": 4, "maxSize": 6,
        "growing": true, "minColor": [0.2, 0.4, 0.1], "maxColor": [0.6, 0.9, 0.5], "ariseTime": 0,
        "stageTime": 50, "totalParticle": 7, "operatorShader": "*"}])";
    zeq::PARTICLE* p = packAndLoad("drawn", stages, "white.png");
    unsigned checked = 0;
    for (int k = 1; k <= 10; ++k) {
        frame();
        ASSERT_EQ(p->getTotalParticleAlive(), kDrawnTotal) << "frame " << k;
        // Started while none was alive, they are drawn from the next frame on.
        if (k == 1) continue;
        ASSERT_TRUE(litOnlyByLiveQuads(*p)) << "frame " << k;
        checked += checkColours(*p, low, high);
    }
    EXPECT_GT(checked, kDrawnTotal) << "too few particles stood alone to see their colours";
    EXPECT_EQ(p->getTotalParticle(), kDrawnTotal) << "the capacity grew to what the stage asks";

    // As a host does: the activity stops, then the context comes back new.
    game->onStop();
    ASSERT_NO_FATAL_FAILURE(loseContextAndRestore());
    frame();
    EXPECT_EQ(p->getTotalParticleAlive(), kDrawnTotal) << "after the context loss";
    EXPECT_TRUE(litOnlyByLiveQuads(*p)) << "after the context loss";
    EXPECT_GT(checkColours(*p, low, high), 0u) << "after the context loss";
}

TEST_P(PackParticleTest, ThePictureShowsUprightOnEachParticle) {
    constexpr unsigned kSide = 16;
    constexpr float kQuarter = 32 / 4.0f;  // of the particle's 32 pixels
    writePng(dir.file("halves.png"), kSide, kSide, halves(kRed, kGreen, kSide));
    // One particle of 32 pixels at the origin, white, so that "*" shows the picture itself.
    const std::string stages = R"([{"minOffsetPosition": [0, 0, 0], "maxOffsetPosition": [0, 0, 0],
        "minSpeed": 0, "maxSpeed": 0, "minLifeTime": 100, "maxLifeTime": 100, "minSize": 32, "maxSize": 33,
        "growing": 1, "minColor": [1, 1, 1], "maxColor": [1, 1, 1], "ariseTime": 0, "totalParticle": 1,
        "operatorShader": "*"}])";
    zeq::PARTICLE* p = packAndLoad("upright", stages, "halves.png");
    frame();
    frame();
    ASSERT_EQ(p->getTotalParticleAlive(), 1u);
    const RGBA8 opaqueRed{255, 0, 0, 255}, opaqueGreen{0, 255, 0, 255};
    EXPECT_TRUE(pixelNear(pixelAt2d(0, kQuarter), opaqueRed, render_test::kTolerance)) << pixelAt2d(0, kQuarter);
    EXPECT_TRUE(pixelNear(pixelAt2d(0, -kQuarter), opaqueGreen, render_test::kTolerance)) << pixelAt2d(0, -kQuarter);
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 24), RGBA8{0, 0, 0, 255}, render_test::kTolerance)) << "above the particle";
}

INSTANTIATE_TEST_SUITE_P(Packings, PackParticleTest, ::testing::ValuesIn(kPackings),
                         [](const auto& info) { return std::string(info.param.name); });

// `zeq-pack info` needs no GL context: the packer's own process reads the file.
class PackParticleInfoTest : public ::testing::Test {
protected:
    RUN run(const std::vector<std::string>& arguments) {
        const RUN done = runPack(arguments, dir.path());
        EXPECT_EQ(done.status, 0) << describe(done);
        return done;
    }

    test_support::TEMP_DIR dir;
};

// The stage blocks of info's output as a stages file: "  stage N:" opens
// an object, each "    name: value" is one member.
std::string stagesFromInfo(const std::string& info) {
    std::istringstream in(info);
    std::string json = "[", line;
    bool firstStage = true, firstMember = true;
    while (std::getline(in, line)) {
        if (line.rfind("  stage ", 0) == 0) {
            json += std::string(firstStage ? "" : "}, ") + "{";
            firstStage = false;
            firstMember = true;
        } else if (line.rfind("    ", 0) == 0 && !firstStage) {
            const std::size_t colon = line.find(": ");
            json += std::string(firstMember ? "" : ", ") + "\"" + line.substr(4, colon - 4) + "\"" + line.substr(colon);
            firstMember = false;
        }
    }
    return json + (firstStage ? "]" : "}]");
}

TEST_F(PackParticleInfoTest, PrintsEveryMemberOfEveryStageAndThatPacksBackToTheSameFile) {
    writePng(dir.file("spark.png"), kSparkSide, kSparkSide, halves(kRed, kBlue, kSparkSide));
    dir.write("stages.json", kEveryMemberStages);
    run({"particle", "first.ptl", "--stages", "stages.json", "--texture", "spark.png"});
    const std::string info = run({"info", "first.ptl"}).out;

    EXPECT_NE(info.find("particles: 4 stages: 42 over 9 s, 0 over 5 s, 200000 over 5 s, 0 over 0 s\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("    subset 0: vertices 0+6, 'spark.png'\n"), std::string::npos) << info;
    EXPECT_NE(info.find("  particles: frames 0-0, 0 s each, paused\n"), std::string::npos) << info;
    const char* const firstStage =
        "  stage 0:\n"
        "    minOffsetPosition: [-1.5, -2.5, -3.5]\n"
        "    maxOffsetPosition: [1.5, 2.5, 3.5]\n"
        "    minDirection: [-0.25, 0.5, -0.75]\n"
        "    maxDirection: [4, 5, 6]\n"
        "    minColor: [0.125, 0.25, 0.375]\n"
        "    maxColor: [0.5, 0.625, 0.75]\n"
        "    minSpeed: -2\n"
        "    maxSpeed: 8\n"
        "    minLifeTime: 0.5\n"
        "    maxLifeTime: 2.5\n"
        "    minSize: 3\n"
        "    maxSize: 12\n"
        "    ariseTime: 0.75\n"
        "    stageTime: 9\n"
        "    totalParticle: 42\n"
        "    textureByPosition: 1\n"
        "    growing: 1\n"
        "    revive: 0\n"
        "    operatorShader: \"-\"\n"
        "    invertRed: 1\n"
        "    invertGreen: 0\n"
        "    invertBlue: 7\n"
        "    invertAlpha: 255\n"
        "  stage 1:\n";
    EXPECT_NE(info.find(firstStage), std::string::npos) << info;
    EXPECT_NE(info.find("  stage 1:\n    minOffsetPosition: [-10, -10, -10]\n"), std::string::npos)
        << "the defaults of a stage that gives nothing\n"
        << info;
    EXPECT_NE(info.find("    minLifeTime: 0.01\n"), std::string::npos) << info;

    dir.write("again.json", stagesFromInfo(info));
    run({"particle", "second.ptl", "--stages", "again.json", "--texture", "spark.png"});
    const std::string first = test_support::readFile(dir.file("first.ptl"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(test_support::readFile(dir.file("second.ptl")), first) << "info's stages pack back to the same bytes";
}

}  // namespace
