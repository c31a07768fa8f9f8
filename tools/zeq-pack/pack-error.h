// The one way the packer fails: a bad argument or a bad input stops it with
// one line that names the argument, "zeq-pack: <argument>: <what>", and exit
// status 2. Thrown inside the tool only; main() turns it into that line.
#pragma once

#include <stdexcept>
#include <string>

namespace zeq_pack {

constexpr int kExitFailure = 2;

class PACK_ERROR : public std::runtime_error {
public:
    PACK_ERROR(const std::string& argument, const std::string& what) : std::runtime_error(argument + ": " + what) {}
};

// How an argument and its value are named in messages: --anim 'walk:0-3'.
inline std::string named(const std::string& option, const std::string& value) { return option + " '" + value + "'"; }

}  // namespace zeq_pack
