// The shared-ownership cache: whole names as keys, weak entries that let a
// texture go with its last user, and empty textures handed back on failure.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>

#include "core_zeq/texture-shared.h"
#include "gl/stub-target.h"
#include "gl/texture-fixture.h"

namespace {

class TextureSharedTest : public TEXTURE_TEST {
protected:
    // The cache reads GL_MAX_TEXTURE_SIZE when made: the context comes first.
    void SetUp() override {
        TEXTURE_TEST::SetUp();
        shared = zeq::TEXTURE_SHARED::getInstance();
    }
    void TearDown() override {
        // Released while the fixture's context is still there, since deleting GL textures needs a
        // current one. The base class goes last, the reverse of SetUp.
        zeq::TEXTURE_SHARED::release();
        TEXTURE_TEST::TearDown();
    }
    zeq::TEXTURE_SHARED* shared = nullptr;
};

TEST_F(TextureSharedTest, LiveTextureIsSharedAndFreedWithItsLastUser) {
    const std::string path = imagePath("rgb-blue.png");
    std::shared_ptr<zeq::TEXTURE> first = shared->load(path.c_str(), false);
    ASSERT_TRUE(first && first->isLoaded());
    EXPECT_EQ(path, first->fileName) << "the whole name is the key";
    EXPECT_EQ(first, shared->load(path.c_str(), true));
    EXPECT_TRUE(shared->existTexture(path.c_str()));
    EXPECT_FALSE(shared->existTexture("rgb-blue.png"));

    // The GL name is copied first, because reset() drops the only strong reference and destroys
    // the texture object with it.
    const GLuint name = first->idTexture;
    first.reset();
    EXPECT_FALSE(glIsTexture(name)) << "the cache holds no strong reference";
    EXPECT_FALSE(shared->existTexture(path.c_str()));
}

TEST_F(TextureSharedTest, FailedLoadGivesAnEmptyTexture) {
    std::shared_ptr<zeq::TEXTURE> missing = shared->load(dir.file("none.png").c_str(), true);
    // A file that fails to load gives a non-null texture, so callers must ask isLoaded() and not
    // test the pointer. The entry is not kept in the cache.
    ASSERT_NE(nullptr, missing);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(0u, missing->idTexture);
    EXPECT_FALSE(shared->existTexture(dir.file("none.png").c_str()));
    const unsigned char pixel[4] = {1, 2, 3, 4};
    // Raw pixels wider than the GL limit give a null pointer instead, unlike the failed file
    // above, so callers of this overload test for null.
    EXPECT_EQ(nullptr, shared->load(static_cast<unsigned>(shared->maxTextureSize) + 1, 1, pixel, "big", 8, 4));
}

// Each way of loading ends in a texture that reports itself loaded, with the GL name of a render
// target shared with the target.
TEST_F(TextureSharedTest, EveryKindOfLoadFillsTheCachedTexture) {
    const unsigned char pixel[4] = {1, 2, 3, 4};
    std::shared_ptr<zeq::TEXTURE> raw = shared->load(1, 1, pixel, "raw", 8, 4);
    ASSERT_NE(nullptr, raw);
    EXPECT_TRUE(raw->isLoaded() && raw->useAlpha);
    unsigned resourcePixel = 0;
    const zeq::IMAGE_RESOURCE resource(1, 1, 0, "res", &resourcePixel, 0);
    EXPECT_TRUE(shared->load(&resource)->isLoaded());
    std::shared_ptr<zeq::TEXTURE> font =
        shared->loadTTF("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", nullptr, nullptr, 16);
    EXPECT_TRUE(font->isLoaded());
    EXPECT_GE(font->width, 512u);
    STUB_TARGET target(4, 4);
    std::shared_ptr<zeq::TEXTURE> view = shared->createTextureRenderTarget(&target, "view", true);
    EXPECT_TRUE(view->isLoaded());
    EXPECT_EQ(target.texture, view->idTexture);
    // The entry is still found because raw has held a strong reference since the first load; had
    // it been dropped, the weak entry would have expired.
    EXPECT_EQ(raw, shared->loadFromCache("raw"));
}

}  // namespace
