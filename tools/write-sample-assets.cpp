// write-sample-assets: writes one small valid asset file of every kind the
// binary asset format has (sample-assets.h) into a directory and prints the
// name of each file it wrote.
//
//   write-sample-assets <directory>
//   write-sample-assets --fuzz-seeds <directory>
//
// With --fuzz-seeds it writes each sample in the two input forms of the
// asset-load-fuzz target instead, whose first byte says what the rest is:
// "<name>.stream" is 1 and then the inflated record stream (the target
// deflates it, so mutations reach the record parser), "<name>.file" is 0 and
// then the asset file as it is (mutations reach the inflater). An asset file
// given to the target unchanged would lose its first byte to that choice.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "asset-writer/asset-writer.h"
#include "sample-assets.h"

namespace {

constexpr int kExitUsage = 2;
constexpr std::uint8_t kFuzzFormFile = 0;
constexpr std::uint8_t kFuzzFormStream = 1;

bool writeBytes(const std::string& path, const asset_writer::BYTES& bytes, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path;
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// `form` followed by the bytes of the asset, compressed or not.
bool writeFuzzSeed(const asset_writer::ASSET& asset, std::uint8_t form, const std::string& path, std::string& error) {
    asset_writer::WRITE_OPTIONS options;
    options.compress = form == kFuzzFormFile;
    asset_writer::BYTES body;
    if (!asset_writer::fileBytes(asset, options, body, error)) return false;
    asset_writer::BYTES seed{form};
    seed.insert(seed.end(), body.begin(), body.end());
    return writeBytes(path, seed, error);
}

// Writes `name` into `directory` and prints it; false after saying why on stderr.
template <typename WRITE>
bool emit(const std::filesystem::path& directory, const std::string& name, WRITE write) {
    std::string error;
    if (!write((directory / name).string(), error)) {
        std::fprintf(stderr, "write-sample-assets: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    std::printf("%s\n", name.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool fuzzSeeds = argc == 3 && std::string(argv[1]) == "--fuzz-seeds";
    if (argc != 2 && !fuzzSeeds) {
        std::fprintf(stderr, "usage: write-sample-assets [--fuzz-seeds] <directory>\n");
        return kExitUsage;
    }
    const std::filesystem::path directory = argv[argc - 1];
    std::error_code code;
    std::filesystem::create_directories(directory, code);
    if (code) {
        std::fprintf(stderr, "write-sample-assets: cannot create %s: %s\n", directory.c_str(), code.message().c_str());
        return 1;
    }
    bool ok = true;
    for (const sample_assets::SAMPLE& sample : sample_assets::samples()) {
        const asset_writer::ASSET& asset = sample.asset;
        if (!fuzzSeeds) {
            ok &= emit(directory, sample.name, [&](const std::string& path, std::string& error) {
                return asset_writer::writeFile(asset, path, {}, error);
            });
            continue;
        }
        for (const std::uint8_t form : {kFuzzFormStream, kFuzzFormFile}) {
            const std::string name = sample.name + (form == kFuzzFormStream ? ".stream" : ".file");
            ok &= emit(directory, name, [&](const std::string& path, std::string& error) {
                return writeFuzzSeed(asset, form, path, error);
            });
        }
    }
    return ok ? 0 : 1;
}
