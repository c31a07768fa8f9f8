/*
 * Runs convert through the shell and reads its output file back, with an empty string standing for
 * a command that did not exit with 0.
 */
#include "support/image-magick.h"

#include <cstdlib>

namespace test_support {

std::string convertImage(const TEMP_DIR& dir, const std::string& arguments, const std::string& outName) {
    const std::string out = dir.file(outName);
    const std::string command = "/usr/bin/convert " + arguments + " '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
    return readFile(out);
}

}  // namespace test_support
