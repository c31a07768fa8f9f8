// The process-wide search list of the file utilities, as tests inspect it.
#pragma once

#include <string>
#include <vector>

namespace test_support {

std::vector<std::string> allPaths();
size_t countInSearchList(const std::string& directory);

}  // namespace test_support
