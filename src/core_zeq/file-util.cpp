#include "core_zeq/file-util.h"

namespace util {

namespace {
constexpr const char* decompressModelFile = "decompressModel.tmp";
}

const char* getDecompressModelFileName() { return decompressModelFile; }

}  // namespace util

const char* ___getDecompressModelFileName() { return util::getDecompressModelFileName(); }
