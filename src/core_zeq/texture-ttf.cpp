// TEXTURE::loadTTF: a glyph atlas baked with stb_truetype, grown by doubling
// one side at a time until every character fits. The font passes the
// TrueType check first, and its glyphs' bitmap boxes are measured so that no
// atlas is tried that stb would overflow or that could not hold them all.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/texture-io.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "core_zeq/truetype-check.h"

namespace zeq {

namespace {

constexpr int kStartWidth = 512;
constexpr int kStartHeight = 256;
constexpr unsigned kRgba = 4;
constexpr unsigned short kDepth8 = 8;
constexpr std::size_t kNameCapacity = 254;
constexpr std::size_t kExtensionLength = 4;  // ".ttf"
constexpr int kOpenGlFillRule = 1;
// stb places glyphs from (1, 1) and keeps one free pixel after each: a glyph
// gw wide needs an atlas of gw + 2 (narrower, stb asserts), gh high gh + 3.
constexpr int kAtlasWidthMargin = 2;
constexpr int kAtlasHeightMargin = 3;
// Scaled glyph coordinates past this cannot become the ints stb rounds them to.
constexpr double kMostPixelCoordinate = 1 << 30;

std::string pixels(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

void logRefusal(const char* name, const std::string& why) {
    log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "TrueType font [%s] refused: %s",
                                    name, why.c_str());
}

// What the atlas must hold: its widest and tallest glyph bitmaps, and the
// area all of them cover with stb's free pixel after each.
struct GLYPH_EXTENT {
    int widest = 0;
    int tallest = 0;
    std::uint64_t area = 0;

    bool fits(int w, int h) const {
        return w >= widest + kAtlasWidthMargin && h >= tallest + kAtlasHeightMargin &&
               area <= static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    }
};

// The bitmap boxes stb will bake, measured as stb measures them, once the
// scaled coordinates are known to fit an int. False (with `why`) for a
// letter height the font's coordinates cannot be scaled to.
bool measureGlyphs(const stbtt_fontinfo& info, float heightLetter, GLYPH_EXTENT* extent, std::string& why) {
    const float scale = stbtt_ScaleForPixelHeight(&info, heightLetter);
    for (int code = TEXTURE::kFirstGlyph; code < TEXTURE::kGlyphSlots; ++code) {
        const int glyph = stbtt_FindGlyphIndex(&info, code);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1)) continue;  // no outline: nothing baked
        const double farthest = std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)});
        if (!(farthest * scale < kMostPixelCoordinate)) {
            why = "table 'hhea': its line height scales letters of " + pixels(heightLetter) +
                  " pixels past any bitmap";
            return false;
        }
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        extent->widest = std::max(extent->widest, w);
        extent->tallest = std::max(extent->tallest, h);
        extent->area += static_cast<std::uint64_t>(w + 1) * static_cast<std::uint64_t>(h + 1);
    }
    return true;
}

// The atlas is a decoded picture like any other: its RGBA bytes stay within
// the host's pixel budget (the default one before there is a manager).
bool withinPixelBudget(int w, int h) {
    const TEXTURE_MANAGER* manager = TEXTURE_MANAGER::instanceTextureManager;
    const std::uint64_t budget = manager ? manager->pixelBudgetBytes : TEXTURE_MANAGER::kDefaultPixelBudgetBytes;
    return static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * kRgba <= budget;
}

// Sizes whose atlas could not hold the glyphs are skipped unbaked; the loop
// of its own has no end, so a letter height no atlas can hold stops at the
// GL limit or the pixel budget instead.
bool bakeAtlas(const unsigned char* font, float heightLetter, const GLYPH_EXTENT& extent,
               std::vector<unsigned char>& coverage, std::vector<stbtt_bakedchar>& glyphs, int* width, int* height) {
    const int maxSide = queryMaxTextureSize();
    int w = kStartWidth;
    int h = kStartHeight;
    for (; w <= maxSide && h <= maxSide && withinPixelBudget(w, h); h < w ? h *= 2 : w *= 2) {
        if (!extent.fits(w, h)) continue;
        coverage.assign(static_cast<std::size_t>(w) * h, 0);
        glyphs.assign(TEXTURE::kGlyphCount, stbtt_bakedchar());
        if (stbtt_BakeFontBitmap(font, 0, heightLetter, coverage.data(), w, h, TEXTURE::kFirstGlyph,
                                 TEXTURE::kGlyphCount, glyphs.data()) >= 1) {
            *width = w;
            *height = h;
            return true;
        }
    }
    return false;
}

// "font.ttf" at 32 gives "font-32.png"; names under five characters gain ".png".
std::string pngNameFor(const char* fileName, float heightLetter) {
    std::string name(fileName, strnlen(fileName, kNameCapacity));
    if (name.size() <= kExtensionLength) return name + ".png";
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), "-%2.0f.png", heightLetter);
    return name.substr(0, name.size() - kExtensionLength) + suffix;
}

}  // namespace

bool TEXTURE::loadTTF(const char* name, std::vector<stbtt_aligned_quad*>* quads, std::vector<VEC2>* sizes,
                      float heightLetter, bool saveAsPng) {
    if (name == nullptr) return false;
    useAlpha = true;
    if (!(std::isfinite(heightLetter) && heightLetter > 0.0f)) {
        logRefusal(name, "a letter height of " + pixels(heightLetter) + " is not a positive size");
        return false;
    }
    std::vector<unsigned char> font;
    if (!texture_io::readWholeFile(name, font)) return false;
    // stb_truetype trusts every table it reads: it sees only a checked font.
    std::string why;
    if (!truetype_check::acceptFont(font.data(), font.size(), why)) {
        logRefusal(name, why);
        return false;
    }
    stbtt_fontinfo info;
    GLYPH_EXTENT extent;
    if (!stbtt_InitFont(&info, font.data(), 0) || !measureGlyphs(info, heightLetter, &extent, why)) {
        logRefusal(name, why.empty() ? "table directory: stb_truetype finds no font in it" : why);
        return false;
    }
    const int maxSide = queryMaxTextureSize();
    if (!extent.fits(maxSide, maxSide)) {
        logRefusal(name, "table 'glyf': its letters at " + pixels(heightLetter) +
                             " pixels need more than the largest texture, " + std::to_string(maxSide) + " pixels a side");
        return false;
    }

    std::vector<unsigned char> coverage;
    std::vector<stbtt_bakedchar> glyphs;
    int w = 0;
    int h = 0;
    if (!bakeAtlas(font.data(), heightLetter, extent, coverage, glyphs, &w, &h)) {
        logRefusal(name, "table 'glyf': no atlas up to " + std::to_string(maxSide) +
                             " pixels a side and within the pixel budget holds its letters at " + pixels(heightLetter) +
                             " pixels");
        return false;
    }
    std::vector<unsigned char> atlas(coverage.size() * kRgba);
    for (std::size_t i = 0; i < coverage.size(); ++i) std::memset(&atlas[i * kRgba], coverage[i], kRgba);
    if (!loadFromData(atlas.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), kDepth8, kRgba, true))
        return false;

    if (saveAsPng) {
        // The source may name a directory outside the writable one ("../x.ttf"):
        // the atlas goes into the writable directory under its base name.
        const std::string pngName = util::getBaseName(pngNameFor(name, heightLetter).c_str());
        std::string error;
        if (texture_io::savePng(pngName.c_str(), atlas.data(), kRgba, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), error))
            fileName = pngName;
        else
            log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "%s", error.c_str());
    }

    if (quads && sizes) {
        quads->assign(kGlyphSlots, nullptr);
        sizes->assign(kGlyphSlots, VEC2());
        for (int i = kFirstGlyph; i < kGlyphSlots; ++i) {
            auto* quad = new stbtt_aligned_quad();
            float x = 0;
            float y = 0;
            stbtt_GetBakedQuad(glyphs.data(), w, h, i - kFirstGlyph, &x, &y, quad, kOpenGlFillRule);
            (*quads)[i] = quad;
            const stbtt_bakedchar& glyph = glyphs[i - kFirstGlyph];
            (*sizes)[i] = VEC2(static_cast<float>(glyph.x1 - glyph.x0), static_cast<float>(glyph.y1 - glyph.y0));
        }
    }
    return true;
}

}  // namespace zeq
