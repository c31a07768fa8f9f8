// What a fuzz target that loads through the GL context needs once per
// process: a temporary writable directory the engine writes into, and the
// headless GL context. Aborts when either cannot be had, since no input
// could then be run.
#pragma once

#include <string>

namespace test_support {

// The directory, created with `prefix` on first use and removed at exit.
const std::string& fuzzGlWorkspace(const char* prefix);

}  // namespace test_support
