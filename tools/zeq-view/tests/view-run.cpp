/*
 * Starts the viewer as a separate process and turns what it leaves behind, an exit code, stderr
 * text and a PNG, into values that tests can compare. Stderr goes through a file that is read once
 * the child has ended, so there is no pipe to drain while it runs. Pixels are held as rows of RGBA
 * bytes, and both pixel readers use that layout.
 */
#include "view-run.h"

#include <fcntl.h>
#include <lodepng.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace view_test {

namespace {

constexpr unsigned kBytesPerPixel = 4;
constexpr mode_t kFileMode = 0644;

}  // namespace

RUN runView(const std::vector<std::string>& arguments, const std::string& errorFile) {
    std::vector<std::string> words{ZEQ_VIEW};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of `words`, so `words` must stay alive and unchanged until the
    // spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC drops the messages of an earlier run that used the same file.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     kFileMode);
    RUN run;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.errors = std::string("cannot start ") + argv[0];
        return run;
    }
    int status = 0;
    // exitCode is set only on a normal exit; a child killed by a signal leaves it at its initial
    // value.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(errorFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

std::ostream& operator<<(std::ostream& out, const RGB& colour) {
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

RGB PICTURE::at(unsigned x, unsigned y) const {
    // Neither reader checks bounds, so x and y must lie inside the picture. At width 32, pixel (6,
    // 6) starts at byte (6 * 32 + 6) * 4 = 792, its alpha at 795.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * kBytesPerPixel;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

std::uint8_t PICTURE::alphaAt(unsigned x, unsigned y) const {
    return rgba[(static_cast<std::size_t>(y) * width + x) * kBytesPerPixel + kBytesPerPixel - 1];
}

bool readPicture(const std::string& path, PICTURE& picture, std::string& error) {
    // lodepng appends the decoded pixels to the vector, so pass a PICTURE that is still empty.
    const unsigned status = lodepng::decode(picture.rgba, picture.width, picture.height, path);
    if (status != 0) {
        error = path + ": " + lodepng_error_text(status);
        return false;
    }
    return true;
}

// The tolerance applies to each channel separately and is inclusive: with 2, a red of 253 matches
// 255 and 252 does not.
bool near(RGB actual, RGB expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

}  // namespace view_test
