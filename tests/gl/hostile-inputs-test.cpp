// Every file of tests/data/hostile-inputs (each once crashed, hung or
// exhausted the engine) loaded through the entry point that reached the
// fault: each must fail with its logged message, or load where that is the
// documented outcome, while no single allocation, no peak of resident
// memory and nothing left in the writable directory passes its cap, and GL
// reports no error. A case that hangs is stopped by ctest's time limit.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core_zeq/file-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "gl/asset-load-fixture.h"
#include "support/allocation-watch.h"
#include "support/log-capture.h"

namespace {

namespace fs = std::filesystem;

// No reproducer justifies more than a few MiB of the engine's own
// allocations, or a quarter of a GiB of resident memory (the pixel
// budget) from the decoders' malloc; and nothing may stay on disk.
constexpr std::size_t kLargestAllocationCap = std::size_t{16} << 20;
constexpr long long kResidentGrowthCap = 256ll << 20;
constexpr std::uintmax_t kBytesLeftCap = 0;
constexpr float kLetterHeight = 32.0f;
constexpr bool kNoAlpha = false;
constexpr bool kNoPng = false;

// How the texture-load fuzz target turns its input into a file: the first
// byte picks the extension, the rest is the file.
constexpr const char* kFuzzExtensions[] = {"png", "jpg", "gif", "bmp", "tga", "psd", "hdr", "pic", "pnm", "uberimg"};

enum class ENTRY {
    TEXTURE_LOAD,          // TEXTURE_MANAGER::load(file, hasAlpha)
    TEXTURE_LOAD_TTF,      // TEXTURE_MANAGER::loadTTF
    MESH_TRUETYPE_FONT,    // MESH_MANAGER::loadTrueTypeFont
    TEXTURE_LOAD_GIF,      // TEXTURE_MANAGER::loadGIF
    MESH_LOAD,             // MESH_MANAGER::load
    TEXTURE_FUZZ_INPUT,    // TEXTURE_MANAGER::load of the file the fuzz input stands for
};

const char* entryName(ENTRY entry) {
    switch (entry) {
        case ENTRY::TEXTURE_LOAD: return "TextureLoad";
        case ENTRY::TEXTURE_LOAD_TTF: return "LoadTTF";
        case ENTRY::MESH_TRUETYPE_FONT: return "MeshFont";
        case ENTRY::TEXTURE_LOAD_GIF: return "LoadGIF";
        case ENTRY::MESH_LOAD: return "MeshLoad";
        case ENTRY::TEXTURE_FUZZ_INPUT: return "FuzzInput";
    }
    return "";
}

struct HOSTILE_CASE {
    const char* file;   // under tests/data/hostile-inputs
    ENTRY entry;
    bool loads;         // the documented outcome; false for nearly all
    // Each logged exactly once; "{}" stands for the path loaded.
    std::vector<std::string> messages;
    // Another file of the case, read through the first.
    const char* beside = nullptr;
};

// gtest names the case by these instead of its bytes.
void PrintTo(const HOSTILE_CASE& c, std::ostream* out) { *out << c.file << " through " << entryName(c.entry); }

std::string hostileDirectory() {
    const char* data = std::getenv("CORE_ZEQ_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/hostile-inputs";
}

const std::string kFontRefused = "TrueType font [{}] refused: ";
const std::string kTextureRefused = "texture [{}] refused: it ";
const std::string kInflateLimit = "failed to uncompress file [{}]\ninflated data passes the limit of " +
                                  std::to_string(zeq::MESH_MANAGER::kDefaultMaxInflatedAssetBytes) + " bytes";

// A font reaches stb_truetype from three entry points, each a case.
void addFont(std::vector<HOSTILE_CASE>& cases, const char* file, const std::string& why) {
    for (ENTRY entry : {ENTRY::TEXTURE_LOAD_TTF, ENTRY::MESH_TRUETYPE_FONT, ENTRY::TEXTURE_LOAD})
        cases.push_back({file, entry, false, {kFontRefused + why}});
}

std::vector<HOSTILE_CASE> hostileCases() {
    std::vector<HOSTILE_CASE> cases;
    addFont(cases, "ttf-segv-tabledir-only-124B.ttf", "table 'cmap': lies past the end of the file");
    addFont(cases, "ttf-segv-tabledir-beyond-end-124B.ttf", "table 'cmap': lies past the end of the file");
    addFont(cases, "ttf-segv-cmap-field.ttf", "table 'cmap': 32768 encoding records do not fit");
    addFont(cases, "ttf-negative-size-memset.ttf", "table 'loca': glyph 8 starts before glyph 7");
    addFont(cases, "ttf-abort-assert-truncated.ttf", "table 'FFTM': lies past the end of the file");
    addFont(cases, "ttf-abort-bake-assert.ttf", "table 'loca': glyph 12 starts before glyph 11");
    addFont(cases, "ttf-hang-rasterize.ttf", "table 'loca': glyph 1 starts before glyph 0");
    // A texture that cannot be loaded leaves its subset without one; the
    // asset itself loads.
    cases.push_back({"asset-ttf-texture/mesh-ttf-texture.msh", ENTRY::MESH_LOAD, true,
                     {"asset-ttf-texture/evl.ttf] refused: table 'cmap': lies past the end of the file"},
                     "asset-ttf-texture/evl.ttf"});
    const std::string hdr = kTextureRefused + "is a Radiance HDR image, which 8-bit textures do not load";
    const std::string manyFrames = " frames, more than the limit of 1024";
    const HOSTILE_CASE others[] = {
        {"hang-hdr-truncated-143.hdr", ENTRY::TEXTURE_LOAD, false, {hdr}},
        {"fuzz-texture-load-hdr-hang.bin", ENTRY::TEXTURE_FUZZ_INPUT, false, {hdr}},
        {"jpeg-ubsan-huffman-index257.jpg", ENTRY::TEXTURE_LOAD, false,
         {kTextureRefused + "has a Huffman table of 266 codes (at most 256)"}},
        // A valid 16-bit file, read without stb's faulty conversion.
        {"ppm16-valid-heap-overread.ppm", ENTRY::TEXTURE_LOAD, true, {}},
        {"gif-heap-overflow-stbi_gif_load_next.gif", ENTRY::TEXTURE_LOAD_GIF, false,
         {kTextureRefused + "frame 172 lies outside the 1 x 1 screen"}},
        {"alloc2GiB-png16-16384x16384.png", ENTRY::TEXTURE_LOAD, false,
         {kTextureRefused + "is 16384 x 16384, whose 1073741824 bytes exceed the pixel budget of 268435456"}},
        {"mem-1.7GB-gif-20000-frames-1x1.gif", ENTRY::TEXTURE_LOAD_GIF, false,
         {kTextureRefused + "has 20000" + manyFrames}},
        {"mem-3GB-gif-60000-frames-1x1.gif", ENTRY::TEXTURE_LOAD_GIF, false,
         {kTextureRefused + "has 60000" + manyFrames}},
        {"slow-850MB-gif-truncated-1319.gif", ENTRY::TEXTURE_LOAD_GIF, false,
         {kTextureRefused + "ends inside the descriptor of frame 56"}},
        {"success-47B-gif-as-8000x8000-texture.gif", ENTRY::TEXTURE_LOAD, false,
         {kTextureRefused + "ends inside the descriptor of frame 1"}},
        {"success-header-only-ppm-10B.ppm", ENTRY::TEXTURE_LOAD, false,
         {kTextureRefused + "holds 0 bytes of pixels where its 33 x 17 header needs 1683"}},
        {"diskbomb-1MiB-to-1GiB-noheader.zeq", ENTRY::MESH_LOAD, false, {kInflateLimit}},
        {"diskbomb-1MiB-to-1GiB-tail.ptl", ENTRY::MESH_LOAD, false, {kInflateLimit}},
        {"success-zero-frames-with-trailing-frame.ptl", ENTRY::MESH_LOAD, false,
         {"asset [{}] has no frame: a particle draws nothing without one"}},
        // Bytes after the last record are not read and do no harm.
        {"success-trailing-garbage.spt", ENTRY::MESH_LOAD, true, {}},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<HOSTILE_CASE>& info) {
    std::string name;
    for (const char c : std::string(info.param.file)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + entryName(info.param.entry);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uintmax_t bytesUnder(const std::string& directory) {
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

long long residentBytes() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<long long>(resident) * sysconf(_SC_PAGESIZE) : -1;
}

long long peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;   // kilobytes on Linux
}

class HOSTILE_INPUTS_TEST : public MESH_ZEQ_TEST, public ::testing::WithParamInterface<HOSTILE_CASE> {
protected:
    void TearDown() override {
        zeq::MESH_MANAGER::release();
        MESH_ZEQ_TEST::TearDown();
    }

    // Loads `file` as the case says; true when the entry point reports success.
    bool load(const HOSTILE_CASE& c, const std::string& file) {
        zeq::TEXTURE_MANAGER* textures = zeq::TEXTURE_MANAGER::getInstance();
        switch (c.entry) {
            case ENTRY::TEXTURE_LOAD:
            case ENTRY::TEXTURE_FUZZ_INPUT: return textures->load(file.c_str(), kNoAlpha) != nullptr;
            case ENTRY::TEXTURE_LOAD_TTF:
                return textures->loadTTF(file.c_str(), nullptr, nullptr, kLetterHeight, kNoPng) != nullptr;
            case ENTRY::MESH_TRUETYPE_FONT:
                return zeq::MESH_MANAGER::getInstance()->loadTrueTypeFont(file.c_str(), kLetterHeight, 1, 1, kNoPng) !=
                       nullptr;
            case ENTRY::TEXTURE_LOAD_GIF: {
                zeq::INFO_GIF info;
                return textures->loadGIF(file.c_str(), info);
            }
            case ENTRY::MESH_LOAD: {
                const zeq::MESH_ZEQ* mesh = zeq::MESH_MANAGER::getInstance()->load(file.c_str());
                return mesh != nullptr && mesh->getTotalFrame() > 0;
            }
        }
        return false;
    }

    // The file as a game ships it, on the search list (textures are found
    // by name there); the fuzz input stands for a file of the extension its
    // first byte picks.
    std::string fileToLoad(const HOSTILE_CASE& c) {
        std::string file = hostileDirectory() + "/" + c.file;
        if (c.entry == ENTRY::TEXTURE_FUZZ_INPUT) {
            const std::string bytes = readBytes(file);
            EXPECT_FALSE(bytes.empty()) << file;
            if (bytes.empty()) return file;
            const auto pick = static_cast<unsigned char>(bytes[0]) % std::size(kFuzzExtensions);
            file = dir.write(std::string("fuzz-input.") + kFuzzExtensions[pick], bytes.substr(1));
        }
        util::addPath(file.c_str());
        return file;
    }
};

TEST_P(HOSTILE_INPUTS_TEST, FailsCleanlyWithinItsCaps) {
    const HOSTILE_CASE& c = GetParam();
    const std::string file = fileToLoad(c);
    const std::string writable = util::COMMON_JNI::getInstance()->writableDirectory;
    const std::uintmax_t bytesBefore = bytesUnder(writable);
    const long long residentBefore = residentBytes();
    test_support::LOG_CAPTURE log;
    allocation_watch::reset();

    EXPECT_EQ(load(c, file), c.loads);

    EXPECT_LT(allocation_watch::largest(), kLargestAllocationCap);
    EXPECT_LT(peakResidentBytes() - residentBefore, kResidentGrowthCap);
    EXPECT_LE(bytesUnder(writable) - bytesBefore, kBytesLeftCap) << "left in " << writable;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::string logged;
    for (const test_support::LOGGED_LINE& line : log.lines()) logged += line.text + "\n";
    for (const std::string& message : c.messages)
        EXPECT_EQ(log.count(expand(message, file)), 1u)
            << "expected: " << expand(message, file) << "\nlogged: " << logged;
    if (c.messages.empty()) {
        EXPECT_TRUE(log.lines().empty()) << logged;
    }
}

INSTANTIATE_TEST_SUITE_P(Reproducers, HOSTILE_INPUTS_TEST, ::testing::ValuesIn(hostileCases()), caseName);

// A reproducer added to the folder joins the table, or this fails.
TEST(HostileInputsTable, NamesEveryFileOfTheFolder) {
    std::set<std::string> named;
    for (const HOSTILE_CASE& c : hostileCases()) {
        named.insert(c.file);
        if (c.beside) named.insert(c.beside);
    }
    std::set<std::string> present;
    const fs::path root = hostileDirectory();
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) present.insert(fs::relative(entry.path(), root).string());
    EXPECT_FALSE(present.empty()) << root;
    EXPECT_EQ(named, present);
}

}  // namespace
