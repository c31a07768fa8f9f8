// Glyph atlases baked from Debian's DejaVu fonts: the doubling growth, the
// quads and sizes handed back, the cache keys and the saved PNG's place.
#include <gtest/gtest.h>

#include <lodepng.h>
#include <stb_truetype.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core_zeq/texture-manager.h"
#include "gl/test-name.h"
#include "gl/texture-fixture.h"
#include "support/temp-dir.h"

namespace {

using test_support::RGBA8;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Whether stb alone fits characters 30..254 into an atlas of that size.
bool fits(const std::string& font, float height, int width, int atlasHeight) {
    std::vector<unsigned char> bitmap(static_cast<size_t>(width) * atlasHeight);
    // stb writes one record for each character, so this array must hold kGlyphCount of them, just
    // as the bitmap must hold width x atlasHeight bytes.
    std::vector<stbtt_bakedchar> glyphs(zeq::TEXTURE::kGlyphCount);
    // stb returns the first unused row when every character fitted, which is positive. It returns
    // minus the number that fitted when some did not, and 0 when none did, so only a result of 1
    // or more means success.
    return stbtt_BakeFontBitmap(reinterpret_cast<const unsigned char*>(font.data()), 0, height, bitmap.data(), width,
                                atlasHeight, zeq::TEXTURE::kFirstGlyph, zeq::TEXTURE::kGlyphCount,
                                glyphs.data()) >= 1;
}

// The size before (w, h) in 512x256, 512x512, 1024x512, ...
std::pair<int, int> previousSize(int width, int height) {
    return width == height ? std::make_pair(width / 2, height) : std::make_pair(width, height / 2);
}

// The parameter is a font path and a letter height in pixels.
class TextureTtfTest : public TEXTURE_TEST, public ::testing::WithParamInterface<std::pair<const char*, float>> {};

// The engine picks the atlas size by itself; the test then bakes the same characters with stb
// alone at that size, as a check that does not depend on the engine's own growth loop.
TEST_P(TextureTtfTest, AtlasIsTheFirstDoublingThatFits) {
    const auto [fontPath, height] = GetParam();
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.loadTTF(fontPath, nullptr, nullptr, height, false));
    const int w = static_cast<int>(texture.getWidth());
    const int h = static_cast<int>(texture.getHeight());
    EXPECT_TRUE(texture.useAlpha);
    // A power of two from 512x256, the width never behind the height.
    EXPECT_TRUE(w >= 512 && h >= 256 && (w & (w - 1)) == 0 && (h & (h - 1)) == 0 && (w == h || w == 2 * h))
        << w << "x" << h;
    const std::string font = test_support::readFile(fontPath);
    EXPECT_TRUE(fits(font, height, w, h));
    // 512 x 256 is where the growth starts, so an atlas still at that size has no earlier one to
    // compare with.
    if (w * h > 512 * 256) {
        const auto [pw, ph] = previousSize(w, h);
        EXPECT_FALSE(fits(font, height, pw, ph)) << "a smaller atlas would have done: " << pw << "x" << ph;
    }
    // Coverage in every channel: many texels are mostly covered.
    const std::vector<RGBA8> pixels = readTexture(texture.idTexture, w, h);
    size_t covered = 0;
    for (const RGBA8& p : pixels) {
        ASSERT_TRUE(p.r == p.g && p.g == p.b && p.b == p.a);
        covered += p.a > 128;
    }
    // A blank atlas would pass the equality check above, since its channels are all equal too.
    // This count makes sure that glyphs were drawn.
    EXPECT_GT(covered, 50u);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextureTtfTest,
                         ::testing::Values(std::make_pair(kSans, 8.0f), std::make_pair(kSans, 32.0f),
                                           std::make_pair(kSans, 64.0f), std::make_pair(kMono, 32.0f),
                                           std::make_pair(kMono, 96.0f)),
                         [](const auto& info) {
                             // Builds the suffix from the font's file name without its extension
                             // and the height as a whole number, because googletest allows no dots
                             // in a parameter name. Font and height together keep the names
                             // unique.
                             const std::string font = std::filesystem::path(info.param.first).stem().string();
                             return testName(font) + "_" + std::to_string(static_cast<int>(info.param.second));
                         });

// Both vectors are indexed by character code and not by glyph number, so quads['A'] works
// directly. Characters 30 to 254 are baked, which gives 255 entries with the first 30 quads null.
TEST_F(TEXTURE_TEST, QuadsAndSizesDescribeEveryBakedCharacter) {
    std::vector<stbtt_aligned_quad*> quads;
    std::vector<zeq::VEC2> sizes;
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.loadTTF(kSans, &quads, &sizes, 32, false));
    ASSERT_EQ(255u, quads.size());
    ASSERT_EQ(255u, sizes.size());
    for (int i = 0; i < zeq::TEXTURE::kFirstGlyph; ++i) EXPECT_EQ(nullptr, quads[i]);
    const stbtt_aligned_quad* a = quads['A'];
    ASSERT_NE(nullptr, a);
    // 'A' stands on the baseline: y grows downwards, so its top is above 0.
    EXPECT_LT(a->x0, a->x1);
    EXPECT_LT(a->y0, 0.0f);
    // The bottom edge may miss the baseline slightly, because the glyph's box is widened to whole
    // pixels.
    EXPECT_NEAR(0.0f, a->y1, 2.0f);
    EXPECT_LT(a->s0, a->s1);
    EXPECT_LT(a->t0, a->t1);
    EXPECT_TRUE(a->s1 <= 1.0f && a->t1 <= 1.0f);
    // The box in atlas pixels is the quad's extent in texture space.
    EXPECT_NEAR(sizes['A'].x, (a->s1 - a->s0) * texture.getWidth(), 0.01f);
    EXPECT_NEAR(sizes['A'].y, (a->t1 - a->t0) * texture.getHeight(), 0.01f);
    EXPECT_GT(sizes['A'].y, 18.0f) << "a capital at 32 pixels is over half the height";
    EXPECT_LE(sizes['A'].y, 32.0f);
    EXPECT_EQ(0.0f, sizes[' '].x) << "a space has no ink";
    // loadTTF allocates the quads and the caller owns them. Deleting the null entries below the
    // first glyph does nothing.
    for (stbtt_aligned_quad* quad : quads) delete quad;
}

// The key is made of the font's base name, the height and an ending that depends on the save flag.
// The same font and height can therefore be cached twice, once as .ttf and once as .png.
TEST_F(TEXTURE_TEST, ManagerKeysAndSavedAtlasInTheWritableDirectory) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    zeq::TEXTURE* plain = manager->loadTTF(kSans, nullptr, nullptr, 32, false);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ("DejaVuSans-32.ttf", plain->fileName);
    EXPECT_FALSE(std::filesystem::exists(dir.file("DejaVuSans-32.png")));

    zeq::TEXTURE* saved = manager->loadTTF(kSans, nullptr, nullptr, 32, true);
    ASSERT_NE(nullptr, saved);
    EXPECT_NE(plain, saved);
    EXPECT_EQ("DejaVuSans-32.png", saved->fileName);
    unsigned char* png = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_EQ(0u, lodepng_decode32_file(&png, &width, &height, dir.file("DejaVuSans-32.png").c_str()));
    EXPECT_EQ(saved->width, width);
    EXPECT_EQ(saved->height, height);
    // The buffer comes from lodepng's malloc, hence free.
    std::free(png);

    std::vector<stbtt_aligned_quad*> quads;
    std::vector<zeq::VEC2> sizes;
    // The directory is not part of the key, so this is a hit on the saved atlas. A caller that
    // needs quads and sizes has to ask for them on the first load.
    EXPECT_EQ(saved, manager->loadTTF("elsewhere/DejaVuSans.ttf", &quads, &sizes, 32, true));
    EXPECT_TRUE(quads.empty()) << "a cached atlas fills nothing";

    zeq::TEXTURE* small = manager->loadTTF(kMono, nullptr, nullptr, 8, false);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ("DejaVuSansMono- 8.ttf", small->fileName) << "two characters wide";
}

TEST_F(TEXTURE_TEST, AtlasOfAFontNamedOutsideIsWrittenInsideUnderItsBaseName) {
    test_support::TEMP_DIR source;
    // The directory must exist, or the file system could not resolve "sub/../x.ttf" in the load
    // below.
    std::filesystem::create_directories(source.file("sub"));
    std::filesystem::copy_file(kMono, source.file("x.ttf"));
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.loadTTF(source.file("sub/../x.ttf").c_str(), nullptr, nullptr, 32, true));
    EXPECT_EQ("x-32.png", texture.fileName);
    // Only the base name and the height are used for the PNG, which goes to the fixture's writable
    // directory. Neither the font's own directory nor the ".." in its path has a say in it.
    EXPECT_TRUE(std::filesystem::exists(dir.file("x-32.png")));
    EXPECT_FALSE(std::filesystem::exists(source.file("x-32.png")));
}

TEST_F(TEXTURE_TEST, BrokenFontsFail) {
    const std::string font = test_support::readFile(kSans);
    // From nothing at all to a plausible start: an empty file, four letters, 64 zero bytes, and
    // "true", a tag stb_truetype accepts as a font, followed by 100 bytes that form no usable
    // tables.
    const std::string cases[] = {"", "tiny", std::string(64, '\0'), "true" + std::string(100, '\x01')};
    for (const std::string& bytes : cases) {
        // The same file is overwritten for each case. That works because TEXTURE::loadTTF is
        // called on a new object each time, without the manager's cache in between.
        const std::string path = dir.write("broken.ttf", bytes);
        zeq::TEXTURE texture;
        EXPECT_FALSE(texture.loadTTF(path.c_str(), nullptr, nullptr, 32, false)) << bytes.size() << " bytes";
    }
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.loadTTF(kSans, nullptr, nullptr, 0, false)) << "no letter height";
    EXPECT_FALSE(texture.loadTTF(kSans, nullptr, nullptr, -3, false));
    // Shows that the font file could be read, so the two refusals above come from the height.
    EXPECT_FALSE(font.empty());
}

}  // namespace
