// The texture loaders' last resort over a real JVM: when no decoder here can
// read a file, the Java host's getBytesImage answers with RGB pixels, or
// with the name of a texture it uploaded itself (both sizes negative).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "support/gl-fixture.h"
#include "support/jvm-fixture.h"
#include "support/log-capture.h"

namespace {

using test_support::pixelNear;
using test_support::RGBA8;

// Compared as a whole with the logged text, so the space at the end counts.
constexpr const char* kJniError = "Error 'getImageDataFromDroid' JNI ";

class TextureJavaTest : public test_support::GL_TEST {
protected:
    void SetUp() override {
        // The base fixture's setup runs first, ahead of any texture work. The texture manager is
        // released last, so that no texture loaded earlier can answer in place of the host.
        GL_TEST::SetUp();
        env = test_support::jvmEnv();
        test_support::resetJavaHost();
        util::COMMON_JNI::release();
        util::COMMON_JNI* jni = util::COMMON_JNI::getInstance();
        jni->env = env;
        jni->cacheJavaClasses(test_support::kHostPackage);
        zeq::TEXTURE_MANAGER::release();
    }
    void TearDown() override {
        zeq::TEXTURE_MANAGER::release();
        EXPECT_FALSE(env->ExceptionCheck());
        env->ExceptionClear();
        util::COMMON_JNI::release();
    }

    // OpenGL ES 2 cannot read a texture back directly, so the texture is attached to a temporary
    // framebuffer and one pixel is read from that. Framebuffer 0 is bound again afterwards; the
    // texture itself is left alone.
    static RGBA8 texel(GLuint texture, int x, int y) {
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const RGBA8 pixel = test_support::readPixel(x, y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        return pixel;
    }

    JNIEnv* env = nullptr;
};

TEST_F(TextureJavaTest, UndecodablePngIsUploadedFromTheHostsRgbPixels) {
    // 2x1: a red and a grey pixel, as the host's Bitmap would hand them over.
    test_support::setImage("hero.png", 2, 1, {255, 0, 0, 80, 80, 80});
    // The host knows the image only as "hero.png", so the load succeeds only if the directory is
    // dropped before Java is asked; the texture then carries the short name as well.
    zeq::TEXTURE* texture = zeq::TEXTURE_MANAGER::getInstance()->load("sprites/hero.png", true);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ("hero.png", texture->fileName);
    EXPECT_EQ(2u, texture->width);
    EXPECT_EQ(1u, texture->height);
    // The host sends three bytes a pixel, six in all, with no alpha. Each texel must come back
    // exactly, with an alpha of 255, even though the load asked for alpha.
    EXPECT_TRUE(pixelNear(texel(texture->idTexture, 0, 0), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(texel(texture->idTexture, 1, 0), {80, 80, 80, 255}, 0));
    bool asked = false;
    // The call is looked for anywhere among the records, as loading may ask the host other
    // questions too.
    for (const std::string& call : test_support::recordedCalls()) asked |= call == "getBytesImage(\"hero.png\")";
    EXPECT_TRUE(asked) << "the host was asked for the base name";
}

// Alpha is used if either the host's byte or the caller asks for it. The values below cover
// neither and each one alone, but not both together.
struct HOST_TEXTURE_CASE {
    unsigned char alphaByte;
    bool hasAlpha;
    bool expectedAlpha;
};

class TextureHostNameTest : public TextureJavaTest, public ::testing::WithParamInterface<HOST_TEXTURE_CASE> {};

TEST_P(TextureHostNameTest, NegativeSizesAdoptTheHostsTexture) {
    const HOST_TEXTURE_CASE& c = GetParam();
    // Big-endian GL name 0x01020304, then the alpha byte.
    test_support::setImage("atlas.jpg", -16, -8, {1, 2, 3, 4, c.alphaByte});
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.load("atlas.jpg", c.hasAlpha));
    EXPECT_EQ(0x01020304u, texture.idTexture);
    EXPECT_EQ(16u, texture.width);
    EXPECT_EQ(8u, texture.height);
    EXPECT_EQ(c.expectedAlpha, texture.useAlpha);
    texture.idTexture = 0;  // not a name of this context: nothing to delete
}

INSTANTIATE_TEST_SUITE_P(AlphaFlag, TextureHostNameTest,
                         ::testing::Values(HOST_TEXTURE_CASE{0, false, false}, HOST_TEXTURE_CASE{1, false, true},
                                           HOST_TEXTURE_CASE{0, true, true}),
                         [](const auto& info) {
                             // Gives names such as HostAlpha_askedOpaque. GoogleTest accepts only
                             // letters, digits and underscores here, and each name must be unique.
                             return std::string(info.param.alphaByte ? "HostAlpha" : "HostOpaque") +
                                    (info.param.hasAlpha ? "_askedAlpha" : "_askedOpaque");
                         });

TEST_F(TextureJavaTest, OneNegativeSizeIsRefused) {
    // The five bytes would form a proper answer, name 7 with alpha, if both sizes were negative.
    // The mixed signs alone must cause the refusal, and the texture name must stay 0.
    test_support::setImage("odd.jpg", -4, 4, {0, 0, 0, 7, 1});
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.load("odd.jpg", true));
    EXPECT_EQ(0u, texture.idTexture);
}

TEST_F(TextureJavaTest, HostWithoutTheImageIsLogged) {
    test_support::LOG_CAPTURE log;
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.load("missing.png", true));
    // Counted before the manager is asked for the same image further down, since that second
    // failed load could log the message again.
    ASSERT_EQ(1u, log.count(kJniError));
    for (const test_support::LOGGED_LINE& line : log.lines()) {
        if (line.text == kJniError) {
            EXPECT_EQ("ERROR", line.tag);
        }
    }
    EXPECT_EQ(nullptr, zeq::TEXTURE_MANAGER::getInstance()->load("missing.png", true));
}

TEST_F(TextureJavaTest, HostPixelsTooLargeForGlAreRefused) {
    // One pixel over the limit in width only. The buffer holds the full three bytes for each
    // pixel, so size is the only reason to refuse; the cast comes before the multiplication so
    // that it is done in size_t.
    const int wide = zeq::queryMaxTextureSize() + 1;
    test_support::setImage("wide.jpg", wide, 1, std::vector<unsigned char>(static_cast<size_t>(wide) * 3, 9));
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.load("wide.jpg", false));
    EXPECT_EQ(0u, texture.idTexture);
}

}  // namespace
