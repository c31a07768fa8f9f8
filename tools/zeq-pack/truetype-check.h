// The packer's look at a TrueType file before the engine bakes it: the
// engine's own TrueType check (core_zeq/truetype-check.h), its refusal
// turned into the packer's one-line failure naming the argument.
#pragma once

#include <string>

namespace zeq_pack {

// Throws PACK_ERROR naming `argument` and the table at fault unless `path`
// holds a font the engine's TrueType check accepts.
void requireBakeableFont(const std::string& path, const std::string& argument);

}  // namespace zeq_pack
