// The base of the zeq-view tests: a folder of their own for input files,
// the program's output and its stderr, and runs of the real program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "support/temp-dir.h"
#include "view-run.h"

namespace view_test {

class VIEW_TEST : public ::testing::Test {
protected:
    // Where run() and render() have zeq-view write its picture.
    std::string output() const { return dir.file("out.png"); }
    // Writes the asset into the folder and gives its path.
    std::string writeAsset(const std::string& name, const asset_writer::ASSET& asset) const;
    std::string writePng(const std::string& name, unsigned width, unsigned height, RGB colour) const;

    RUN run(const std::vector<std::string>& arguments) const;
    // A run with "-o output()" added that must succeed in silence; the picture it wrote.
    void render(const std::vector<std::string>& arguments, PICTURE& picture) const;

    test_support::TEMP_DIR dir;
};

// Names a parameterised test after its case's `name`.
template <typename CASE>
std::string caseName(const ::testing::TestParamInfo<CASE>& info) {
    return info.param.name;
}

// Share of the picture's pixels within `tolerance` of `colour`.
double shareOf(const PICTURE& picture, RGB colour, int tolerance);

}  // namespace view_test
