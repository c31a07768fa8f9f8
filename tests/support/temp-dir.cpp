/*
 * Makes a uniquely named directory for a test, writes files into it and reads files back, in
 * binary mode so that no bytes are translated. Failing to create or write is a non-fatal test
 * failure.
 */
#include "support/temp-dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace test_support {

TEMP_DIR::TEMP_DIR() {
    std::string pattern = (std::filesystem::temp_directory_path() / "core_zeq-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp fills in the X's in place, so it needs a writable, zero-terminated copy.
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = name.data();
}

TEMP_DIR::~TEMP_DIR() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TEMP_DIR::write(const std::string& name, const std::string& contents) const {
    const std::string target = file(name);
    std::ofstream out(target, std::ios::binary);
    out << contents;
    if (!out) ADD_FAILURE() << "cannot write " << target;
    return target;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_support
