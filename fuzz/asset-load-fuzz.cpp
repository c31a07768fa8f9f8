// Arbitrary bytes as a binary asset file, loaded through MESH_ZEQ over a
// real headless GL context: the loader inflates the file into the writable
// directory, parses every record, and uploads buffers and embedded images.
// The first byte says how the rest becomes the file: with kDeflateBit set the
// rest is the inflated record stream and is deflated here, because mutations
// of compressed bytes almost never survive inflate and would leave the
// record parser unexplored; without it the rest is the file as it is, so
// damaged zlib streams are covered too.
// A load that succeeds must give one buffer per frame; a failed one must
// leave nothing loaded. GL must report no error either way, since a bad file
// may never reach GL with a size or a name GL rejects.
#include <stdlib.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdio>
#include <vector>
#include <fstream>
#include <string>

#include "core_zeq/mesh-zeq.h"
#include "core_zeq/texture-manager.h"
#include "support/fuzz-gl-workspace.h"

#include <zlib.h>

namespace {

constexpr std::uint8_t kDeflateBit = 0x01;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string file = test_support::fuzzGlWorkspace("asset-load-fuzz") + "/input.zeq";
    const uint8_t* body = data + 1;
    uLongf bodySize = static_cast<uLongf>(size - 1);
    std::vector<Bytef> deflated;
    if ((data[0] & kDeflateBit) != 0) {
        deflated.resize(compressBound(bodySize));
        uLongf deflatedSize = static_cast<uLongf>(deflated.size());
        if (compress2(deflated.data(), &deflatedSize, body, bodySize, Z_BEST_SPEED) != Z_OK) std::abort();
        body = deflated.data();
        bodySize = deflatedSize;
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(body), static_cast<std::streamsize>(bodySize));
    }
    {
        zeq::MESH_ZEQ mesh;
        if (mesh.load(file.c_str())) {
            if (!mesh.isLoaded()) std::abort();
            for (unsigned f = 0; f < mesh.getTotalFrame(); ++f)
                if (mesh.getBuffer(f) == nullptr) std::abort();
            if (mesh.getBuffer(mesh.getTotalFrame()) != nullptr) std::abort();
        } else if (mesh.isLoaded()) {
            std::abort();
        }
    }
    if (glGetError() != GL_NO_ERROR) std::abort();
    // Every input starts from an empty texture cache, as after a lost context.
    zeq::TEXTURE_MANAGER::release();
    return 0;
}
