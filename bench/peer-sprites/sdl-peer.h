// The peer the engine is measured against: SDL2's own GLES2 renderer
// (SDL_RenderCopy, batched) drawing the layout's sprites into a hidden
// window of SDL's offscreen video driver, which renders with EGL on the same
// Mesa driver as the engine. The renderer has a GL context of its own; each
// frame makes it current first. Depends on SDL2 and GLES2.
#pragma once

#include <string>

#include "sprite-layout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace peer_sprites {

class SDL_PEER {
public:
    // A window of `size`, the GLES2 renderer and the sprite's texture; on
    // failure `error` says what SDL said and nothing can be drawn.
    explicit SDL_PEER(SCENE_SIZE size);
    ~SDL_PEER();
    SDL_PEER(const SDL_PEER&) = delete;
    SDL_PEER& operator=(const SDL_PEER&) = delete;

    bool ready() const { return error.empty(); }
    const std::string& why() const { return error; }
    // One frame of every sprite of `layout`, ended with glFinish.
    void drawFrame(const SPRITE_LAYOUT& layout);
    // Lit pixels of the last frame; -1 when SDL cannot read them.
    long litPixels();

private:
    SCENE_SIZE size;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    void* context = nullptr;  // the renderer's SDL_GLContext
    std::string error;

    bool fail(const char* what);
    void makeCurrent();
};

}  // namespace peer_sprites
