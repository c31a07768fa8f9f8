#include "core_zeq/texture.h"

#include <GLES2/gl2.h>
#include <lodepng.h>
#include <stb_image.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core_zeq/asset-header.h"
#include "core_zeq/draw-batch.h"
#include "core_zeq/file-util.h"
#include "core_zeq/image-check.h"
#include "core_zeq/log-util.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/pnm-read.h"
#include "core_zeq/texture-io.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/uber-image.h"

namespace zeq {

bool TEXTURE::no_filter = false;

namespace {

constexpr unsigned short kDepth8 = 8;
constexpr unsigned short kRgb = 3;
constexpr unsigned short kRgba = 4;
constexpr unsigned kSolidSide = 4;
constexpr std::size_t kShortHex = 6;  // RRGGBB
constexpr std::size_t kLongHex = 8;   // AARRGGBB
constexpr unsigned kOpaque = 255;
constexpr int kHexBase = 16;
// The host's own texture: four bytes of GL name (big-endian) and an alpha byte.
constexpr int kHostNameBytes = 4;

struct STB_FREE {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};
struct C_FREE {
    void operator()(unsigned char* p) const { std::free(p); }
};

std::string lowerExtension(const char* path) {
    const char* dot = std::strrchr(path, '.');
    std::string extension = dot ? dot + 1 : "";
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

unsigned maxSide() {
    const int max = queryMaxTextureSize();
    return max > 0 ? static_cast<unsigned>(max) : 0;
}

// A channel as the original float round trip gives it: c * (1/255) back to a byte.
unsigned char roundTripChannel(unsigned value) {
    const float unit = static_cast<float>(value) * (1.0f / 255.0f);
    return static_cast<unsigned char>(unit * 255.0f + 0.5f);
}

bool parseHexDigits(const char* text, std::size_t count, unsigned long* value) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    *value = std::strtoul(std::string(text, count).c_str(), nullptr, kHexBase);
    return true;
}

// What a decoder made of a file. Only a file it could not read or decode
// is handed to the Java host, which may know formats stb does not; a file
// refused as unsafe or too large is not, since the host would allocate for
// it just the same.
enum class DECODE { LOADED, REFUSED, NOT_DECODED };

DECODE loaded(bool uploaded) { return uploaded ? DECODE::LOADED : DECODE::NOT_DECODED; }

DECODE refuse(const char* path, const std::string& reason) {
    texture_io::logRefusal(path, reason);
    return DECODE::REFUSED;
}

DECODE undecoded(const char* path, const char* decoder, const char* why) {
    log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "texture [%s] not decoded by %s: %s", path, decoder,
                      why ? why : "no reason given");
    return DECODE::NOT_DECODED;
}

// The host sets the budget on the manager; a texture loaded before there is
// one keeps the default.
std::uint64_t pixelBudget() {
    const TEXTURE_MANAGER* manager = TEXTURE_MANAGER::instanceTextureManager;
    return manager ? manager->pixelBudgetBytes : TEXTURE_MANAGER::kDefaultPixelBudgetBytes;
}

bool fitsBudget(unsigned width, unsigned height, std::string& reason) {
    return image_check::fitsBudget(width, height, pixelBudget(), maxSide(), reason);
}

// The header's size is checked before lodepng allocates for it.
DECODE decodePngBytes(TEXTURE& texture, const char* path, const std::vector<unsigned char>& file, bool hasAlpha) {
    unsigned w = 0;
    unsigned h = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    const unsigned inspected = lodepng_inspect(&w, &h, &state, file.data(), file.size());
    lodepng_state_cleanup(&state);
    if (inspected != 0) return undecoded(path, "lodepng", lodepng_error_text(inspected));
    std::string reason;
    if (!fitsBudget(w, h, reason)) return refuse(path, reason);
    const unsigned short channels = hasAlpha ? kRgba : kRgb;
    unsigned char* raw = nullptr;
    const unsigned code = lodepng_decode_memory(&raw, &w, &h, file.data(), file.size(), hasAlpha ? LCT_RGBA : LCT_RGB,
                                                kDepth8);
    std::unique_ptr<unsigned char, C_FREE> pixels(raw);
    if (code != 0 || !pixels) return undecoded(path, "lodepng", lodepng_error_text(code));
    return loaded(texture.loadFromData(pixels.get(), w, h, kDepth8, channels, hasAlpha));
}

DECODE decodePng(TEXTURE& texture, const char* path, bool hasAlpha) {
    std::vector<unsigned char> file;
    if (!texture_io::readWholeFile(path, file)) return DECODE::NOT_DECODED;
    return decodePngBytes(texture, path, file, hasAlpha);
}

// Every format stb_image decodes but PNG, checked first: the size the header
// gives (or stbi_info, for the formats the check does not size) against the
// budget, and the bytes against what stb would misread.
DECODE decodeStb(TEXTURE& texture, const char* path, bool hasAlpha) {
    std::vector<unsigned char> file;
    if (!texture_io::readWholeFile(path, file)) return DECODE::NOT_DECODED;
    if (file.size() > static_cast<std::size_t>(INT32_MAX)) return refuse(path, "is larger than 2 GiB");
    // A PNG under another name goes to the engine's one PNG decoder too.
    if (image_check::formatOf(file.data(), file.size()) == image_check::IMAGE_FORMAT::PNG)
        return decodePngBytes(texture, path, file, hasAlpha);
    image_check::IMAGE_FACTS facts;
    std::string reason;
    if (!image_check::check(file.data(), file.size(), facts, reason)) {
        // A format nobody here knows may still be one the host decodes.
        if (facts.format == image_check::IMAGE_FORMAT::UNKNOWN) return DECODE::NOT_DECODED;
        return refuse(path, reason);
    }
    const int length = static_cast<int>(file.size());
    int w = static_cast<int>(facts.width);
    int h = static_cast<int>(facts.height);
    int components = 0;
    if (facts.width == 0 && !stbi_info_from_memory(file.data(), length, &w, &h, &components))
        return undecoded(path, "stb_image", stbi_failure_reason());
    if (w <= 0 || h <= 0) return undecoded(path, "stb_image", "no size in the header");
    if (!fitsBudget(static_cast<unsigned>(w), static_cast<unsigned>(h), reason)) return refuse(path, reason);
    const unsigned short channels = hasAlpha ? kRgba : kRgb;
    if (facts.widePnm) {
        pnm_read::PNM_HEADER header;
        if (!pnm_read::readHeader(file.data(), file.size(), header, reason)) return refuse(path, reason);
        const std::vector<unsigned char> pixels = pnm_read::decodeWide(file.data(), header, channels);
        return loaded(texture.loadFromData(pixels.data(), header.width, header.height, kDepth8, channels, hasAlpha));
    }
    std::unique_ptr<unsigned char, STB_FREE> pixels(
        stbi_load_from_memory(file.data(), length, &w, &h, &components, channels));
    if (!pixels || w <= 0 || h <= 0 || components == 0) return undecoded(path, "stb_image", stbi_failure_reason());
    return loaded(texture.loadFromData(pixels.get(), static_cast<unsigned>(w), static_cast<unsigned>(h), kDepth8,
                                       channels, hasAlpha));
}

// The size in the uber image's header, read before its pixels are inflated.
bool uberFitsBudget(const char* path, std::string& reason) {
    FILE* file = util::openFile(path, "rb");
    if (file == nullptr) return true;  // the reader reports a missing file itself
    unsigned char start[sizeof(util::HEADER) + sizeof(HEADER_IMG)];
    const bool whole = std::fread(start, sizeof(start), 1, file) == 1;
    std::fclose(file);
    if (!whole) return true;  // and a file too short for its headers
    HEADER_IMG header;
    std::memcpy(&header, start + sizeof(util::HEADER), sizeof(header));
    return fitsBudget(header.width, header.height, reason);
}

}  // namespace

int queryMaxTextureSize() {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    return max;
}

void applyTextureSampling() { applyTextureSampling(TEXTURE::no_filter); }

void applyTextureSampling(bool noFilter) {
    const GLint wrap = noFilter ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint magnify = noFilter ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
}

TEXTURE::~TEXTURE() { release(); }

void TEXTURE::release() {
    if (idTexture) {
        const GLuint name = idTexture;
        // A merged run still to come may sample this texture; once deleted,
        // its name may already be another texture's.
        flushDrawBatch();
        glDeleteTextures(1, &name);
    }
    idTexture = 0;
    width = 0;
    height = 0;
    useAlpha = false;
}

bool TEXTURE::load(const char* path, bool hasAlpha) {
    if (path == nullptr) return false;
    useAlpha = true;
    if (path[0] == '#') return loadSolidColor(path, hasAlpha);
    const std::string extension = lowerExtension(path);
    if (extension == "uberimg") return loadUber(path, hasAlpha);
    if (extension == "ttf") return loadTTF(path, nullptr, nullptr, kDefaultLetterHeight, false);
    const DECODE decoded = extension == "png" ? decodePng(*this, path, hasAlpha) : decodeStb(*this, path, hasAlpha);
    return decoded == DECODE::LOADED || (decoded == DECODE::NOT_DECODED && loadFromAndroid(path, hasAlpha));
}

bool TEXTURE::loadUber(const char* path, bool hasAlpha) {
    std::string reason;
    if (!uberFitsBudget(path, reason)) {
        texture_io::logRefusal(path, reason);
        return false;
    }
    UBER_IMG uber;
    if (!uber.load(path)) return false;
    return loadFromData(uber.getImage(), uber.getWidth(), uber.getHeight(), kDepth8, uber.getChannel(), hasAlpha);
}

bool TEXTURE::loadFromData(const unsigned char* pixels, unsigned w, unsigned h, unsigned short depth,
                           unsigned short channels, bool hasAlpha) {
    if (pixels == nullptr) return false;
    if (!texture_io::pixelBytes(w, h, channels == kRgba ? kRgba : kRgb, maxSide(), nullptr)) return false;
    UBER_IMG expander;
    const unsigned char* expanded = expander.getImage8bitsPerPixel(pixels, w, h, depth, channels);
    if (expanded == nullptr) return false;
    return upload(expanded, w, h, channels == kRgba ? kRgba : kRgb, hasAlpha);
}

bool TEXTURE::upload(const unsigned char* pixels, unsigned w, unsigned h, unsigned short channels, bool hasAlpha) {
    std::vector<unsigned char> widened;
    GLenum format = channels == kRgba ? GL_RGBA : GL_RGB;
    if (channels == kRgb && hasAlpha) {
        // GL_RGB has no alpha to blend with: widen to RGBA, opaque.
        const std::size_t count = static_cast<std::size_t>(w) * h;
        widened.resize(count * kRgba);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(&widened[i * kRgba], &pixels[i * kRgb], kRgb);
            widened[i * kRgba + kRgb] = kOpaque;
        }
        pixels = widened.data();
        format = GL_RGBA;
    }
    release();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return false;
    idTexture = name;
    width = w;
    height = h;
    // Rows of RGB pixels are not 4-byte aligned unless the width says so.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                 format, GL_UNSIGNED_BYTE, pixels);
    applyTextureSampling();
    useAlpha = hasAlpha;
    return true;
}

bool TEXTURE::loadSolidColor(const char* colour, bool hasAlpha) {
    if (colour == nullptr || colour[0] != '#') return false;
    fileName = colour;
    const char* digits = colour + 1;
    const std::size_t length = std::strlen(digits);
    unsigned long value = 0;
    unsigned alpha = 0;
    unsigned long rgb = 0;
    if ((length == kShortHex || length == kLongHex) && parseHexDigits(digits, length, &value)) {
        alpha = length == kShortHex ? kOpaque : static_cast<unsigned>((value >> 24) & 0xFF);
        rgb = value & 0xFFFFFF;
    }
    const unsigned char rgba[kRgba] = {roundTripChannel((rgb >> 16) & 0xFF), roundTripChannel((rgb >> 8) & 0xFF),
                                       roundTripChannel(rgb & 0xFF), roundTripChannel(alpha)};
    const unsigned short channels = hasAlpha ? kRgba : kRgb;
    std::vector<unsigned char> image;
    for (unsigned i = 0; i < kSolidSide * kSolidSide; ++i) image.insert(image.end(), rgba, rgba + channels);
    return loadFromData(image.data(), kSolidSide, kSolidSide, kDepth8, channels, hasAlpha);
}

bool TEXTURE::loadFromAndroid(const char* path, bool hasAlpha) {
    int w = 0;
    int h = 0;
    std::unique_ptr<unsigned char[]> data(util::COMMON_JNI::getInstance()->getImageDataFromDroid(path, &w, &h));
    if (!data) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "%s", "Error 'getImageDataFromDroid' JNI ");
        return false;
    }
    if (w < 0 && h < 0) {
        release();
        width = static_cast<unsigned>(-static_cast<long long>(w));
        height = static_cast<unsigned>(-static_cast<long long>(h));
        std::uint32_t name = 0;
        for (int i = 0; i < kHostNameBytes; ++i) name = (name << 8) | data[i];
        idTexture = name;
        useAlpha = data[kHostNameBytes] != 0 || hasAlpha;
        return true;
    }
    // One negative size only: the bridge delivered the five bytes of a host
    // texture, not width x height pixels; neither reading can be trusted.
    if (w <= 0 || h <= 0) return false;
    return loadFromData(data.get(), static_cast<unsigned>(w), static_cast<unsigned>(h), kDepth8, kRgb, hasAlpha);
}

bool TEXTURE::loadFromResourceData(const IMAGE_RESOURCE* resource) {
    if (resource == nullptr || resource->pixels == nullptr) return false;
    if (!texture_io::pixelBytes(resource->width, resource->height, kRgba, maxSide(), nullptr)) return false;
    return upload(reinterpret_cast<const unsigned char*>(resource->pixels), resource->width, resource->height, kRgba,
                  true);
}

}  // namespace zeq
