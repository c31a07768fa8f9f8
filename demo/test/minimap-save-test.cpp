// Key S in the level, in a real run of zeq-demo on the desktop host: the
// game says where it saved the minimap, the PNG is there in the writable
// folder, lodepng reads it back at the minimap's size, and it holds the
// picture the minimap's quad shows on the screen in the same run, the right
// way up; with no key S nothing is written.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

#include "minimap.h"
#include "support/temp-dir.h"

namespace {

// A 640 x 360 surface shows the 1280 x 720 design screen at half its size.
constexpr unsigned kSurfaceWidth = 640, kSurfaceHeight = 360;
constexpr unsigned kDesignToSurface = 2;
// The minimap's quad on that surface: 320 x 160 world units, 16 from the
// right and bottom edges.
constexpr unsigned kQuadWidth = 160, kQuadHeight = 80, kQuadMargin = 8;
// The texture is twice the quad's size on the surface: one surface pixel
// per 2 x 2 texels. Blocks of 20 x 20 surface pixels are compared by their
// mean colour, which the quad's filtering and the marker's idle bobbing
// move by a few levels only.
constexpr unsigned kBlock = 20;
constexpr double kBlockTolerance = 12;
// The map's walls, water and grass differ by far more than that between blocks.
constexpr double kSomeBlocksDiffer = 40;
constexpr const char* kLine = "zeq-demo: saved minimap to ";
constexpr const char* kInLevel = "zeq-demo: scene level\n";
// Key N at frame 30 reaches the level; key S at 50 saves; frame 60 is captured.
const std::vector<std::string> kLevelThenSave = {"--key-at", "30:N", "--key-at", "50:S"};

struct RUN {
    int status = -1;
    std::string out;
};

struct IMAGE {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // The mean of one channel over the block of `size` pixels at (x, y), top row first.
    double mean(unsigned x, unsigned y, unsigned size, unsigned channel) const {
        double sum = 0;
        for (unsigned row = y; row < y + size; ++row)
            for (unsigned column = x; column < x + size; ++column)
                sum += rgba[(static_cast<std::size_t>(row) * width + column) * 4 + channel];
        return sum / (size * size);
    }
};

IMAGE readPng(const std::string& path) {
    IMAGE image;
    const unsigned status = lodepng::decode(image.rgba, image.width, image.height, path);
    EXPECT_EQ(0u, status) << path << ": " << lodepng_error_text(status);
    return image;
}

class MINIMAP_SAVE_TEST : public ::testing::Test {
protected:
    test_support::TEMP_DIR folder;
    std::string writable = folder.file("writable");
    std::string captures = folder.file("frames");

    // zeq-demo headless for 60 frames at 60 a second, capturing frame 60,
    // with `input` after the rest of the command line.
    RUN runDemo(const std::vector<std::string>& input) {
        std::vector<std::string> words = {ZEQ_DEMO_PROGRAM, "--headless", "--size", "640x360", "--fixed-fps", "60",
                                          "--frames", "60", "--every", "60", "--writable", writable,
                                          "--capture", captures};
        words.insert(words.end(), input.begin(), input.end());
        const std::string log = folder.file("demo.log");
        RUN run;
        const pid_t child = fork();
        if (child == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(127);
            // The JVM keeps its own SIGSEGV handler and memory the leak checker would report.
            setenv("ASAN_OPTIONS", "handle_segv=0:detect_leaks=0:allow_user_segv_handler=1", 1);
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
        run.out = test_support::readFile(log);
        return run;
    }

    std::string savedLine() const { return kLine + writable + "/minimap.png"; }
};

TEST_F(MINIMAP_SAVE_TEST, KeySSavesWhatTheMinimapShowsAsAPngInTheWritableFolder) {
    const RUN run = runDemo(kLevelThenSave);
    ASSERT_EQ(0, run.status) << run.out;
    ASSERT_NE(std::string::npos, run.out.find(kInLevel)) << run.out;
    ASSERT_NE(std::string::npos, run.out.find(savedLine() + "\n")) << run.out;

    const IMAGE saved = readPng(writable + "/minimap.png");
    const zeq::VEC2 texture = demo::MINIMAP::textureSize();
    ASSERT_EQ(static_cast<unsigned>(texture.x), saved.width);
    ASSERT_EQ(static_cast<unsigned>(texture.y), saved.height);
    ASSERT_EQ(kQuadWidth * kDesignToSurface, saved.width);
    ASSERT_EQ(kQuadHeight * kDesignToSurface, saved.height);
    const IMAGE screen = readPng(captures + "/frame-000060.png");
    ASSERT_EQ(kSurfaceWidth, screen.width);
    ASSERT_EQ(kSurfaceHeight, screen.height);

    const unsigned quadLeft = kSurfaceWidth - kQuadMargin - kQuadWidth;
    const unsigned quadTop = kSurfaceHeight - kQuadMargin - kQuadHeight;
    double widest = 0;
    for (unsigned y = 0; y < kQuadHeight; y += kBlock)
        for (unsigned x = 0; x < kQuadWidth; x += kBlock)
            for (unsigned channel = 0; channel < 3; ++channel) {
                const double inFile =
                    saved.mean(x * kDesignToSurface, y * kDesignToSurface, kBlock * kDesignToSurface, channel);
                const double onScreen = screen.mean(quadLeft + x, quadTop + y, kBlock, channel);
                EXPECT_NEAR(onScreen, inFile, kBlockTolerance)
                    << "block at (" << x << ", " << y << ") of the quad, channel " << channel;
                widest = std::max(widest, std::abs(inFile - saved.mean(0, 0, kBlock * kDesignToSurface, channel)));
            }
    // A blank or uniform texture would match a blank quad.
    EXPECT_GT(widest, kSomeBlocksDiffer);
}

TEST_F(MINIMAP_SAVE_TEST, WithoutKeySNothingIsSaved) {
    const RUN run = runDemo({"--key-at", "30:N"});
    ASSERT_EQ(0, run.status) << run.out;
    ASSERT_NE(std::string::npos, run.out.find(kInLevel)) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find(kLine)) << run.out;
    EXPECT_NE(0, access((writable + "/minimap.png").c_str(), F_OK));
}

}  // namespace
