#include "core_zeq/texture-render-target.h"

#include <GLES2/gl2.h>

namespace zeq {

bool createRenderTargetTexture(RENDERIZABLE_TO_TARGET& target, bool hasAlpha, TEXTURE& texture) {
    GLuint frameBuffer = 0;
    GLuint depthBuffer = 0;
    GLuint colour = 0;
    glGenFramebuffers(1, &frameBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    applyTextureSampling();
    const GLenum format = hasAlpha ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), target.width, target.height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, target.width, target.height);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &frameBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
        glDeleteTextures(1, &colour);
        return false;
    }
    target.frameBuffer = frameBuffer;
    target.depthBuffer = depthBuffer;
    target.texture = colour;
    texture.release();
    texture.idTexture = colour;
    texture.width = static_cast<unsigned>(target.width);
    texture.height = static_cast<unsigned>(target.height);
    texture.useAlpha = hasAlpha;
    return true;
}

}  // namespace zeq
