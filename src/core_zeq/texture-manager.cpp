/*
 * Keeps textures in a map under a string key, in most loaders the base name of the file, and hands
 * out plain pointers to them. A loader reduces its name to the key, returns the cached texture on
 * a hit, and otherwise builds a new one and gives it to store(), which takes ownership and notes
 * the sampling used. Those notes live in the manager, while samplingBeforeStop is static and
 * outlives it. To carry sampling over a restart, keepSamplingForRestore() must therefore run
 * before release(), and the textures must be stored again before forgetSamplingForRestore().
 */
#include "core_zeq/texture-manager.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core_zeq/file-util.h"
#include "core_zeq/texture-io.h"
#include "core_zeq/texture-render-target.h"

namespace zeq {

TEXTURE_MANAGER* TEXTURE_MANAGER::instanceTextureManager = nullptr;
std::unordered_map<std::string, bool> TEXTURE_MANAGER::samplingBeforeStop;

namespace {

constexpr unsigned short kRgba = 4;

bool isColourName(const char* name) { return name[0] == '#'; }

std::string baseName(const char* name) {
    const char* base = util::getBaseName(name);
    return base ? base : "";
}

// Files are looked up on the search paths by base name; colour names are not files.
std::string resolved(const std::string& key) {
    if (isColourName(key.c_str())) return key;
    const char* full = util::getFullPath(key.c_str(), nullptr);
    return full ? full : key;
}

// "arial.ttf" at 30 gives "arial-30.ttf" (or "-30.png" when saved as PNG).
std::string ttfKey(const std::string& base, float heightLetter, bool saveAsPng) {
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos) return base;
    char suffix[32];
    // The height is rounded to a whole number and padded with a space to two places: 30.4 gives
    // "-30" and 5 gives "- 5".
    std::snprintf(suffix, sizeof(suffix), saveAsPng ? "-%2.0f.png" : "-%2.0f.ttf", heightLetter);
    return base.substr(0, dot) + suffix;
}

}  // namespace

TEXTURE_MANAGER::TEXTURE_MANAGER() : maxTextureSize(queryMaxTextureSize()) {}

TEXTURE_MANAGER* TEXTURE_MANAGER::getInstance() {
    if (instanceTextureManager == nullptr) instanceTextureManager = new TEXTURE_MANAGER();
    return instanceTextureManager;
}

void TEXTURE_MANAGER::release() {
    delete instanceTextureManager;
    // Cleared so that the next getInstance() builds a new manager with an empty cache. Texture
    // pointers handed out earlier must not be used after this.
    instanceTextureManager = nullptr;
}

void TEXTURE_MANAGER::keepSamplingForRestore() {
    // A stop during a restore keeps what the first stop noted for the
    // textures not made again yet.
    if (instanceTextureManager == nullptr) return;
    for (const auto& [key, noFilter] : instanceTextureManager->samplingOf) samplingBeforeStop[key] = noFilter;
}

// From here on store() notes the current TEXTURE::no_filter for new textures again.
void TEXTURE_MANAGER::forgetSamplingForRestore() { samplingBeforeStop.clear(); }

TEXTURE* TEXTURE_MANAGER::cached(const std::string& key) const {
    auto found = lsTexture.find(key);
    return found == lsTexture.end() ? nullptr : found->second.get();
}

TEXTURE* TEXTURE_MANAGER::store(const std::string& key, std::unique_ptr<TEXTURE> texture) {
    TEXTURE* kept = texture.get();
    if (kept != nullptr) {
        // Starts from the current global setting and touches GL only when the note from before the
        // stop differs. With the global false and a note of true, the texture is given the noted
        // sampling and recorded as true.
        bool noFilter = TEXTURE::no_filter;
        const auto before = samplingBeforeStop.find(key);
        if (before != samplingBeforeStop.end() && before->second != noFilter && kept->idTexture != 0) {
            noFilter = before->second;
            GLint bound = 0;
            // applyTextureSampling() is given no texture, so the right one has to be bound first.
            // The caller's binding is read here and put back afterwards.
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glBindTexture(GL_TEXTURE_2D, kept->idTexture);
            applyTextureSampling(noFilter);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        }
        samplingOf[key] = noFilter;
    }
    // Storing under a key in use destroys the texture held there, and pointers to it go stale. The
    // loaders in this file ask cached() first, so they do not replace an entry.
    lsTexture[key] = std::move(texture);
    return kept;
}

bool TEXTURE_MANAGER::fitsGl(unsigned width, unsigned height) const {
    // The first test refuses any size while the limit is not positive, and keeps a negative limit
    // from turning into a huge unsigned one. Zero sides pass here.
    return maxTextureSize > 0 && width <= static_cast<unsigned>(maxTextureSize) &&
           height <= static_cast<unsigned>(maxTextureSize);
}

TEXTURE* TEXTURE_MANAGER::load(const char* fileName, bool hasAlpha) {
    if (fileName == nullptr) return nullptr;
    const std::string key = baseName(fileName);
    if (key.empty()) return nullptr;
    // A hit ignores hasAlpha: the call that first loaded the name has settled it.
    if (TEXTURE* texture = cached(key)) return texture;
    auto texture = std::make_unique<TEXTURE>();
    // Nothing is stored on failure, so a later call with the same name tries the file again.
    if (!texture->load(resolved(key).c_str(), hasAlpha)) return nullptr;
    texture->fileName = key;
    texture->useAlpha = hasAlpha;
    return store(key, std::move(texture));
}

TEXTURE* TEXTURE_MANAGER::load(unsigned width, unsigned height, const unsigned char* pixels, const char* name,
                               unsigned short depth, unsigned short channels) {
    return load(width, height, pixels, name, depth, channels, channels == kRgba);
}

TEXTURE* TEXTURE_MANAGER::load(unsigned width, unsigned height, const unsigned char* pixels, const char* name,
                               unsigned short depth, unsigned short channels, bool hasAlpha) {
    if (name == nullptr || !fitsGl(width, height)) return nullptr;
    const std::string key = baseName(name);
    if (key.empty()) return nullptr;
    // On a hit the pixels are not looked at: new pixels under a name already in use give back the
    // earlier texture.
    if (TEXTURE* texture = cached(key)) return texture;
    auto texture = std::make_unique<TEXTURE>();
    if (!texture->loadFromData(pixels, width, height, depth, channels, hasAlpha)) return nullptr;
    texture->fileName = key;
    texture->useAlpha = hasAlpha;
    return store(key, std::move(texture));
}

TEXTURE* TEXTURE_MANAGER::load(const IMAGE_RESOURCE* resource) {
    if (resource == nullptr || resource->name == nullptr || !fitsGl(resource->width, resource->height))
        return nullptr;
    const std::string key = baseName(resource->name);
    if (key.empty()) return nullptr;
    if (TEXTURE* texture = cached(key)) return texture;
    auto texture = std::make_unique<TEXTURE>();
    if (!texture->loadFromResourceData(resource)) return nullptr;
    // Unlike the other loaders from pixels, this one leaves useAlpha as loadFromResourceData()
    // left it.
    texture->fileName = key;
    return store(key, std::move(texture));
}

TEXTURE* TEXTURE_MANAGER::loadTTF(const char* fileName, std::vector<stbtt_aligned_quad*>* quads,
                                  std::vector<VEC2>* sizes, float heightLetter, bool saveAsPng) {
    if (fileName == nullptr) return nullptr;
    const std::string base = baseName(fileName);
    if (base.empty()) return nullptr;
    const std::string key = ttfKey(base, heightLetter, saveAsPng);
    // A hit returns before quads and sizes are touched, so only the call that builds the texture
    // can fill them.
    if (TEXTURE* texture = cached(key)) return texture;
    bool found = false;
    // The caller's own path stays in use when the search finds nothing, so a font outside the
    // search paths can still be tried.
    std::string fontPath = fileName;
    if (!isColourName(base.c_str())) {
        const char* full = util::getFullPath(base.c_str(), &found);
        if (found && full) fontPath = full;
    }
    auto texture = std::make_unique<TEXTURE>();
    if (!texture->loadTTF(fontPath.c_str(), quads, sizes, heightLetter, saveAsPng)) return nullptr;
    texture->fileName = key;
    texture->useAlpha = true;
    return store(key, std::move(texture));
}

TEXTURE* TEXTURE_MANAGER::createTextureRenderTarget(RENDERIZABLE_TO_TARGET* target, const char* name,
                                                    bool hasAlpha) {
    if (target == nullptr || name == nullptr) return nullptr;
    const std::string key = baseName(name);
    // The sides are tested before the casts to unsigned, and zero has to be refused here because
    // fitsGl() lets it through.
    if (key.empty() || target->width <= 0 || target->height <= 0 ||
        !fitsGl(static_cast<unsigned>(target->width), static_cast<unsigned>(target->height)))
        return nullptr;
    // On a hit the target is left untouched and gets no texture of its own.
    if (TEXTURE* texture = cached(key)) return texture;

    auto texture = std::make_unique<TEXTURE>();
    if (!createRenderTargetTexture(*target, hasAlpha, *texture)) return nullptr;
    texture->fileName = key;
    return store(key, std::move(texture));
}

bool TEXTURE_MANAGER::existTexture(const char* name) {
    if (name == nullptr) return false;
    // Asks about the cache, not the disk. The name is compared whole, without being cut to its
    // base name, and then once more as the full path found for it.
    if (cached(name)) return true;
    const char* full = util::getFullPath(name, nullptr);
    return full != nullptr && cached(full) != nullptr;
}

const char* TEXTURE_MANAGER::getFilePathTexture(const char* fileName, const char*) {
    // Null and colour names come back unchanged; the second argument is not used.
    if (fileName == nullptr || isColourName(fileName)) return fileName;
    return util::getFullPath(fileName, nullptr);
}

void TEXTURE_MANAGER::setPath(const char* newPath) {
    if (newPath == nullptr) return;
    std::strncpy(path, newPath, kPathCapacity - 1);
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand. A longer path is cut to kPathCapacity - 1 characters.
    path[kPathCapacity - 1] = 0;
}

bool TEXTURE_MANAGER::saveDataAsPNG(const char* fileName, std::vector<unsigned char>& pixels, unsigned channels,
                                       unsigned width, unsigned height, char* errorMessage) {
    // The buffer's length is not passed in, so a non-null errorMessage must have room for
    // kErrorCapacity bytes.
    return texture_io::savePixels(fileName, pixels, channels, width, height, errorMessage, kErrorCapacity);
}

}  // namespace zeq
