// One GL texture and the name it was loaded under. Sources: image files
// (PNG through lodepng, the engine's uberimg, every other format stb_image
// decodes but Radiance HDR, each checked first against the pixel budget
// and for bytes stb would misread), raw pixels of 8, 4 or 3 bits per
// channel, colour names ("#RRGGBB", "#AARRGGBB"), images compiled into the
// host, TrueType glyph atlases, and, when nothing here can decode a file,
// pixels or a ready texture from the Java host. Depends on GLES2, stb
// (image, truetype), lodepng, the image checks, the uber image reader, the
// file utilities, the Java bridge, and the draw batch, whose pending run is
// drawn before a texture it may sample is deleted.
#pragma once

#include <stb_truetype.h>

#include <string>
#include <vector>

#include "core_zeq/image-resource.h"
#include "core_zeq/math-library.h"

namespace zeq {

class TEXTURE {
public:
    // Characters baked into a glyph atlas: 30 to 254.
    static constexpr int kFirstGlyph = 30;
    static constexpr int kGlyphCount = 225;
    static constexpr int kGlyphSlots = kFirstGlyph + kGlyphCount;
    // Letter height of the atlas a plain load of a ".ttf" name bakes.
    static constexpr float kDefaultLetterHeight = 32.0f;

    unsigned int idTexture = 0;  // GL name; 0 = none
    bool useAlpha = false;
    std::string fileName;  // cache key or source name
    unsigned width = 0;
    unsigned height = 0;

    // Sampling of every texture created afterwards: repeat and nearest when
    // true, clamp with linear magnification when false.
    static bool no_filter;
    static void enableFilter(bool enable) { no_filter = !enable; }

    TEXTURE() = default;
    virtual ~TEXTURE();
    TEXTURE(const TEXTURE&) = delete;
    TEXTURE& operator=(const TEXTURE&) = delete;

    bool load(const char* path, bool hasAlpha);
    // Pixels of `depth` bits per channel (8, 4 or 3) and 3 or 4 channels.
    bool loadFromData(const unsigned char* pixels, unsigned width, unsigned height, unsigned short depth,
                      unsigned short channels, bool hasAlpha);
    bool loadSolidColor(const char* colour, bool hasAlpha);
    bool loadFromAndroid(const char* path, bool hasAlpha);
    bool loadFromResourceData(const IMAGE_RESOURCE* resource);
    // Bakes characters 30..254 at `heightLetter` pixels. When both vectors
    // are given they end with kGlyphSlots entries; quads[i] (owned by the
    // caller, new'ed) and sizes[i] describe character i, entries below 30
    // stay null / zero. With saveAsPng the atlas is also written as a PNG
    // into the writable directory.
    bool loadTTF(const char* fileName, std::vector<stbtt_aligned_quad*>* quads, std::vector<VEC2>* sizes,
                 float heightLetter, bool saveAsPng);

    void release();
    bool isLoaded() const { return !fileName.empty(); }
    unsigned getWidth() const { return width; }
    unsigned getHeight() const { return height; }
    const char* getFileNameTexture() const { return fileName.c_str(); }

private:
    bool loadUber(const char* path, bool hasAlpha);
    bool upload(const unsigned char* pixels, unsigned width, unsigned height, unsigned short channels,
                bool hasAlpha);
};

// GL_MAX_TEXTURE_SIZE of the current context.
int queryMaxTextureSize();
// The sampling parameters TEXTURE::no_filter chooses, on the bound 2D texture.
void applyTextureSampling();
// The sampling parameters of `noFilter`, on the bound 2D texture.
void applyTextureSampling(bool noFilter);

}  // namespace zeq
