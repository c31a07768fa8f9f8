// Runs a part of the packer in a child process of its own. stb_truetype
// trusts what a font's glyphs say and asserts (aborts) on some damaged
// ones; in a child, such an end becomes the packer's one-line failure
// instead of a core dump, and nothing is written, as the child only writes
// once its work is done.
#pragma once

#include <functional>
#include <string>

namespace zeq_pack {

// Runs `work` in a child and gives the packer's exit status: the child's
// own, with what it wrote on stderr passed on, or kExitFailure after one
// line "zeq-pack: <argument>: <whenKilled>" when the child was killed.
// PACK_ERROR and other exceptions thrown by `work` end the child as
// main() ends the packer.
int runContained(const std::function<void()>& work, const std::string& argument, const std::string& whenKilled);

}  // namespace zeq_pack
