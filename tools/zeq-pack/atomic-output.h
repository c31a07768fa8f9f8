// No partial output: the bytes go to a temporary file beside OUT, which is
// renamed over OUT only once it is complete, and removed on any failure.
// A reader of OUT sees the old file or the new one, never half of one.
#pragma once

#include <string>

#include "asset-writer/asset-writer.h"

namespace zeq_pack {

// Throws PACK_ERROR naming `out` when the file cannot be written.
void writeAtomically(const std::string& out, const asset_writer::BYTES& bytes);

}  // namespace zeq_pack
