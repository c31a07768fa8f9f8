// TEXTURE::loadTTF: a glyph atlas baked with stb_truetype, grown by doubling
// one side at a time until every character fits.
#include <cstdio>
#include <cstring>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/texture-io.h"
#include "core_zeq/texture.h"

namespace zeq {

namespace {

constexpr int kStartWidth = 512;
constexpr int kStartHeight = 256;
constexpr unsigned kRgba = 4;
constexpr unsigned short kDepth8 = 8;
constexpr std::size_t kNameCapacity = 254;
constexpr std::size_t kExtensionLength = 4;  // ".ttf"
constexpr int kOpenGlFillRule = 1;

// The baking loop of its own has no end: a letter height no atlas can hold
// stops at the GL limit instead.
bool bakeAtlas(const unsigned char* font, float heightLetter, std::vector<unsigned char>& coverage,
               std::vector<stbtt_bakedchar>& glyphs, int* width, int* height) {
    const int maxSide = queryMaxTextureSize();
    int w = kStartWidth;
    int h = kStartHeight;
    while (w <= maxSide && h <= maxSide) {
        coverage.assign(static_cast<std::size_t>(w) * h, 0);
        glyphs.assign(TEXTURE::kGlyphCount, stbtt_bakedchar());
        if (stbtt_BakeFontBitmap(font, 0, heightLetter, coverage.data(), w, h, TEXTURE::kFirstGlyph,
                                 TEXTURE::kGlyphCount, glyphs.data()) >= 1) {
            *width = w;
            *height = h;
            return true;
        }
        if (h < w)
            h *= 2;
        else
            w *= 2;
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
    std::vector<unsigned char> font;
    if (!texture_io::readWholeFile(name, font)) return false;
    // stb_truetype trusts the tables it reads; a file it cannot even find a
    // font in is refused before baking.
    if (stbtt_GetFontOffsetForIndex(font.data(), 0) < 0 || !(heightLetter > 0.0f)) return false;
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), 0)) return false;

    std::vector<unsigned char> coverage;
    std::vector<stbtt_bakedchar> glyphs;
    int w = 0;
    int h = 0;
    if (!bakeAtlas(font.data(), heightLetter, coverage, glyphs, &w, &h)) return false;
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
