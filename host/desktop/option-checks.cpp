/*
 * Checks sizes, frame rates and folders and turns text into numbers, reporting a problem as text
 * instead of printing it. The checks return an empty string for a good value. The parsers return
 * false with `error` filled and leave their number outputs untouched, since they assign them only
 * after the last test. parseSurfaceSize uses parseWholeNumber for both halves and puts its own
 * message, about the whole text, in place of theirs.
 */
#include "option-checks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zeq_desktop {

std::string checkSurfaceSize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return std::to_string(width) + "x" + std::to_string(height) + ": width and height must be from 1 to " +
               std::to_string(kMaxSurfaceSide);
    return {};
}

std::string checkFixedFps(double fps) {
    // A NaN fails both range comparisons, so it is refused; 29.97 is in range, but its floor is
    // 29, so it is refused too.
    if (fps >= kMinFixedFps && fps <= kMaxFixedFps && std::floor(fps) == fps) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%g", fps);
    return std::string(text) + ": " + fixedFpsRule();
}

std::string fixedFpsRule() {
    return "must be a whole number from " + std::to_string(kMinFixedFps) + " to " + std::to_string(kMaxFixedFps) +
           ", the engine's range of forced frame rates";
}

std::string checkAssetDirectory(const std::string& directory) {
    std::error_code error;
    if (directory.empty()) return "an empty name is no folder";
    // With `error` passed, a path that cannot be examined counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(directory, error)) return directory + ": no such folder";
    return {};
}

bool parseWholeNumber(const std::string& text, long min, long max, long& value, std::string& error) {
    long parsed = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and stops at the first character that does
    // not fit: for "12a" `stop` falls short of `end`. A number too large for long shows up in
    // `status`.
    const auto [stop, status] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || status != std::errc() || stop != end) {
        error = text + ": not a whole number";
        return false;
    }
    if (parsed < min || parsed > max) {
        error = text + ": must be from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
    }
    value = parsed;
    return true;
}

bool parseSurfaceSize(const std::string& text, int& width, int& height, std::string& error) {
    // The first x splits the text, so "640x480x2" leaves "480x2" as the height, which
    // parseWholeNumber refuses.
    const size_t x = text.find('x');
    long w = 0, h = 0;
    std::string ignored;
    if (x == std::string::npos || !parseWholeNumber(text.substr(0, x), 1, kMaxSurfaceSide, w, ignored) ||
        !parseWholeNumber(text.substr(x + 1), 1, kMaxSurfaceSide, h, ignored)) {
        error = text + ": not WxH with a width and height from 1 to " + std::to_string(kMaxSurfaceSide);
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace zeq_desktop
