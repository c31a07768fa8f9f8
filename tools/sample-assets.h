// The samples write-sample-assets writes: one small valid asset for every
// kind of file and every kind of record the asset format has, each under a
// file name that says what it holds. The first word of a name is the kind
// ("mesh", "user", "sprite", "font", "particle", "tile", "shape"); a version
// other than the newest is named as "-v3" or "-v4". The samples are kept
// tiny because they also seed the asset-load fuzzer, which mutates them.
// Depends on the asset writer library.
#pragma once

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"

namespace sample_assets {

struct SAMPLE {
    std::string name;
    asset_writer::ASSET asset;
};

std::vector<SAMPLE> samples();

}  // namespace sample_assets
