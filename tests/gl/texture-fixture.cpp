/*
 * Isolates texture tests from each other and reads GL textures back into memory. SetUp saves the
 * writable directory and the filter flag before changing global state, and TearDown puts both
 * back; each also releases the texture manager, so no cached texture passes from one test to the
 * next.
 */
#include "gl/texture-fixture.h"

#include <GLES2/gl2.h>

#include <cstdlib>

#include "core_zeq/file-util.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture-manager.h"

void TEXTURE_TEST::SetUp() {
    GL_TEST::SetUp();
    savedWritable = util::COMMON_JNI::getInstance()->writableDirectory;
    util::COMMON_JNI::getInstance()->writableDirectory = dir.path();
    savedNoFilter = zeq::TEXTURE::no_filter;
    zeq::TEXTURE_MANAGER::release();
    util::addPath(imagePath("rgb-blue.png").c_str());
}

void TEXTURE_TEST::TearDown() {
    zeq::TEXTURE_MANAGER::release();
    zeq::TEXTURE::no_filter = savedNoFilter;
    util::COMMON_JNI::getInstance()->writableDirectory = savedWritable;
}

std::string TEXTURE_TEST::imagePath(const std::string& name) {
    // The environment variable overrides the data directory; the fallback is relative to the
    // working directory.
    const char* data = std::getenv("CORE_ZEQ_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/images/" + name;
}

std::vector<test_support::RGBA8> TEXTURE_TEST::readTexture(unsigned idTexture, int width, int height) {
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, idTexture, 0);
    std::vector<test_support::RGBA8> pixels;
    // An incomplete framebuffer records a failure and returns an empty vector, so callers check
    // the size before they index it.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        pixels = test_support::readRegion(0, 0, width, height);
    else
        ADD_FAILURE() << "texture " << idTexture << " cannot be read through a framebuffer";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    return pixels;
}
