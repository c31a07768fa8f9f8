// The engine's writers before the host has chosen a writable directory:
// PNG captures, TrueType atlases, uber images and the inflated copy of an
// asset each refuse with a logged error naming the file, and nothing
// appears in the root of the file system (where an empty directory used to
// put them) or in the working directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/uber-image.h"
#include "gl/asset-load-fixture.h"
#include "support/log-capture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNoDirectory = "]: the host has set no writable directory";
constexpr unsigned kSide = 2;
constexpr unsigned kRgba = 4;

std::set<std::string> entriesOf(const std::string& directory) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) names.insert(entry.path().filename().string());
    return names;
}

struct WRITER_CASE {
    const char* what;
    // Refused name expected in the log; empty: any name.
    std::string refused;
    std::function<void(const std::string& asset)> write;
};

class WRITABLE_REFUSAL_TEST : public MESH_ZEQ_TEST {
protected:
    test_support::TEMP_DIR working;
    std::string previous;

    void SetUp() override {
        MESH_ZEQ_TEST::SetUp();
        ASSERT_NO_FATAL_FAILURE(write(asset()));
        previous = fs::current_path().string();
        fs::current_path(working.path());
        util::COMMON_JNI::getInstance()->writableDirectory.clear();
    }
    void TearDown() override {
        fs::current_path(previous);
        MESH_ZEQ_TEST::TearDown();
    }

    static asset_writer::ASSET asset() {
        asset_writer::ASSET sprite(util::TYPE_MESH_SPRITE);
        sprite.animations.push_back(asset_writer::animation("still", 0, 0, 0, 0));
        sprite.frames.push_back(asset_writer::squareFrame("default", 1));
        return sprite;
    }
};

TEST_F(WRITABLE_REFUSAL_TEST, EveryWriterRefusesWithoutADirectoryFromTheHost) {
    const WRITER_CASE cases[] = {
        {"PNG of pixels", "refused-capture.png",
         [](const std::string&) {
             std::vector<unsigned char> pixels(kSide * kSide * kRgba, 0x7F);
             char error[zeq::TEXTURE_MANAGER::kErrorCapacity + 1] = {};
             EXPECT_FALSE(zeq::TEXTURE_MANAGER::getInstance()->saveDataAsPNG("refused-capture.png", pixels, kRgba,
                                                                            kSide, kSide, error));
         }},
        {"uber image", "refused.uberimg",
         [](const std::string&) {
             std::vector<unsigned char> pixels(kSide * kSide * kRgba, 0x7F);
             zeq::UBER_IMG image;
             EXPECT_FALSE(image.save("refused.uberimg", pixels.data(), static_cast<unsigned>(pixels.size()), kSide,
                                     kSide, 8, kRgba, kRgba));
         }},
        // The atlas is still made: only its PNG copy is refused.
        {"TrueType atlas", "",
         [](const std::string&) {
             EXPECT_NE(zeq::TEXTURE_MANAGER::getInstance()->loadTTF(kSans, nullptr, nullptr, 16, true), nullptr);
         }},
        {"inflated copy of an asset", "decompressModel.tmp",
         [](const std::string& asset) {
             zeq::MESH_ZEQ mesh;
             EXPECT_FALSE(mesh.load(asset.c_str()));
         }},
    };
    for (const WRITER_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::set<std::string> rootBefore = entriesOf("/");
        const std::set<std::string> workingBefore = entriesOf(working.path());
        test_support::LOG_CAPTURE log;
        c.write(path);
        const std::string expected = c.refused.empty() ? kNoDirectory : "refused to write [" + c.refused + kNoDirectory;
        EXPECT_EQ(log.count(expected), 1u) << expected;
        EXPECT_EQ(entriesOf("/"), rootBefore) << "written into the root";
        EXPECT_EQ(entriesOf(working.path()), workingBefore) << "written into the working directory";
    }
}

}  // namespace
