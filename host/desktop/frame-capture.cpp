/*
 * Turns the framebuffer into numbered PNG files: prepare makes the folder before the run, then
 * write reads the pixels, saves them under the name from fileFor and counts the file.
 */
#include "frame-capture.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core_zeq/desktop/headless-gl.h"

namespace zeq_desktop {

bool FRAME_CAPTURE::prepare(std::string& error) const {
    if (!enabled()) return true;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made || !std::filesystem::is_directory(folder)) {
        error = folder + ": cannot make the capture folder" + (made ? ": " + made.message() : "");
        return false;
    }
    return true;
}

std::string FRAME_CAPTURE::fileFor(int frameNumber) const {
    char name[32];
    // Zero padding keeps names sorted in frame order up to 999999: frame 42 gives
    // frame-000042.png.
    std::snprintf(name, sizeof name, "frame-%06d.png", frameNumber);
    return folder + "/" + name;
}

bool FRAME_CAPTURE::write(int frameNumber, int width, int height, std::string& error) {
    const std::vector<std::uint8_t> pixels = readFramebufferTopDown(width, height);
    if (!writePng(fileFor(frameNumber), pixels, width, height, error)) return false;
    // Reached only after a successful save, so failures are not counted.
    ++files;
    return true;
}

}  // namespace zeq_desktop
