// golden-compare ACTUAL EXPECTED DIFF_OUT --tolerance T --max-fraction F
//
// Compares two PNG files: they match when they have the same size and at
// most the fraction F (0..1) of their pixels has a channel more than T
// levels (0..255) away. On a mismatch it writes a difference image to
// DIFF_OUT (see image-compare.h) and prints one line that names the three
// files and the count. Exit status: 0 match, 1 mismatch, 2 bad arguments or
// an unreadable file. Depends on lodepng.
#include <lodepng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image-compare.h"

namespace {

constexpr int kMatch = 0;
constexpr int kMismatch = 1;
constexpr int kUsageError = 2;
constexpr int kMaxChannelLevel = 255;
constexpr int kPositionalCount = 3;
constexpr double kPercent = 100.0;

struct ARGUMENTS {
    std::string files[kPositionalCount];   // actual, expected, difference
    // The parser accepts nothing below 0 for either option, so a value still at -1 after parsing
    // means the option was not given.
    int tolerance = -1;
    double maxFraction = -1;
};

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "golden-compare: %s (usage: golden-compare ACTUAL EXPECTED DIFF_OUT --tolerance 0..255 "
                 "--max-fraction 0..1)\n",
                 problem.c_str());
    return kUsageError;
}

// Takes the whole text or nothing: strtod must stop at the terminator, so "5" passes while "5x"
// and "" fail. A range error such as 1e999 sets errno, which is why errno is cleared first, and
// NaN fails both comparisons. `value` is overwritten even when the answer is false.
bool parseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == 0 && value >= low && value <= high;
}

// Fills `arguments`; on a bad command line gives the message to print.
bool parseArguments(int argc, char** argv, ARGUMENTS& arguments, std::string& problem) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--tolerance" || word == "--max-fraction") {
            double value = 0;
            const bool isTolerance = word == "--tolerance";
            // The count is tested first, so argv is not read past its last word. By the time of
            // the cast to int the value is known to lie in 0..255; 2.5 becomes 2, differs from the
            // original and is refused.
            if (i + 1 >= argc || !parseNumber(argv[i + 1], 0, isTolerance ? kMaxChannelLevel : 1, value) ||
                (isTolerance && value != static_cast<int>(value))) {
                problem = word + " needs " + (isTolerance ? "a whole number 0..255" : "a number 0..1");
                return false;
            }
            if (isTolerance) arguments.tolerance = static_cast<int>(value);
            else arguments.maxFraction = value;
            ++i;
        } else if (word.rfind("--", 0) == 0) {
            problem = "unknown option " + word;
            return false;
        } else if (positional == kPositionalCount) {
            problem = "unexpected argument " + word;
            return false;
        } else {
            arguments.files[positional++] = word;
        }
    }
    // Options and files may come in any order, and a repeated option keeps its last value; what is
    // missing shows only here, after the last word.
    if (positional != kPositionalCount) problem = "needs ACTUAL, EXPECTED and DIFF_OUT";
    else if (arguments.tolerance < 0) problem = "needs --tolerance";
    else if (arguments.maxFraction < 0) problem = "needs --max-fraction";
    // `problem` doubles as the result, so the caller has to pass it in empty.
    return problem.empty();
}

// Without further arguments lodepng decodes to 8-bit RGBA whatever the colour type of the file,
// which gives the four bytes per pixel that compareImages counts on.
bool readPng(const std::string& path, golden::IMAGE& image) {
    const unsigned error = lodepng::decode(image.rgba, image.width, image.height, path);
    if (error != 0) std::fprintf(stderr, "golden-compare: cannot read %s: %s\n", path.c_str(), lodepng_error_text(error));
    return error == 0;
}

}  // namespace

int main(int argc, char** argv) {
    ARGUMENTS arguments;
    std::string problem;
    if (!parseArguments(argc, argv, arguments, problem)) return usage(problem);
    const std::string& actualPath = arguments.files[0];
    const std::string& expectedPath = arguments.files[1];
    const std::string& differencePath = arguments.files[2];

    golden::IMAGE actual, expected;
    if (!readPng(actualPath, actual) || !readPng(expectedPath, expected)) return kUsageError;

    const golden::IMAGE_DIFFERENCE difference = golden::compareImages(actual, expected, arguments.tolerance);
    if (!difference.sameSize) {
        std::fprintf(stderr, "golden-compare: %s is %ux%u but %s is %ux%u (no difference image)\n", actualPath.c_str(),
                     actual.width, actual.height, expectedPath.c_str(), expected.width, expected.height);
        return kMismatch;
    }
    // A match returns silently and leaves DIFF_OUT alone, so a picture from an earlier run can
    // still be there.
    if (golden::withinLimits(difference, arguments.maxFraction)) return kMatch;

    const golden::IMAGE& picture = difference.picture;
    // A picture that cannot be written changes only the last part of the message; the status stays
    // 1.
    const unsigned error = lodepng::encode(differencePath, picture.rgba, picture.width, picture.height);
    const std::string written =
        error == 0 ? "difference in " + differencePath
                   : "could not write " + differencePath + ": " + lodepng_error_text(error);
    // The pixel count is above 0 here: an empty image has 0 pixels beyond out of 0 and has already
    // returned as a match. With 3 of 200 pixels beyond, the line says 1.500%.
    std::fprintf(stderr,
                 "golden-compare: %s differs from %s: %zu of %zu pixels (%.3f%%) beyond %d levels (largest %d, "
                 "allowed %.3f%%); %s\n",
                 actualPath.c_str(), expectedPath.c_str(), difference.pixelsBeyond, difference.pixelCount,
                 kPercent * static_cast<double>(difference.pixelsBeyond) / static_cast<double>(difference.pixelCount),
                 arguments.tolerance, difference.largestDifference, kPercent * arguments.maxFraction, written.c_str());
    return kMismatch;
}
