// Decodes arbitrary bytes as Base64 text behind a non-empty output. Every
// four accepted characters give at most three bytes, so the decoder may
// never append more than 3/4 of the input length (plus a group's worth of
// slack), and must keep what the output already held.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core_zeq/utilities.h"

namespace {

const std::string kPrefix = "kept";
constexpr size_t kSlack = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    std::string out = kPrefix;
    util::base_64_decode(in, out);
    if (out.size() < kPrefix.size() || out.compare(0, kPrefix.size(), kPrefix) != 0) __builtin_trap();
    if (out.size() - kPrefix.size() > size * 3 / 4 + kSlack) __builtin_trap();
    return 0;
}
