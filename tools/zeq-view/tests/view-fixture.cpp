/*
 * Puts input files into the test's own folder, runs the program on them and decodes the PNG it
 * leaves for pixel checks. Runs within one test share the names out.png and stderr.txt, so look at
 * one result before starting the next. Failures are reported through gtest at the step that
 * failed.
 */
#include "view-fixture.h"

#include "view-inputs.h"

namespace view_test {

// A failed write marks the test failed but still returns the path: gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::string VIEW_TEST::writeAsset(const std::string& name, const asset_writer::ASSET& asset) const {
    const std::string path = dir.file(name);
    std::string error;
    EXPECT_TRUE(asset_writer::writeFile(asset, path, {}, error)) << error;
    return path;
}

std::string VIEW_TEST::writePng(const std::string& name, unsigned width, unsigned height, RGB colour) const {
    const std::string path = dir.file(name);
    std::string error;
    EXPECT_TRUE(writeSolidPng(path, width, height, colour, error)) << error;
    return path;
}

RUN VIEW_TEST::run(const std::vector<std::string>& arguments) const {
    return runView(arguments, dir.file("stderr.txt"));
}

// The ASSERTs leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to avoid
// checking a picture that was never read.
void VIEW_TEST::render(const std::vector<std::string>& arguments, PICTURE& picture) const {
    std::vector<std::string> withOutput = arguments;
    withOutput.insert(withOutput.end(), {"-o", output()});
    const RUN result = run(withOutput);
    ASSERT_EQ(0, result.exitCode) << result.errors;
    EXPECT_EQ("", result.errors);
    std::string error;
    ASSERT_TRUE(readPicture(output(), picture, error)) << error;
}

double shareOf(const PICTURE& picture, RGB colour, int tolerance) {
    std::size_t matching = 0;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x) matching += near(picture.at(x, y), colour, tolerance);
    // For example, 1200 matching pixels of an 80 x 60 picture give 1200 / 4800 = 0.25.
    return static_cast<double>(matching) / (static_cast<double>(picture.width) * picture.height);
}

}  // namespace view_test
