/*
 * Loads the whole font file into memory and runs the engine's check over the bytes.
 */
#include "truetype-check.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "core_zeq/truetype-check.h"
#include "pack-error.h"

namespace zeq_pack {

void requireBakeableFont(const std::string& path, const std::string& argument) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit, so it stops here instead of being judged as an
    // empty font.
    if (!in.good() && !in.eof()) throw PACK_ERROR(argument, "cannot read it");
    std::string fault;
    if (!zeq::truetype_check::acceptFont(font.data(), font.size(), fault)) throw PACK_ERROR(argument, fault);
}

}  // namespace zeq_pack
