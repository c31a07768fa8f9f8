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
// A frame buffer of its own around a colour texture that already exists (a
// target loaded again while its texture is still cached for the copies
// that show it); the target takes the texture's size. False when GL cannot
// complete it.
bool attachRenderTarget(RENDERIZABLE_TO_TARGET& target, const TEXTURE& texture);

}  // namespace zeq
