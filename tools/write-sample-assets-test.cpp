// write-sample-assets run as a user runs it, into a fresh directory: every
// file it names is there and nothing else, each is small, stores the
// version its name says, and loads through MESH_ZEQ over the real GL context
// as the kind its name begins with, together with its kind's record; and
// its fuzz seeds are those same assets in both input forms of the
// asset-load-fuzz target.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/asset-header.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/platform/common-jni.h"
#include "support/gl-fixture.h"
#include "support/temp-dir.h"

namespace {

// The fuzzer mutates the samples, so each stays well under this compressed.
constexpr std::size_t kMaxSampleSize = 4096;
// Far more than any sample inflates to.
constexpr uLongf kMaxInflatedSize = 1 << 16;

const std::map<std::string, util::TYPE_MESH> kKindOfFirstWord = {
    {"mesh", util::TYPE_MESH_3D},       {"user", util::TYPE_MESH_USER},         {"sprite", util::TYPE_MESH_SPRITE},
    {"font", util::TYPE_MESH_FONT},     {"particle", util::TYPE_MESH_PARTICLE}, {"tile", util::TYPE_MESH_TILE_MAP},
    {"shape", util::TYPE_MESH_SHAPE},
};

// Runs the tool with `arguments` and collects the lines it printed.
::testing::AssertionResult runTool(const std::string& arguments, std::vector<std::string>& lines) {
    const std::string command = std::string("'") + WRITE_SAMPLE_ASSETS + "' " + arguments;
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return ::testing::AssertionFailure() << "cannot run " << command;
    char line[512];
    while (std::fgets(line, sizeof(line), out) != nullptr) {
        line[std::strcspn(line, "\n")] = 0;
        lines.push_back(line);
    }
    const int status = pclose(out);
    if (status != 0) return ::testing::AssertionFailure() << command << " ended with status " << status;
    return ::testing::AssertionSuccess();
}

std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
}

util::TYPE_MESH kindOfName(const std::string& name) {
    const auto found = kKindOfFirstWord.find(name.substr(0, name.find('-')));
    return found != kKindOfFirstWord.end() ? found->second : util::TYPE_MESH_UNKNOWN;
}

std::int32_t versionOfName(const std::string& name) {
    if (name.find("-v3.") != std::string::npos) return 3;
    if (name.find("-v4.") != std::string::npos) return 4;
    return util::HEADER::kCurrentVersion;
}

// The version stored in the header of an asset file.
std::int32_t storedVersion(const std::string& contents) {
    std::vector<Bytef> inflated(kMaxInflatedSize);
    uLongf size = kMaxInflatedSize;
    if (uncompress(inflated.data(), &size, reinterpret_cast<const Bytef*>(contents.data()), contents.size()) != Z_OK ||
        size < sizeof(util::HEADER))
        return -1;
    std::int32_t version = 0;
    std::memcpy(&version, inflated.data() + offsetof(util::HEADER, version), sizeof(version));
    return version;
}

class WRITE_SAMPLE_ASSETS_TEST : public test_support::GL_TEST {
protected:
    test_support::TEMP_DIR out;

    void SetUp() override {
        GL_TEST::SetUp();
        // The engine pins its temporary file to the writable directory of its
        // first use in the process, so every test here shares one.
        static const test_support::TEMP_DIR writable;
        util::COMMON_JNI::getInstance()->writableDirectory = writable.path();
    }

    // Loads `path` as the kind `name` begins with, with its kind's record.
    static void expectLoadsAsNamed(const std::string& name, const std::string& path) {
        SCOPED_TRACE(name);
        const util::TYPE_MESH kind = kindOfName(name);
        ASSERT_NE(kind, util::TYPE_MESH_UNKNOWN) << "the name does not begin with a kind";
        zeq::MESH_ZEQ mesh;
        ASSERT_TRUE(mesh.load(path.c_str()));
        EXPECT_EQ(mesh.getTypeMesh(), kind);
        EXPECT_GT(mesh.getTotalFrame(), 0u);
        EXPECT_FALSE(mesh.infoAnimation.lsHeaderAnim.empty());
        EXPECT_EQ(mesh.getInfoFont() != nullptr, kind == util::TYPE_MESH_FONT);
        EXPECT_EQ(mesh.getInfoParticle() != nullptr && !mesh.getInfoParticle()->empty(),
                  kind == util::TYPE_MESH_PARTICLE);
        EXPECT_EQ(mesh.getInfoTile() != nullptr, kind == util::TYPE_MESH_TILE_MAP);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

TEST_F(WRITE_SAMPLE_ASSETS_TEST, EveryFileLoadsAsTheKindItsNameSays) {
    std::vector<std::string> names;
    ASSERT_TRUE(runTool("'" + out.path() + "/samples'", names));
    const std::string directory = out.file("samples");
    EXPECT_EQ(filesIn(directory), std::set<std::string>(names.begin(), names.end()));
    std::set<util::TYPE_MESH> kinds;
    std::set<std::int32_t> versions;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = directory + "/" + name;
        const std::string contents = test_support::readFile(path);
        EXPECT_LT(contents.size(), kMaxSampleSize);
        EXPECT_EQ(storedVersion(contents), versionOfName(name));
        expectLoadsAsNamed(name, path);
        kinds.insert(kindOfName(name));
        versions.insert(versionOfName(name));
    }
    EXPECT_EQ(kinds.size(), kKindOfFirstWord.size()) << "a kind of file has no sample";
    EXPECT_EQ(versions, (std::set<std::int32_t>{3, 4, 5}));
}

// The first byte of a seed is the target's choice: 1, the rest is the
// inflated stream to deflate; 0, the rest is the file.
TEST_F(WRITE_SAMPLE_ASSETS_TEST, FuzzSeedsAreTheSamplesInBothInputForms) {
    std::vector<std::string> samples, seeds;
    ASSERT_TRUE(runTool("'" + out.path() + "/samples'", samples));
    ASSERT_TRUE(runTool("--fuzz-seeds '" + out.path() + "/seeds'", seeds));
    std::set<std::string> expected;
    for (const std::string& name : samples) expected.insert({name + ".stream", name + ".file"});
    EXPECT_EQ(std::set<std::string>(seeds.begin(), seeds.end()), expected);
    EXPECT_EQ(filesIn(out.file("seeds")), expected);
    for (const std::string& seed : seeds) {
        SCOPED_TRACE(seed);
        const std::string bytes = test_support::readFile(out.file("seeds/" + seed));
        ASSERT_FALSE(bytes.empty());
        const bool stream = std::filesystem::path(seed).extension() == ".stream";
        EXPECT_EQ(bytes[0], stream ? 1 : 0);
        std::string file = bytes.substr(1);
        if (stream) {
            const asset_writer::BYTES inflated(file.begin(), file.end());
            asset_writer::BYTES deflated;
            std::string error;
            ASSERT_TRUE(asset_writer::deflate(inflated, Z_BEST_SPEED, deflated, error)) << error;
            file.assign(deflated.begin(), deflated.end());
        }
        expectLoadsAsNamed(seed, out.write("decoded", file));
    }
}

}  // namespace
