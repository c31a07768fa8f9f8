/*
 * Builds an off-screen render target from a colour texture and a depth renderbuffer, and leaves it
 * bound once constructed. The constructor gives both their storage before bind() attaches them to
 * the framebuffer. The destructor binds framebuffer 0 again before it deletes the three names.
 */
#include "support/surface-fbo.h"

#include <GLES2/gl2.h>

namespace test_support {

SURFACE_FBO::SURFACE_FBO(int width, int height) {
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &frameBuffer);
    bind();
}

void SURFACE_FBO::bind() const {
    // Both attachments are set again on each call, so the constructor can rely on bind() for its
    // first set-up too.
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

bool SURFACE_FBO::complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

SURFACE_FBO::~SURFACE_FBO() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &colour);
}

}  // namespace test_support
