// Test images made at test time by Debian's ImageMagick (/usr/bin/convert),
// so that readers are checked against files nobody here wrote.
#pragma once

#include <string>

#include "support/temp-dir.h"

namespace test_support {

// Runs `/usr/bin/convert <arguments> <dir>/<outName>` (the arguments go
// through the shell as written) and returns the bytes it wrote; empty when
// convert failed.
std::string convertImage(const TEMP_DIR& dir, const std::string& arguments, const std::string& outName);

}  // namespace test_support
