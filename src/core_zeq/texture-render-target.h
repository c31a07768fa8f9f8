// The colour target of off-screen rendering: a framebuffer with a texture
// as colour attachment and a 16-bit depth renderbuffer, shared by both
// texture caches.
#pragma once

#include "core_zeq/renderizable.h"
#include "core_zeq/texture.h"

namespace zeq {

// On a complete framebuffer the target gets the three GL names and `texture`
// the colour texture, its size and alpha flag; otherwise every GL object made
// here is deleted again and false returned. The caller checked the size.
bool createRenderTargetTexture(RENDERIZABLE_TO_TARGET& target, bool hasAlpha, TEXTURE& texture);

}  // namespace zeq
