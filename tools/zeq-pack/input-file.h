// Inputs named on the command line must exist as readable files before
// anything is made from them; the failure names the argument (PACK_ERROR).
#pragma once

#include <string>

namespace zeq_pack {

void requireReadableFile(const std::string& path, const std::string& argument);

}  // namespace zeq_pack
