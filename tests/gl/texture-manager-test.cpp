// The texture cache: one entry per base name, render-target textures, GIF
// frames with their delays, name lookups and PNG saving.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core_zeq/file-util.h"
#include "core_zeq/texture-manager.h"
#include "gl/stub-target.h"
#include "gl/texture-fixture.h"
#include "support/temp-dir.h"

namespace {

using test_support::pixelNear;
using test_support::RGBA8;

// The key is what follows the last slash, and a hit compares the name alone. The alpha given by
// the first caller therefore stays, whatever later callers ask for. A colour name such as
// "#FF0000" has no file behind it but is cached in the same way.
TEST_F(TEXTURE_TEST, CacheKeepsOneTexturePerBaseNameAndItsFirstAlpha) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    zeq::TEXTURE* first = manager->load(imagePath("rgba-half-red.png").c_str(), false);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("rgba-half-red.png", first->fileName);
    EXPECT_FALSE(first->useAlpha);
    // Another directory, same base name: the first texture, its alpha unchanged.
    EXPECT_EQ(first, manager->load("sprites/rgba-half-red.png", true));
    EXPECT_FALSE(first->useAlpha);
    // Two calls have left one entry. The count holds because the fixture empties the cache before
    // the test, and it is read before the colour texture adds a second one.
    EXPECT_EQ(1u, manager->lsTexture.size());

    zeq::TEXTURE* red = manager->load("#FF0000", true);
    ASSERT_NE(nullptr, red);
    EXPECT_EQ(red, manager->load("#FF0000", false));
    EXPECT_NE(red, first);
}

// The first load runs before the file exists. If the failure left an entry behind, the second load
// under the same name would find that instead of the file written in between.
TEST_F(TEXTURE_TEST, FailedLoadIsNotCached) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    EXPECT_EQ(nullptr, manager->load("later.png", true));
    dir.write("later.png", test_support::readFile(imagePath("rgb-blue.png")));
    util::addPath(dir.file("later.png").c_str());
    EXPECT_NE(nullptr, manager->load("later.png", true));
}

TEST_F(TEXTURE_TEST, RawLoadsCacheUnderTheBaseNameWithAlphaFromChannels) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    const unsigned char rgb[3] = {1, 2, 3};
    const unsigned char rgba[4] = {1, 2, 3, 4};
    zeq::TEXTURE* three = manager->load(1, 1, rgb, "dir/three.raw", 8, 3);
    zeq::TEXTURE* four = manager->load(1, 1, rgba, "four.raw", 8, 4);
    // The trailing true overrides the channel count, which for three channels would give no alpha.
    zeq::TEXTURE* forced = manager->load(1, 1, rgb, "forced.raw", 8, 3, true);
    ASSERT_TRUE(three && four && forced);
    EXPECT_EQ("three.raw", three->fileName);
    EXPECT_FALSE(three->useAlpha);
    EXPECT_TRUE(four->useAlpha);
    EXPECT_TRUE(forced->useAlpha);
    // The name is already taken by the three-channel texture, so that one comes back although the
    // pixels and the channel count passed here differ. Raw images need names of their own.
    EXPECT_EQ(three, manager->load(1, 1, rgba, "three.raw", 8, 4));
}

// createTextureRenderTarget writes the GL names it makes into the target, and the texture it
// returns carries the same texture name. The cache key is again the base name: "targets/view" is
// stored as "view".
TEST_F(TEXTURE_TEST, RenderTargetGetsACompleteFramebufferAndItsNames) {
    STUB_TARGET target(8, 4);
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    zeq::TEXTURE* texture = manager->createTextureRenderTarget(&target, "targets/view", true);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ("view", texture->fileName);
    EXPECT_EQ(target.texture, texture->idTexture);
    EXPECT_EQ(8u, texture->width);
    EXPECT_EQ(4u, texture->height);
    EXPECT_TRUE(texture->useAlpha);
    // GL answers true only for a name that has been bound at least once, so these checks show
    // created objects and not just reserved names.
    ASSERT_TRUE(glIsFramebuffer(target.frameBuffer));
    ASSERT_TRUE(glIsRenderbuffer(target.depthBuffer));

    // Drawing into the target's framebuffer lands in the texture.
    glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    // GL_DEPTH_BITS describes the framebuffer bound at the moment, so the query has to come while
    // the target is bound. Sixteen bits is the depth of GL_DEPTH_COMPONENT16, the depth format of
    // core OpenGL ES 2.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    glViewport(0, 0, 8, 4);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::vector<RGBA8> pixels = readTexture(texture->idTexture, 8, 4);
    ASSERT_EQ(32u, pixels.size());
    // Index 31 is the last of the 8 x 4 texels, the corner opposite the first. readTexture is
    // given only the texture's name, so green here means the framebuffer draws into that very
    // texture.
    EXPECT_TRUE(pixelNear(pixels[31], {0, 255, 0, 255}, 0));

    // A second target asking for a cached name gets the first target's texture, and its own
    // framebuffer stays 0. A non-null result alone does not tell a caller that its target was
    // filled in.
    STUB_TARGET other(8, 4);
    EXPECT_EQ(texture, manager->createTextureRenderTarget(&other, "view", false));
    EXPECT_EQ(0u, other.frameBuffer) << "a cached texture hands out no new names";
}

TEST_F(TEXTURE_TEST, RenderTargetTooLargeOrUnnamedIsRefused) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    // The limit is read from the manager, so the width is one too many on whatever machine runs
    // the test. The height of 4 is harmless, which leaves the width as the reason for the refusal.
    STUB_TARGET huge(manager->maxTextureSize + 1, 4);
    EXPECT_EQ(nullptr, manager->createTextureRenderTarget(&huge, "huge", true));
    EXPECT_EQ(0u, huge.frameBuffer);
    STUB_TARGET fine(4, 4);
    EXPECT_EQ(nullptr, manager->createTextureRenderTarget(&fine, "", true));
    EXPECT_EQ(nullptr, manager->createTextureRenderTarget(nullptr, "none", true));
}

// Frames are stored as separate textures under "<number>-<base name>", counted from 1, and
// INFO_GIF lists those keys in playing order with one delay for each.
TEST_F(TEXTURE_TEST, GifFramesAreCachedWithTheirDelays) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    zeq::INFO_GIF info;
    ASSERT_TRUE(manager->loadGIF(imagePath("three-frames.gif").c_str(), info));
    const std::vector<std::string> keys = {"1-three-frames.gif", "2-three-frames.gif", "3-three-frames.gif"};
    EXPECT_EQ(keys, info.lsFrameName);
    ASSERT_EQ(3u, info.lsDelay.size());
    // GIF files store delays in hundredths of a second while lsDelay holds seconds, so a stored 10
    // becomes 0.10.
    EXPECT_FLOAT_EQ(0.10f, info.lsDelay[0]);
    EXPECT_FLOAT_EQ(0.20f, info.lsDelay[1]);
    EXPECT_FLOAT_EQ(0.30f, info.lsDelay[2]);
    EXPECT_EQ(3u, info.totalFrame);
    EXPECT_EQ(4u, info.width);
    EXPECT_EQ(4u, info.height);

    const RGBA8 colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (size_t i = 0; i < keys.size(); ++i) {
        // A frame is an ordinary cache entry, so a plain load() with its key hands it back.
        zeq::TEXTURE* frame = manager->load(keys[i].c_str(), true);
        ASSERT_NE(nullptr, frame) << keys[i];
        EXPECT_STREQ(keys[i].c_str(), frame->getFileNameTexture());
        // Texel 5 of a 4 x 4 frame is row 1, column 1, away from the edges.
        EXPECT_TRUE(pixelNear(readTexture(frame->idTexture, 4, 4).at(5), colours[i], 0)) << keys[i];
    }

    // Again: rebuilt from the cache, without the file.
    const size_t cachedCount = manager->lsTexture.size();
    zeq::INFO_GIF again;
    // The directory plays no part in the lookup. Frame count, delays and size must all come back
    // from what the first load kept, and the entry count below shows that no frame was added
    // twice.
    ASSERT_TRUE(manager->loadGIF("elsewhere/three-frames.gif", again));
    EXPECT_EQ(info.lsFrameName, again.lsFrameName);
    EXPECT_EQ(info.lsDelay, again.lsDelay);
    EXPECT_EQ(3u, again.totalFrame);
    EXPECT_EQ(4u, again.width);
    EXPECT_EQ(cachedCount, manager->lsTexture.size());
}

// A GIF of one-pixel frames on a large canvas: a few hundred bytes of file
// that would decode to a whole RGBA canvas per frame.
std::string gifOfTinyFrames(unsigned canvasSide, unsigned frames) {
    std::string gif = "GIF89a";
    // Width and height are 16-bit values with the low byte first: 4096 is 0x1000 and is written as
    // 00 10, 8 as 08 00. A side above 65535 would lose its upper bits.
    gif += static_cast<char>(canvasSide & 0xFF);
    gif += static_cast<char>(canvasSide >> 8);
    gif += static_cast<char>(canvasSide & 0xFF);
    gif += static_cast<char>(canvasSide >> 8);
    // These strings contain zero bytes, so each length is given explicitly; built from the bare
    // literal, the string would end at the first zero. A change to the bytes needs a matching
    // change to the length.
    gif += std::string("\x80\x00\x00", 3);              // two-colour global table
    gif += std::string("\xFF\x00\x00\x00\x00\xFF", 6);  // red, blue
    const std::string frame("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"  // 1x1 at the corner
                            "\x02\x02\x44\x01\x00",                     // LZW: clear, 0, end
                            15);
    // Header, canvas size and palette take 19 bytes and each frame 15, so five frames and the
    // trailer make 19 + 75 + 1 = 95 bytes, whatever the canvas.
    for (unsigned i = 0; i < frames; ++i) gif += frame;
    return gif + "\x3B";
}

// Both files hold the same five frames and differ only in the canvas, so the canvas decides the
// outcome: 8 x 8 x 4 x 5 is 1280 bytes, 4096 x 4096 x 4 x 5 is 320 MiB.
TEST_F(TEXTURE_TEST, GifWhoseFramesWouldDecodeTooLargeIsRefusedBeforeDecoding) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    // Hides the fixture's member of the same name, so both files land in a directory of this
    // test's own and not in the writable one.
    test_support::TEMP_DIR dir;
    // GIFs are decoded from the search list, by base name.
    const std::string small = dir.write("small-frames.gif", gifOfTinyFrames(8, 5));
    util::addPath(small.c_str());
    // The same frames on a small canvas decode, which shows the file is sound.
    zeq::INFO_GIF decoded;
    ASSERT_TRUE(manager->loadGIF(small.c_str(), decoded));
    EXPECT_EQ(5u, decoded.totalFrame);
    EXPECT_EQ(8u, decoded.width);
    // 4096 x 4096 RGBA is 64 MiB a frame: five frames pass the limit.
    zeq::INFO_GIF refused;
    // The directory is already on the search list through small-frames.gif, so the refusal is
    // about the size and not about a file that was not found.
    EXPECT_FALSE(manager->loadGIF(dir.write("tiny-frames.gif", gifOfTinyFrames(4096, 5)).c_str(), refused));
    EXPECT_EQ(0u, refused.totalFrame);
}

TEST_F(TEXTURE_TEST, SingleImageGifGivesOneFrame) {
    zeq::INFO_GIF info;
    ASSERT_TRUE(zeq::TEXTURE_MANAGER::getInstance()->loadGIF(imagePath("still.gif").c_str(), info));
    EXPECT_EQ(1u, info.totalFrame);
    EXPECT_EQ(2u, info.width);
    EXPECT_EQ(std::vector<std::string>{"1-still.gif"}, info.lsFrameName);
    EXPECT_FLOAT_EQ(0.01f, info.lsDelay.at(0)) << "no delay in the file: one hundredth";
}

TEST_F(TEXTURE_TEST, ExistTextureAndPathLookups) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    // The file is on the search list already, yet the answer is no: existTexture looks at the
    // cache and not at the disk.
    EXPECT_FALSE(manager->existTexture("rgb-blue.png"));
    ASSERT_NE(nullptr, manager->load(imagePath("rgb-blue.png").c_str(), false));
    EXPECT_TRUE(manager->existTexture("rgb-blue.png"));
    EXPECT_FALSE(manager->existTexture("rgb-blue"));
    // A name starting with '#' is a colour, so it comes back as it is and is not looked up as a
    // file.
    EXPECT_STREQ("#123", manager->getFilePathTexture("#123", nullptr));
    EXPECT_EQ(imagePath("rgb-blue.png"), manager->getFilePathTexture("rgb-blue.png", nullptr));

    const std::string longPath(400, 'p');
    manager->setPath(longPath.c_str());
    // A longer path is cut without an error: of 400 characters the first 254 stay.
    EXPECT_EQ(std::string(254, 'p'), manager->path);
}

TEST_F(TEXTURE_TEST, SaveDataAsPngRoundTripsThroughLodepng) {
    std::vector<unsigned char> pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};  // 2x2 RGB
    char error[zeq::TEXTURE_MANAGER::kErrorCapacity] = {0};
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    ASSERT_TRUE(manager->saveDataAsPNG("saved.png", pixels, 3, 2, 2, error));
    unsigned char* decoded = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_EQ(0u, lodepng_decode24_file(&decoded, &width, &height, dir.file("saved.png").c_str()))
        << "written into the writable directory";
    EXPECT_EQ(2u, width);
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.end()),
              std::vector<unsigned char>(decoded, decoded + 12));
    // lodepng allocates the decoded buffer with malloc, so it goes back through free and not
    // delete.
    std::free(decoded);

    EXPECT_FALSE(manager->saveDataAsPNG("short.png", pixels, 4, 2, 2, error)) << "12 bytes cannot be 2x2 RGBA";
    EXPECT_STREQ("PNG encoding error  [pixels do not cover the image]", error);
    std::vector<unsigned char> none;
    // Zero bytes do cover zero pixels, so comparing lengths would not catch this; an empty image
    // has to be refused for itself.
    EXPECT_FALSE(manager->saveDataAsPNG("empty.png", none, 4, 0, 0, error));
    EXPECT_FALSE(manager->saveDataAsPNG("../out.png", pixels, 3, 2, 2, error)) << "never outside the directory";
    // The pixels are valid here and encoding succeeds. The refusal comes from the write step, and
    // the message repeats the name as the caller gave it.
    EXPECT_STREQ("PNG write error  [../out.png]", error);
}

}  // namespace
