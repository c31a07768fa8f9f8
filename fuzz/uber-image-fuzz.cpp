// Arbitrary bytes as an uber image file, read by UBER_IMG::load from a
// temporary writable directory. A file that loads must give a whole image
// (every byte is read here, so the sanitizers see a short buffer), and that
// image saved at depth 8 and loaded again must come back unchanged.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core_zeq/platform/common-jni.h"
#include "core_zeq/uber-image.h"

namespace {

// Images larger than this are only loaded, not saved again, to keep the
// run fast.
constexpr std::size_t kMaxResaved = 1u << 16;
constexpr unsigned short kDepthFull = 8;

// The writable directory of the run, removed when the program ends.
class WORK_DIR {
public:
    WORK_DIR() {
        std::string pattern = (std::filesystem::temp_directory_path() / "uber-image-fuzz-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr) std::abort();
        path = pattern;
        util::COMMON_JNI::getInstance()->writableDirectory = path;
    }
    ~WORK_DIR() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& workDirectory() {
    static const WORK_DIR dir;
    return dir.path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

std::vector<unsigned char> pixelsOf(const zeq::UBER_IMG& image) {
    const std::size_t size = std::size_t{image.getWidth()} * image.getHeight() * image.getChannel();
    if (image.getImage() == nullptr) std::abort();
    return std::vector<unsigned char>(image.getImage(), image.getImage() + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = workDirectory() + "/input.uberimg";
    writeFile(input, data, size);
    zeq::UBER_IMG image;
    if (!image.load(input.c_str())) return 0;
    std::vector<unsigned char> pixels = pixelsOf(image);
    if (pixels.size() > kMaxResaved) return 0;

    const char* resaved = "resaved.uberimg";
    zeq::UBER_IMG copy;
    if (!copy.save(resaved, pixels.data(), pixels.size(), image.getWidth(), image.getHeight(), kDepthFull,
                   image.getChannel(), image.getChannel()))
        std::abort();
    if (!copy.load((workDirectory() + "/" + resaved).c_str()) || pixelsOf(copy) != pixels) std::abort();
    return 0;
}
