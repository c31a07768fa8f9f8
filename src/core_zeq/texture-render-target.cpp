/*
 * Builds framebuffers for off-screen drawing around a colour texture. createRenderTargetTexture
 * makes that texture itself and hands it to the TEXTURE on success, while attachRenderTarget
 * borrows one that a TEXTURE already owns. Both go through wrapColourTexture, which adds the depth
 * buffer and fills in the target's GL names only once GL reports the framebuffer complete.
 */
#include "core_zeq/texture-render-target.h"

#include <GLES2/gl2.h>

namespace zeq {

namespace {

// A frame buffer with `colour` as its colour attachment and a 16-bit depth
// buffer of the same size; false, with both deleted again, when GL cannot
// complete it.
bool wrapColourTexture(RENDERIZABLE_TO_TARGET& target, GLuint colour, int width, int height) {
    GLuint frameBuffer = 0;
    GLuint depthBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Framebuffer 0 is bound on return, not the one bound before, so a caller in the middle of an
    // off-screen pass must bind its own again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &frameBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
        return false;
    }
    target.frameBuffer = frameBuffer;
    target.depthBuffer = depthBuffer;
    target.texture = colour;
    return true;
}

}  // namespace

bool createRenderTargetTexture(RENDERIZABLE_TO_TARGET& target, bool hasAlpha, TEXTURE& texture) {
    GLuint colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    applyTextureSampling();
    const GLenum format = hasAlpha ? GL_RGBA : GL_RGB;
    // With null pixels GL only reserves storage; the contents are undefined until something is
    // drawn or cleared into it.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), target.width, target.height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // wrapColourTexture deletes only the two objects it made, so on failure the colour texture
    // must be deleted here.
    if (!wrapColourTexture(target, colour, target.width, target.height)) {
        glDeleteTextures(1, &colour);
        return false;
    }
    // Frees whatever GL texture the object held and zeroes its fields, so it has to come before
    // the assignments.
    texture.release();
    texture.idTexture = colour;
    texture.width = static_cast<unsigned>(target.width);
    texture.height = static_cast<unsigned>(target.height);
    texture.useAlpha = hasAlpha;
    return true;
}

bool attachRenderTarget(RENDERIZABLE_TO_TARGET& target, const TEXTURE& texture) {
    if (texture.idTexture == 0 || texture.width == 0 || texture.height == 0) return false;
    const int width = static_cast<int>(texture.width), height = static_cast<int>(texture.height);
    // On failure the colour texture is left alone, since it still belongs to `texture`.
    if (!wrapColourTexture(target, texture.idTexture, width, height)) return false;
    target.width = width;
    target.height = height;
    return true;
}

}  // namespace zeq
