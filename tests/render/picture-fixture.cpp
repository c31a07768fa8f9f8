#include "picture-fixture.h"

#include <GLES2/gl2.h>

#include <cstdlib>

#include "core_zeq/file-util.h"
#include "core_zeq/texture.h"

namespace render_test {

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

void PICTURE_TEST::SetUp() {
    RENDER_TEST::SetUp();
    savedNoFilter = zeq::TEXTURE::no_filter;
    zeq::TEXTURE::enableFilter(false);
    util::addPath(imagePath("quadrants.png").c_str());
}

void PICTURE_TEST::TearDown() {
    RENDER_TEST::TearDown();
    zeq::TEXTURE::no_filter = savedNoFilter;
}

std::string PICTURE_TEST::imagePath(const std::string& name) {
    const char* data = std::getenv("CORE_ZEQ_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/images/" + name;
}

void PICTURE_TEST::useSurfaceSize(int width, int height) {
    game->device->backBufferWidth = static_cast<float>(width);
    game->device->backBufferHeight = static_cast<float>(height);
    game->device->camera.expectedScreen = zeq::VEC2(static_cast<float>(width), static_cast<float>(height));
}

std::vector<test_support::RGBA8> PICTURE_TEST::picture() const {
    return test_support::readRegion(0, 0, static_cast<int>(game->device->backBufferWidth),
                                    static_cast<int>(game->device->backBufferHeight));
}

size_t PICTURE_TEST::differing(const std::vector<test_support::RGBA8>& a, const std::vector<test_support::RGBA8>& b) {
    size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!test_support::pixelNear(a[i], b[i], 1)) ++n;
    return n;
}

test_support::RGBA8 PICTURE_TEST::pixelFromTop(int x, int row) const {
    return test_support::readPixel(x, static_cast<int>(game->device->backBufferHeight) - 1 - row);
}

}  // namespace render_test
