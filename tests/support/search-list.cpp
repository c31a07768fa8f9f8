/*
 * Takes a fresh copy of the search list on each call; countInSearchList compares whole strings, so
 * another spelling of a directory is not counted.
 */
#include "support/search-list.h"

#include <algorithm>

#include "core_zeq/file-util.h"

namespace test_support {

std::vector<std::string> allPaths() {
    std::vector<std::string> paths;
    util::getAllPaths(paths);
    return paths;
}

size_t countInSearchList(const std::string& directory) {
    const std::vector<std::string> paths = allPaths();
    return static_cast<size_t>(std::count(paths.begin(), paths.end(), directory));
}

}  // namespace test_support
