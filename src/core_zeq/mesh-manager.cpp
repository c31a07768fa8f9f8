// MESH_MANAGER: the asset cache, the procedural shape assets built from the
// shape drawables' arrays, and font assets with one quad frame per glyph of
// a TrueType atlas. Nothing here logs: asset files report their own
// failures, and a procedural or font build that cannot be made is simply
// null for its caller to judge.
#include "core_zeq/mesh-manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/file-util.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/shader-var-type.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "core_zeq/type-animation.h"

namespace zeq {

MESH_MANAGER* MESH_MANAGER::instanceMeshManager = nullptr;

namespace {

// The caller's float arrays are handed to BUFFER_GL as vectors.
constexpr unsigned kFloatsPerVertex = 3;
static_assert(sizeof(VEC3) == kFloatsPerVertex * sizeof(float), "VEC3 must lie as three floats");
static_assert(sizeof(VEC2) == 2 * sizeof(float), "VEC2 must lie as two floats");

const VEC3* asVec3(const float* values) { return reinterpret_cast<const VEC3*>(values); }
const VEC2* asVec2(const float* values) { return reinterpret_cast<const VEC2*>(values); }

// ------------------------------------------------------------ shape assets

// One frame with a fresh BUFFER_GL and one subset whose starts are 0.
BUFFER_MESH& makeSingleFrame(MESH_ZEQ& mesh, unsigned vertexCount, unsigned indexCount) {
    mesh.buffer = std::make_unique<BUFFER_MESH[]>(1);
    mesh.totalFrame = 1;
    BUFFER_MESH& frame = mesh.buffer[0];
    frame.bufferGL = std::make_unique<BUFFER_GL>();
    frame.subset = std::make_unique<util::SUBSET[]>(1);
    frame.totalSubset = 1;
    frame.subset[0].vertexCount = static_cast<std::int32_t>(vertexCount);
    frame.subset[0].indexCount = static_cast<std::int32_t>(indexCount);
    return frame;
}

bool modeAccepted(const util::INFO_DRAW_MODE* mode) {
    std::string unused;
    return mode == nullptr || util::is_any_mode_valid(*mode, unused);
}

// A subset record holds its index count as an int32, and a non-zero count
// needs an array behind it.
bool indexArrayUsable(const unsigned short* index, unsigned sizeIndex) {
    return sizeIndex <= static_cast<unsigned>(std::numeric_limits<std::int32_t>::max()) &&
           (index != nullptr || sizeIndex == 0);
}

void becomeShape(MESH_ZEQ& mesh, const util::INFO_DRAW_MODE* mode) {
    mesh.typeMesh = util::TYPE_MESH_SHAPE;
    mesh.vecA = VEC3();
    mesh.vecB = VEC3();
    // A rebuilt dynamic asset must not keep the mode of its previous build:
    // its new buffer draws with the default.
    mesh.infoDrawMode = mode ? *mode : util::INFO_DRAW_MODE();
}

// ------------------------------------------------------------- font assets

// Character whose box height every other glyph is centred on ('M').
constexpr unsigned kReferenceGlyph = 77;
constexpr unsigned kQuadVertices = 4;
constexpr unsigned short kQuadIndices[] = {0, 1, 2, 2, 1, 3};
constexpr int kQuadIndexCount = 6;
constexpr const char* kFontAnimationName = "font-1";
constexpr const char* kFontPixelShader = "font.ps";
constexpr float kFontEffectSeconds = 1.0f;
// The colour the font stage starts from and stays at.
constexpr float kFontColour[util::kFloatsPerShaderVar] = {1.0f, 1.0f, 0.0f, 0.0f};
// Room for "%0.2f|%d|%d#" with any float and two shorts.
constexpr std::size_t kFontKeyCapacity = 96;

// The quads TEXTURE_MANAGER::loadTTF hands over belong to its caller.
struct GLYPHS {
    std::vector<stbtt_aligned_quad*> quads;
    std::vector<VEC2> sizes;

    GLYPHS() = default;
    GLYPHS(const GLYPHS&) = delete;
    GLYPHS& operator=(const GLYPHS&) = delete;
    ~GLYPHS() {
        for (stbtt_aligned_quad* quad : quads) delete quad;
    }
};

// A cached atlas comes back without glyph quads: they are only produced by
// a bake. Baking the same font at the same height again gives the same
// layout, so a scratch bake supplies the quads for the cached atlas; a
// scratch atlas of another size would not match it and fails the font.
bool bakeQuadsOfCachedAtlas(const char* fileName, float heightLetter, const TEXTURE& atlas, GLYPHS& glyphs) {
    TEXTURE scratch;
    return scratch.loadTTF(fileName, &glyphs.quads, &glyphs.sizes, heightLetter, false) &&
           scratch.getWidth() == atlas.getWidth() && scratch.getHeight() == atlas.getHeight();
}

// A float turned into an integer field, truncated, clamped to what the field holds.
template <typename INTEGER>
INTEGER truncateTo(float value) {
    const float low = static_cast<float>(std::numeric_limits<INTEGER>::min());
    const float high = static_cast<float>(std::numeric_limits<INTEGER>::max());
    if (!(value > low)) return std::numeric_limits<INTEGER>::min();
    if (!(value < high)) return std::numeric_limits<INTEGER>::max();
    return static_cast<INTEGER>(value);
}

// How far a glyph's quad moves down from the line's middle. By default its
// box is centred on the height of 'M'; glyphs that do not stand on the
// baseline are placed by hand: quotes and superscripts rise as far as
// centring would lower them, operators and dashes sit on the middle, the
// semicolon and letters with descenders drop by part of their own height.
float verticalShift(unsigned code, float referenceHeight, float height) {
    const float centred = (referenceHeight - height) * 0.5f;
    switch (code) {
        case 22: case 34: case 39: case 170: case 176: case 178: case 179: case 185: case 186:
            return -centred;
        case 42: case 43: case 45: case 58: case 60: case 61: case 62: case 124: case 126: case 171: case 187:
            return 0.0f;
        case 59:
            return height * 0.5f;
        case 103: case 112: case 113: case 121: case 231:
            return height * 0.27f;
        case 162:
            return height * 0.1f;
        case 172:
            return centred * -0.75f;
        case 199:
            return height * 0.13f;
        default:
            return centred;
    }
}

// One glyph as a quad of width w and height h moved down by `shift`,
// textured from its place in the atlas.
bool loadGlyphFrame(BUFFER_MESH& frame, const stbtt_aligned_quad& quad, float w, float h, float shift,
                    TEXTURE& atlas) {
    const VEC3 positions[kQuadVertices] = {VEC3(-w / 2, -h / 2 - shift, 0), VEC3(-w / 2, h / 2 - shift, 0),
                                           VEC3(w / 2, -h / 2 - shift, 0), VEC3(w / 2, h / 2 - shift, 0)};
    const VEC3 normals[kQuadVertices] = {VEC3(0, 0, 1), VEC3(0, 0, 1), VEC3(0, 0, 1), VEC3(0, 0, 1)};
    const VEC2 uv[kQuadVertices] = {VEC2(quad.s0, quad.t1), VEC2(quad.s0, quad.t0), VEC2(quad.s1, quad.t1),
                                    VEC2(quad.s1, quad.t0)};
    frame.bufferGL = std::make_unique<BUFFER_GL>();
    frame.subset = std::make_unique<util::SUBSET[]>(1);
    frame.totalSubset = 1;
    frame.subset[0].indexCount = kQuadIndexCount;
    frame.subset[0].texture = &atlas;
    const int start = 0;
    if (!frame.bufferGL->loadBuffer(positions, normals, uv, kQuadVertices, kQuadIndices, 1, &start,
                                    &kQuadIndexCount, nullptr))
        return false;
    frame.bufferGL->idTexture0[0] = atlas.idTexture;
    frame.bufferGL->useAlpha[0] = atlas.useAlpha;
    return true;
}

// One frame and one letter per baked glyph, in character order.
bool buildGlyphFrames(MESH_ZEQ& mesh, INFO_BOUND_FONT& font, const GLYPHS& glyphs, TEXTURE& atlas) {
    const float reference = glyphs.sizes.size() > kReferenceGlyph ? glyphs.sizes[kReferenceGlyph].y : 0.0f;
    const std::size_t end = std::min({glyphs.quads.size(), glyphs.sizes.size(), std::size_t{util::kFontLetterSlots}});
    unsigned frameIndex = 0;
    for (unsigned code = TEXTURE::kFirstGlyph; code < end; ++code) {
        const stbtt_aligned_quad* quad = glyphs.quads[code];
        if (quad == nullptr) continue;
        const float w = glyphs.sizes[code].x;
        const float h = glyphs.sizes[code].y;
        if (!loadGlyphFrame(mesh.buffer[frameIndex], *quad, w, h, verticalShift(code, reference, h), atlas))
            return false;
        auto letter = std::make_unique<util::DETAIL_LETTER>();
        letter->letter = static_cast<std::uint8_t>(code);
        letter->indexFrame = static_cast<std::uint8_t>(frameIndex);
        letter->widthLetter = truncateTo<std::int16_t>(w);
        letter->heightLetter = truncateTo<std::int16_t>(h);
        font.letter[code].detail = std::move(letter);
        ++frameIndex;
    }
    return true;
}

// The animation every font asset plays: its one pixel stage colours the
// glyphs with a constant that text drawables change.
void addFontAnimation(util::INFO_ANIMATION& animations) {
    auto animation = std::make_unique<util::INFO_ANIMATION::INFO_HEADER_ANIM>();
    util::HEADER_ANIMATION& header = animation->headerAnimation;
    std::strncpy(header.nameAnimation, kFontAnimationName, sizeof(header.nameAnimation) - 1);
    header.typeAnimation = TYPE_ANIMATION_FORWARD;
    header.hasShaderEffect = 1;

    const auto nameSize = static_cast<std::int16_t>(std::strlen(kFontPixelShader) + 1);
    auto pixel = std::make_unique<util::INFO_SHADER_DATA>(util::kLenDataPerShaderVar, nameSize, 0);
    std::memcpy(pixel->fileNameShader.get(), kFontPixelShader, static_cast<std::size_t>(nameSize));
    pixel->typeAnimation = TYPE_ANIMATION_PING_PONG_LOOP;
    pixel->timeAnimation = kFontEffectSeconds;
    pixel->typeVars[0] = TYPE_VAR_RGB;
    std::copy(std::begin(kFontColour), std::end(kFontColour), pixel->minVars.get());
    std::copy(std::begin(kFontColour), std::end(kFontColour), pixel->maxVars.get());

    animation->infoFx = std::make_unique<util::INFO_FX>();
    animation->infoFx->shaderPixel = std::move(pixel);
    animation->infoFx->blendOperation = 0;
    animations.lsHeaderAnim.push_back(std::move(animation));
}

std::string fontKey(const char* fileName, float heightLetter, short spaceXCharacter, short spaceYCharacter) {
    char prefix[kFontKeyCapacity];
    std::snprintf(prefix, sizeof(prefix), "%0.2f|%d|%d#", static_cast<double>(heightLetter), spaceXCharacter,
                  spaceYCharacter);
    return prefix + std::string(util::getBaseName(fileName));
}

std::string afterLastSlash(const char* fileName) {
    const char* slash = std::strrchr(fileName, '/');
    return slash ? slash + 1 : fileName;
}

// The cache takes ownership of a finished asset.
MESH_ZEQ* store(std::unordered_map<std::string, MESH_ZEQ*>& cache, const std::string& key,
                std::unique_ptr<MESH_ZEQ> mesh) {
    MESH_ZEQ*& slot = cache[key];
    slot = mesh.release();
    return slot;
}

}  // namespace

// ------------------------------------------------------------------ cache

MESH_MANAGER::MESH_MANAGER() { lsMesh.max_load_factor(1.0f); }

MESH_MANAGER::~MESH_MANAGER() {
    for (auto& entry : lsMesh) {
        if (entry.second == nullptr) continue;
        entry.second->release();
        delete entry.second;
    }
    for (MESH_ZEQ* mesh : lsMeshFakeRelease) delete mesh;
    lsMesh.clear();
    lsMeshFakeRelease.clear();
}

MESH_MANAGER* MESH_MANAGER::getInstance() {
    if (instanceMeshManager == nullptr) instanceMeshManager = new MESH_MANAGER();
    return instanceMeshManager;
}

void MESH_MANAGER::release() {
    delete instanceMeshManager;
    instanceMeshManager = nullptr;
}

MESH_ZEQ* MESH_MANAGER::getIfExists(const char* fileName) {
    const auto found = lsMesh.find(util::getBaseName(fileName));
    return found == lsMesh.end() ? nullptr : found->second;
}

MESH_ZEQ* MESH_MANAGER::load(const char* fileName) {
    const std::string key = util::getBaseName(fileName);
    if (MESH_ZEQ* cached = getIfExists(key.c_str())) return cached;
    auto mesh = std::make_unique<MESH_ZEQ>();
    if (!mesh->load(fileName)) return nullptr;
    return store(lsMesh, key, std::move(mesh));
}

void MESH_MANAGER::fakeRelease(const char* fileName) {
    const auto found = lsMesh.find(util::getBaseName(fileName));
    if (found == lsMesh.end() || found->second == nullptr) return;
    lsMeshFakeRelease.push_back(found->second);
    lsMesh.erase(found);
}

const char* MESH_MANAGER::typeClassName(util::TYPE_MESH type) { return util::typeMeshName(type); }

// ------------------------------------------------------------ shape assets

MESH_ZEQ* MESH_MANAGER::load(const char* name, float* vertex, float* normal, float* uv, unsigned sizeVertexArray,
                             const util::INFO_DRAW_MODE* mode) {
    const std::string key = util::getBaseName(name);
    if (MESH_ZEQ* cached = getIfExists(key.c_str())) return cached;
    if (vertex == nullptr || !modeAccepted(mode)) return nullptr;
    auto mesh = std::make_unique<MESH_ZEQ>();
    const unsigned vertexCount = sizeVertexArray / kFloatsPerVertex;
    BUFFER_MESH& frame = makeSingleFrame(*mesh, vertexCount, 0);
    const int start = 0;
    if (!frame.bufferGL->loadBuffer(asVec3(vertex), asVec3(normal), asVec2(uv), vertexCount, 1, &start,
                                    &frame.subset[0].vertexCount, mode))
        return nullptr;
    becomeShape(*mesh, mode);
    return store(lsMesh, key, std::move(mesh));
}

MESH_ZEQ* MESH_MANAGER::loadIndex(const char* name, float* vertex, float* normal, float* uv, unsigned sizeVertexArray,
                                  unsigned short* index, unsigned sizeIndex, const util::INFO_DRAW_MODE* mode) {
    const std::string key = util::getBaseName(name);
    if (MESH_ZEQ* cached = getIfExists(key.c_str())) return cached;
    if (vertex == nullptr || !indexArrayUsable(index, sizeIndex) || !modeAccepted(mode)) return nullptr;
    auto mesh = std::make_unique<MESH_ZEQ>();
    const unsigned vertexCount = sizeVertexArray / kFloatsPerVertex;
    BUFFER_MESH& frame = makeSingleFrame(*mesh, vertexCount, sizeIndex);
    const int start = 0;
    if (!frame.bufferGL->loadBuffer(asVec3(vertex), asVec3(normal), asVec2(uv), vertexCount, index, 1, &start,
                                    &frame.subset[0].indexCount, mode))
        return nullptr;
    becomeShape(*mesh, mode);
    return store(lsMesh, key, std::move(mesh));
}

MESH_ZEQ* MESH_MANAGER::loadDynamicIndex(const char* name, unsigned sizeVertexArray, unsigned short* index,
                                         unsigned sizeIndex, const util::INFO_DRAW_MODE* mode,
                                         const util::DYNAMIC_SHAPE& shape) {
    const std::string key = util::getBaseName(name);
    MESH_ZEQ* mesh = getIfExists(key.c_str());
    std::unique_ptr<MESH_ZEQ> fresh;  // owns the asset until it is cached
    if (mesh == nullptr) {
        fresh = std::make_unique<MESH_ZEQ>();
        mesh = fresh.get();
    } else {
        mesh->release();
    }

    const unsigned vertexCount = sizeVertexArray / kFloatsPerVertex;
    // BUFFER_GL never sees the vertices of a dynamic frame, so it cannot
    // check the indices: one past the caller's arrays would be read at
    // every draw.
    const bool accepted = modeAccepted(mode) && indexArrayUsable(index, sizeIndex) &&
                          std::all_of(index, index + sizeIndex, [&](unsigned short i) { return i < vertexCount; });
    bool built = false;
    if (accepted) {
        BUFFER_MESH& frame = makeSingleFrame(*mesh, vertexCount, sizeIndex);
        const int start = 0;
        built = frame.bufferGL->loadBufferDynamic(index, 1, &start, &frame.subset[0].indexCount, mode);
    }
    if (!built) {
        // A cached asset may be held by drawables that asked for it before:
        // it leaves the cache empty but stays alive, like a fake release.
        if (!fresh) {
            mesh->release();
            lsMesh.erase(key);
            lsMeshFakeRelease.push_back(mesh);
        }
        return nullptr;
    }
    becomeShape(*mesh, mode);
    mesh->extraInfo = std::make_unique<util::DYNAMIC_SHAPE>(shape);
    mesh->fileName = key;
    return fresh ? store(lsMesh, key, std::move(fresh)) : mesh;
}

// ------------------------------------------------------------- font assets

MESH_ZEQ* MESH_MANAGER::loadTrueTypeFont(const char* fileName, float heightLetter, short spaceXCharacter,
                                         short spaceYCharacter, bool saveTextureAsPng) {
    if (fileName == nullptr) return nullptr;
    const std::string key = fontKey(fileName, heightLetter, spaceXCharacter, spaceYCharacter);
    if (MESH_ZEQ* cached = getIfExists(key.c_str())) return cached;

    auto mesh = std::make_unique<MESH_ZEQ>();
    GLYPHS glyphs;
    TEXTURE* atlas =
        TEXTURE_MANAGER::getInstance()->loadTTF(fileName, &glyphs.quads, &glyphs.sizes, heightLetter, saveTextureAsPng);
    if (atlas == nullptr) return nullptr;
    if (glyphs.quads.empty() && !bakeQuadsOfCachedAtlas(fileName, heightLetter, *atlas, glyphs)) return nullptr;
    if (glyphs.quads.size() < TEXTURE::kFirstGlyph) return nullptr;

    mesh->totalFrame = static_cast<int>(glyphs.quads.size() - TEXTURE::kFirstGlyph);
    mesh->buffer = std::make_unique<BUFFER_MESH[]>(static_cast<std::size_t>(mesh->totalFrame));
    auto font = std::make_unique<INFO_BOUND_FONT>();
    font->spaceXCharacter = spaceXCharacter;
    font->spaceYCharacter = spaceYCharacter;
    font->heightLetter = truncateTo<std::uint16_t>(heightLetter);
    font->fontName = afterLastSlash(fileName);
    if (!buildGlyphFrames(*mesh, *font, glyphs, *atlas)) return nullptr;
    mesh->extraInfo = std::move(font);

    mesh->vecA = VEC3();
    mesh->vecB = VEC3();
    mesh->typeMesh = util::TYPE_MESH_FONT;
    mesh->hasNormal = 1;
    mesh->uvMode = util::kUvModePerFrame;
    addFontAnimation(mesh->infoAnimation);
    mesh->fileName = key;
    return store(lsMesh, key, std::move(mesh));
}

}  // namespace zeq
