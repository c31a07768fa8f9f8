// No partial output: the bytes go to a temporary file beside OUT, which is
// renamed over OUT only once it is complete, and removed on any failure.
// A reader of OUT sees the old file or the new one, never half of one.
// Several files written together are all complete before any is renamed.
#pragma once

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"

namespace zeq_pack {

// Throws PACK_ERROR naming `out` when the file cannot be written.
void writeAtomically(const std::string& out, const asset_writer::BYTES& bytes);

struct OUTPUT_FILE {
    std::string path;
    const asset_writer::BYTES* bytes;
};

// Files that belong together (an asset and the texture it names): all of
// them are written or none is.
void writeAtomically(const std::vector<OUTPUT_FILE>& files);

}  // namespace zeq_pack
