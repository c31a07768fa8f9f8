// The TrueType check in front of stb_truetype: DejaVuSans damaged one field
// at a time (and the hostile fonts of ../shared/hostile-inputs) refused by
// TEXTURE::loadTTF with one error line naming the file and the table, and
// every installed DejaVu font still accepted, baked into the very atlas stb
// makes of it on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core_zeq/mesh-manager.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "core_zeq/truetype-check.h"
#include "gl/font-patch.h"
#include "gl/test-name.h"
#include "gl/texture-fixture.h"
#include "support/log-capture.h"
#include "support/temp-dir.h"

namespace {

using font_patch::FONT;
using test_support::RGBA8;

constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kHeight = 32.0f;

// Glyph header: contour count, then the box.
constexpr std::size_t kBoxXMin = 2;
constexpr std::size_t kBoxYMin = 4;
constexpr std::size_t kBoxXMax = 6;
constexpr std::size_t kBoxYMax = 8;
constexpr std::size_t kEndPoints = 10;
// The first component of a composite glyph: flags, then the glyph it names.
constexpr std::size_t kComponentFlags = 10;
constexpr std::size_t kComponentGlyph = 12;
constexpr std::uint16_t kArgumentsAreOffsets = 0x0002;
constexpr std::uint16_t kWordArguments = 0x0001;

struct DAMAGE {
    const char* name;
    std::function<void(FONT&)> edit;
    const char* fault;  // the table, and what the message says of it
};

std::size_t simpleGlyph(const FONT& font, int least) { return font.glyphsWith(least, 1).front(); }
std::size_t compositeGlyph(const FONT& font) { return font.glyphsWith(-1, 1).front(); }

const std::vector<DAMAGE>& damages() {
    static const std::vector<DAMAGE> all = {
        {"HeaderCut", [](FONT& f) { f.bytes().resize(8); }, "table directory: the file is shorter than the font header"},
        {"DirectoryCut", [](FONT& f) { f.bytes().resize(200); }, "table directory: 20 table records do not fit"},
        {"TableBeyondEnd", [](FONT& f) { f.put32(f.record("post") + 12, 0x7FFFFFF0); },
         "table 'post': lies past the end of the file"},
        {"TableAtTheStart", [](FONT& f) { f.put32(f.record("maxp") + 8, 0); },
         "table 'maxp': lies inside the table directory"},
        {"CutShort", [](FONT& f) { f.bytes().resize(f.bytes().size() / 2); }, "lies past the end of the file"},
        {"CffOutlines", [](FONT& f) { f.put32(0, 0x4F54544F); }, "table directory: outlines in CFF"},
        {"Collection", [](FONT& f) { f.put32(0, 0x74746366); }, "table directory: a font collection"},
        {"NotAFont", [](FONT& f) { f.put32(0, 0x3C68746D); }, "table directory: not a TrueType font"},
        {"HeadTooShort", [](FONT& f) { f.put32(f.record("head") + 12, 20); },
         "table 'head': 20 bytes, fewer than the 54 it needs"},
        {"UnknownLocaFormat", [](FONT& f) { f.put16(f.table("head") + 50, 2); },
         "table 'head': unknown glyph offset format 2"},
        {"NoGlyphs", [](FONT& f) { f.put16(f.table("maxp") + 4, 0); }, "table 'maxp': the font has no glyphs"},
        {"NoHhea", [](FONT& f) { f.bytes()[f.record("hhea")] = 'x'; }, "table 'hhea': missing"},
        {"NoCmap", [](FONT& f) { f.bytes()[f.record("cmap")] = 'x'; }, "table 'cmap': missing"},
        {"NoGlyf", [](FONT& f) { f.bytes()[f.record("glyf")] = 'x'; }, "table 'glyf': missing"},
        {"NoLineHeight", [](FONT& f) { f.put16(f.table("hhea") + 6, f.u16(f.table("hhea") + 4)); },
         "table 'hhea': ascent minus descent is 0"},
        {"NoMetrics", [](FONT& f) { f.put16(f.table("hhea") + 34, 0); }, "table 'hhea': no horizontal metrics"},
        {"HmtxTooShort", [](FONT& f) { f.put32(f.record("hmtx") + 12, 8); }, "table 'hmtx': 8 bytes, fewer than"},
        {"LocaTooShort", [](FONT& f) { f.put32(f.record("loca") + 12, 16); }, "table 'loca': 16 bytes, fewer than"},
        {"LocaBackwards", [](FONT& f) { f.setGlyphOffset(2, 0); }, "table 'loca': glyph 2 starts before glyph 1"},
        {"LocaPastGlyf",
         [](FONT& f) { f.setGlyphOffset(f.glyphCount(), f.tableLength("glyf") + 4); },
         "past the 557508 bytes of 'glyf'"},
        {"GlyphShorterThanHeader",
         [](FONT& f) {
             const std::size_t g = simpleGlyph(f, 1);
             for (std::size_t later = g + 1; later <= f.glyphCount(); ++later)
                 f.setGlyphOffset(later, f.glyphStart(g) - f.table("glyf") + 4);
         },
         "is shorter than its header"},
        {"ReversedBox",
         [](FONT& f) {
             const std::size_t g = simpleGlyph(f, 1);
             const std::uint16_t xMin = f.u16(f.glyphStart(g) + kBoxXMin);
             f.put16(f.glyphStart(g) + kBoxXMin, f.u16(f.glyphStart(g) + kBoxXMax));
             f.put16(f.glyphStart(g) + kBoxXMax, xMin);
         },
         "has a reversed box"},
        {"EndPointsDecrease",
         [](FONT& f) {
             const std::size_t at = f.glyphStart(simpleGlyph(f, 2)) + kEndPoints;
             f.put16(at + 2, f.u16(at));
         },
         "contour ends do not increase"},
        {"TooManyPoints",
         [](FONT& f) {
             const std::size_t g = simpleGlyph(f, 1);
             const std::size_t last = f.glyphStart(g) + kEndPoints + 2 * (f.contours(g) - 1);
             f.put16(last, zeq::truetype_check::kMaxGlyphPoints);
         },
         "points, more than 4096"},
        {"TooManyContours", [](FONT& f) { f.put16(f.glyphStart(simpleGlyph(f, 1)), 600); },
         "600 contours, more than 512"},
        {"InstructionsPastGlyph",
         [](FONT& f) {
             const std::size_t g = simpleGlyph(f, 1);
             f.put16(f.glyphStart(g) + kEndPoints + 2 * f.contours(g), 0xFFFF);
         },
         "instructions run past it"},
        {"EndPointsPastGlyph",
         [](FONT& f) { f.put16(f.glyphStart(simpleGlyph(f, 1)), 400); }, "contour ends run past it"},
        {"PointsOutsideBox",
         [](FONT& f) {
             const std::size_t g = simpleGlyph(f, 1);
             for (std::size_t field = 2; field < 10; field += 2) f.put16(f.glyphStart(g) + field, 0);
         },
         "has points far outside its box"},
        {"PointsAboveASunkenBox",
         [](FONT& f) {
             const std::size_t g = simpleGlyph(f, 1);
             f.put16(f.glyphStart(g) + kBoxYMin, static_cast<std::uint16_t>(-30000));
             f.put16(f.glyphStart(g) + kBoxYMax, 0);
         },
         "has points above the baseline its box stays under"},
        {"ComponentByMatchingPoints",
         [](FONT& f) {
             const std::size_t at = f.glyphStart(compositeGlyph(f)) + kComponentFlags;
             f.put16(at, f.u16(at) & ~kArgumentsAreOffsets);
         },
         "places a component by matching points"},
        {"ComponentPastGlyphs",
         [](FONT& f) {
             f.put16(f.glyphStart(compositeGlyph(f)) + kComponentGlyph, static_cast<std::uint16_t>(f.glyphCount()));
         },
         "names component"},
        {"ComponentIsItself",
         [](FONT& f) {
             const std::size_t g = compositeGlyph(f);
             f.put16(f.glyphStart(g) + kComponentGlyph, static_cast<std::uint16_t>(g));
         },
         "contains itself"},
        {"ComponentsNestTooDeep",
         [](FONT& f) {
             const std::vector<std::size_t> chain = f.glyphsWith(-1, zeq::truetype_check::kMaxCompositeDepth + 2);
             for (std::size_t i = 0; i + 1 < chain.size(); ++i)
                 f.put16(f.glyphStart(chain[i]) + kComponentGlyph, static_cast<std::uint16_t>(chain[i + 1]));
         },
         "deeper than 8"},
        {"ComponentFarAway",
         [](FONT& f) {
             for (std::size_t g = 0; g < f.glyphCount(); ++g) {
                 const std::size_t at = f.glyphStart(g);
                 if (f.contours(g) >= 0 || !(f.u16(at + kComponentFlags) & kWordArguments)) continue;
                 f.put16(at + kComponentGlyph + 2, 0x7FFF);  // its x offset
                 return;
             }
         },
         "past the coordinate range"},
        {"CmapRecordsPastTable", [](FONT& f) { f.put16(f.table("cmap") + 2, 0x8000); },
         "table 'cmap': 32768 encoding records do not fit"},
        {"NoUnicodeSubtable",
         [](FONT& f) {
             for (std::size_t r = 0; r < f.u16(f.table("cmap") + 2); ++r) f.put16(f.table("cmap") + 4 + 8 * r, 1);
         },
         "table 'cmap': no Unicode subtable"},
        {"SubtableOutsideCmap", [](FONT& f) { f.put32(f.table("cmap") + 4 + 8 * 4 + 4, 0x10000000); },
         "a Unicode subtable lies outside it"},
        {"UnreadFormat", [](FONT& f) { f.put16(f.unicodeSubtable(), 2); }, "subtable format 2 is not read"},
        {"GroupsPastSubtable", [](FONT& f) { f.put32(f.unicodeSubtable() + 12, 0x00FFFFFF); },
         "groups do not fit in their subtable"},
        {"GroupCodesPastUnicode", [](FONT& f) { f.put32(f.unicodeSubtable() + 16 + 4, 0x80000000); },
         "table 'cmap': group 0 holds codes past Unicode's last"},
        {"GroupGlyphPastFont", [](FONT& f) { f.put32(f.unicodeSubtable() + 16 + 8, 0xFFFF0000); },
         "maps a character to glyph"},
        {"SegmentsPastSubtable",
         [](FONT& f) {
             f.keepOnlySegmentMap();
             f.put16(f.unicodeSubtable() + 6, 0xFFFE);
         },
         "segments do not fit in the format 4 subtable"},
        {"SearchPastSegments",
         [](FONT& f) {
             f.keepOnlySegmentMap();
             f.put16(f.unicodeSubtable() + 12, 0xFFFE);
         },
         "format 4 search fields reach past"},
        {"SegmentGlyphPastFont",
         [](FONT& f) {
             f.keepOnlySegmentMap();
             const std::size_t map = f.unicodeSubtable();
             const std::size_t segments = f.u16(map + 6) / 2;
             f.put16(map + 16 + 4 * segments, 0x7FFF);  // the first segment's delta
         },
         "maps a character to glyph"},
        {"SegmentReadsPastSubtable",
         [](FONT& f) {
             f.keepOnlySegmentMap();
             const std::size_t map = f.unicodeSubtable();
             const std::size_t segments = f.u16(map + 6) / 2;
             f.put16(map + 16 + 6 * segments, 0xFFF0);  // the first segment's range offset
         },
         "format 4 segment 0 reads glyphs past its subtable"},
    };
    return all;
}

class TrueTypeDamageTest : public TEXTURE_TEST, public ::testing::WithParamInterface<DAMAGE> {};

TEST_P(TrueTypeDamageTest, IsRefusedNamingTheTable) {
    FONT font(test_support::readFile(kSans));
    ASSERT_FALSE(font.bytes().empty());
    GetParam().edit(font);
    std::string fault;
    EXPECT_FALSE(zeq::truetype_check::acceptFont(reinterpret_cast<const unsigned char*>(font.bytes().data()),
                                                 font.bytes().size(), fault));
    EXPECT_NE(std::string::npos, fault.find(GetParam().fault)) << fault;

    const std::string path = dir.write("damaged.ttf", font.bytes());
    test_support::LOG_CAPTURE log;
    std::vector<stbtt_aligned_quad*> quads;
    std::vector<zeq::VEC2> sizes;
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.loadTTF(path.c_str(), &quads, &sizes, kHeight, false));
    EXPECT_EQ(0u, texture.idTexture);
    EXPECT_TRUE(quads.empty());
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].text.find("[" + path + "] refused: " + fault)) << log.lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, TrueTypeDamageTest, ::testing::ValuesIn(damages()),
                         [](const auto& info) { return std::string(info.param.name); });

// The managers' ways to a font, the plain texture load of a ".ttf" name
// among them, all go through the check. Each loads a copy of its own, since
// the engine logs one error text once.
TEST_F(TEXTURE_TEST, EveryWayToAFontRefusesADamagedOne) {
    FONT font(test_support::readFile(kSans));
    font.put16(font.table("maxp") + 4, 0);
    const std::string viaAtlas = dir.write("atlas.ttf", font.bytes());
    const std::string viaMesh = dir.write("mesh.ttf", font.bytes());
    const std::string viaTexture = dir.write("texture.ttf", font.bytes());
    test_support::LOG_CAPTURE log;
    EXPECT_EQ(nullptr, zeq::TEXTURE_MANAGER::getInstance()->loadTTF(viaAtlas.c_str(), nullptr, nullptr, kHeight, false));
    EXPECT_EQ(nullptr, zeq::MESH_MANAGER::getInstance()->loadTrueTypeFont(viaMesh.c_str(), kHeight, 0, 0, false));
    EXPECT_EQ(nullptr, zeq::TEXTURE_MANAGER::getInstance()->load(viaTexture.c_str(), true));
    zeq::MESH_MANAGER::release();
    for (const std::string& path : {viaAtlas, viaMesh, viaTexture})
        EXPECT_EQ(1u, log.count("[" + path + "] refused: table 'maxp': the font has no glyphs")) << path;
}

// The reproducers that once crashed, aborted or hung stb_truetype: the
// copy in the test data, or else the shared folder beside the repository.
std::vector<std::string> hostileFonts() {
    const char* data = std::getenv("CORE_ZEQ_TEST_DATA");
    const std::filesystem::path root(data ? data : "tests/data");
    std::filesystem::path dir = root / "hostile-inputs";
    if (!std::filesystem::is_directory(dir)) dir = root / "../../../shared/hostile-inputs";
    std::vector<std::string> fonts;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error))
        if (entry.path().extension() == ".ttf") fonts.push_back(entry.path().string());
    return fonts;
}

TEST_F(TEXTURE_TEST, HostileFontsAreRefusedNamingATable) {
    const std::vector<std::string> fonts = hostileFonts();
    if (fonts.empty()) GTEST_SKIP() << "no hostile inputs in the test data nor beside the repository";
    for (const std::string& path : fonts) {
        test_support::LOG_CAPTURE log;
        zeq::TEXTURE texture;
        EXPECT_FALSE(texture.loadTTF(path.c_str(), nullptr, nullptr, kHeight, false)) << path;
        ASSERT_EQ(1u, log.lines().size()) << path;
        EXPECT_NE(std::string::npos, log.lines()[0].text.find("[" + path + "] refused: table ")) << log.lines()[0].text;
    }
}

// The engine logs an error text once per process: the font is copied into
// this test's own directory, so that its messages are new ones.
TEST_F(TEXTURE_TEST, LetterHeightsThatAreNoSizeAreRefused) {
    const std::string font = dir.write("sans.ttf", test_support::readFile(kSans));
    const float heights[] = {0.0f, -3.0f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float height : heights) {
        test_support::LOG_CAPTURE log;
        zeq::TEXTURE texture;
        EXPECT_FALSE(texture.loadTTF(font.c_str(), nullptr, nullptr, height, false)) << height;
        ASSERT_EQ(1u, log.lines().size()) << height;
        EXPECT_NE(std::string::npos, log.lines()[0].text.find("is not a positive size")) << log.lines()[0].text;
    }
}

// A letter height whose glyphs no texture holds is refused before any bake.
TEST_F(TEXTURE_TEST, LettersLargerThanAnyTextureAreRefused) {
    const std::string font = dir.write("sans.ttf", test_support::readFile(kSans));
    test_support::LOG_CAPTURE log;
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.loadTTF(font.c_str(), nullptr, nullptr, 1e6f, false));
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].text.find("table 'glyf': its letters at 1e+06 pixels need more"))
        << log.lines()[0].text;
}

// The atlas counts against the pixel budget as a decoded picture does: a
// budget one byte short of the atlas the font needs refuses it, one that
// holds it exactly bakes it.
TEST_F(TEXTURE_TEST, AtlasStaysWithinThePixelBudget) {
    constexpr std::uint64_t kSansAtlasBytes = 512 * 256 * 4;  // DejaVuSans at 32 pixels, RGBA
    const std::string font = dir.write("sans.ttf", test_support::readFile(kSans));
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    const std::uint64_t saved = manager->pixelBudgetBytes;
    zeq::TEXTURE fitting;
    manager->pixelBudgetBytes = kSansAtlasBytes;
    EXPECT_TRUE(fitting.loadTTF(font.c_str(), nullptr, nullptr, kHeight, false));
    EXPECT_EQ(512u, fitting.getWidth());
    EXPECT_EQ(256u, fitting.getHeight());

    test_support::LOG_CAPTURE log;
    zeq::TEXTURE refused;
    manager->pixelBudgetBytes = kSansAtlasBytes - 1;
    EXPECT_FALSE(refused.loadTTF(font.c_str(), nullptr, nullptr, kHeight, false));
    manager->pixelBudgetBytes = saved;
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].text.find("within the pixel budget holds its letters at 32 pixels"))
        << log.lines()[0].text;
}

std::vector<std::string> dejaVuFonts() {
    std::vector<std::string> fonts;
    for (const auto& entry : std::filesystem::directory_iterator(kDejaVuDir))
        if (entry.path().extension() == ".ttf") fonts.push_back(entry.path().string());
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

// stb's own atlas: the first doubling from 512 x 256 its bake fills.
struct STB_ATLAS {
    int width = 512;
    int height = 256;
    std::vector<unsigned char> coverage;
};

STB_ATLAS bakeWithStbAlone(const std::string& font, float letterHeight) {
    STB_ATLAS atlas;
    std::vector<stbtt_bakedchar> glyphs(zeq::TEXTURE::kGlyphCount);
    for (;;) {
        atlas.coverage.assign(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
        if (stbtt_BakeFontBitmap(reinterpret_cast<const unsigned char*>(font.data()), 0, letterHeight,
                                 atlas.coverage.data(), atlas.width, atlas.height, zeq::TEXTURE::kFirstGlyph,
                                 zeq::TEXTURE::kGlyphCount, glyphs.data()) >= 1)
            return atlas;
        (atlas.height < atlas.width ? atlas.height : atlas.width) *= 2;
    }
}

class DejaVuFontTest : public TEXTURE_TEST, public ::testing::WithParamInterface<std::string> {};

TEST_P(DejaVuFontTest, IsAcceptedAndBakesStbsOwnAtlas) {
    const std::string font = test_support::readFile(GetParam());
    std::string fault;
    ASSERT_TRUE(zeq::truetype_check::acceptFont(reinterpret_cast<const unsigned char*>(font.data()), font.size(), fault))
        << fault;
    test_support::LOG_CAPTURE log;
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.loadTTF(GetParam().c_str(), nullptr, nullptr, kHeight, false));
    EXPECT_TRUE(log.lines().empty());
    const STB_ATLAS expected = bakeWithStbAlone(font, kHeight);
    ASSERT_EQ(static_cast<unsigned>(expected.width), texture.getWidth());
    ASSERT_EQ(static_cast<unsigned>(expected.height), texture.getHeight());
    const std::vector<RGBA8> pixels = readTexture(texture.idTexture, expected.width, expected.height);
    ASSERT_EQ(expected.coverage.size(), pixels.size());
    std::size_t differing = 0;
    std::size_t inked = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char c = expected.coverage[i];
        differing += pixels[i].r != c || pixels[i].g != c || pixels[i].b != c || pixels[i].a != c;
        inked += c > 0;
    }
    EXPECT_EQ(0u, differing) << "texels unlike stb's own bake";
    EXPECT_GT(inked, 1000u) << "the atlas holds letters";
}

INSTANTIATE_TEST_SUITE_P(Installed, DejaVuFontTest, ::testing::ValuesIn(dejaVuFonts()), [](const auto& info) {
    return testName(std::filesystem::path(info.param).stem().string());
});

}  // namespace
