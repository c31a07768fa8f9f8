// Runs the real zeq-view program as a process and reads back what it made:
// its exit status, what it wrote to stderr, and the PNG it wrote. Depends
// on POSIX process calls and lodepng.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace view_test {

struct RUN {
    int exitCode = -1;   // -1 when the process did not end by itself (a signal)
    std::string errors;  // all of stderr
};

// zeq-view with these arguments; stderr goes to `errorFile`.
RUN runView(const std::vector<std::string>& arguments, const std::string& errorFile);

struct RGB {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const RGB& colour);

struct PICTURE {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    // (x, y) counted from the top-left corner.
    RGB at(unsigned x, unsigned y) const;
    std::uint8_t alphaAt(unsigned x, unsigned y) const;
};

// False with `error` set when the file is missing or not a PNG.
bool readPicture(const std::string& path, PICTURE& picture, std::string& error);

// Each channel within `tolerance`.
bool near(RGB actual, RGB expected, int tolerance);

}  // namespace view_test
