#include "sdl-peer.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>


namespace peer_sprites {

namespace {

constexpr const char* kRendererName = "opengles2";
constexpr int kRgba = 4;

}  // namespace

SDL_PEER::SDL_PEER(SCENE_SIZE size_) : size(size_) {
    // No display is needed or wanted: the offscreen driver renders with EGL.
    setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, kRendererName);
    // SDL batches only when no driver was asked for; this peer is the
    // batched renderer, so it says so.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 && fail("SDL_InitSubSystem")) return;
    window = SDL_CreateWindow("peer-sprites", 0, 0, size.width, size.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr && fail("SDL_CreateWindow")) return;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr && fail("SDL_CreateRenderer")) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, kRendererName) != 0) {
        error = std::string("SDL gave the renderer ") + (info.name ? info.name : "?") + ", not " + kRendererName;
        return;
    }
    context = SDL_GL_GetCurrentContext();
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size.side, size.side);
    if (texture == nullptr && fail("SDL_CreateTexture")) return;
    // ABGR8888 is R, G, B, A in memory order on little-endian machines, the
    // byte order GL's RGBA upload reads.
    std::vector<unsigned char> pixels;
    for (int i = 0; i < size.side * size.side; ++i) pixels.insert(pixels.end(), kSpriteRgba, kSpriteRgba + kRgba);
    if (SDL_UpdateTexture(texture, nullptr, pixels.data(), size.side * kRgba) != 0 && fail("SDL_UpdateTexture"))
        return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

SDL_PEER::~SDL_PEER() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SDL_PEER::fail(const char* what) {
    error = std::string(what) + ": " + SDL_GetError();
    return true;
}

// SDL remembers which context it made current and skips making it current
// again, but the tests' context may have been made current behind its back;
// letting go of the context first makes SDL ask EGL for real.
void SDL_PEER::makeCurrent() {
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_MakeCurrent(window, context);
}

void SDL_PEER::drawFrame(const SPRITE_LAYOUT& layout) {
    makeCurrent();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    for (const PLACE& p : layout.places) {
        const SDL_Rect where{p.x, p.y, size.side, size.side};
        SDL_RenderCopy(renderer, texture, nullptr, &where);
    }
    SDL_RenderFlush(renderer);
    glFinish();
}

long SDL_PEER::litPixels() {
    makeCurrent();
    std::vector<unsigned char> pixels(static_cast<size_t>(size.width) * size.height * kRgba);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), size.width * kRgba) != 0)
        return -1;
    return peer_sprites::litPixels(pixels);
}

}  // namespace peer_sprites
