#include "test-fonts.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace pack_test {

void writeCutFont(const std::string& path, std::size_t bytes) {
    std::ifstream in(kDejaVuSans, std::ios::binary);
    std::vector<char> font(std::istreambuf_iterator<char>(in), {});
    font.resize(std::min(font.size(), bytes));
    std::ofstream(path, std::ios::binary).write(font.data(), static_cast<std::streamsize>(font.size()));
}

void writeFontWithoutTables(const std::string& path) {
    // sfnt version 1.0, 0 tables, and the three search fields.
    const char header[12] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(path, std::ios::binary).write(header, sizeof(header));
}

}  // namespace pack_test
