// File names and paths: the temporary file assets are inflated into.
#pragma once

namespace util {

// "decompressModel.tmp", in the writable directory.
const char* getDecompressModelFileName();

}  // namespace util

const char* ___getDecompressModelFileName();
