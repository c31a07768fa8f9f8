/*
 * Turns the command line into a VIEW_REQUEST in two passes. CLI11 first collects the option values
 * as plain strings, then the small parsers check and convert those that were given. A failure in
 * either pass leaves as a VIEW_ERROR with the bad-input status. Optional fields stay empty for
 * absent options, so a given 0 differs from nothing given.
 */
#include "view-request.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "view-error.h"

namespace zeq_view {

namespace {

constexpr const char* kDefaultBackground = "#303030";
constexpr int kHexDigitsPerColour = 6;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;
constexpr float kChannelMax = 255.0f;
constexpr unsigned kRedShift = 16;
constexpr unsigned kGreenShift = 8;
constexpr unsigned kChannelMask = 0xFF;

// A whole decimal number of digits only (no sign, no spaces), or nothing.
std::optional<unsigned long> wholeNumber(const std::string& text) {
    // Checked before strtoul, which would itself skip leading spaces and accept a sign, turning
    // "-1" into a huge value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // strtoul reports overflow through errno but never clears it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, kDecimalBase);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

void parseSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "640x480" gives 640 and 480, while "1x2x3" leaves "2x3", which
    // wholeNumber refuses.
    const std::size_t cross = text.find('x');
    const auto w = cross == std::string::npos ? std::nullopt : wholeNumber(text.substr(0, cross));
    const auto h = cross == std::string::npos ? std::nullopt : wholeNumber(text.substr(cross + 1));
    if (!w || !h) throw badInput("--size " + text, "expected WIDTHxHEIGHT, for example 512x512");
    // Compared while still unsigned long, so the casts to int below cannot overflow.
    if (*w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
        throw badInput("--size " + text, "each side must be 1 to " + std::to_string(kMaxSide) + " pixels");
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
}

zeq::COLOR parseColour(const std::string& text) {
    const bool wellFormed = text.size() == 1 + kHexDigitsPerColour && text[0] == '#' &&
                            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!wellFormed) throw badInput("--background " + text, "expected #RRGGBB in hexadecimal digits");
    // Six hex digits need at most 24 bits, so this cannot overflow.
    const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, kHexBase);
    // For "#FF8000" the shifts 16, 8 and 0 give 255, 128 and 0, so the channels become 1.0, about
    // 0.502 and 0.
    const auto channel = [rgb](unsigned shift) {
        return static_cast<float>((rgb >> shift) & kChannelMask) / kChannelMax;
    };
    return zeq::COLOR(channel(kRedShift), channel(kGreenShift), channel(0), 1.0f);
}

unsigned parseFrame(const std::string& text) {
    const auto frame = wholeNumber(text);
    // The limit also keeps the number representable as a signed 32-bit integer.
    if (!frame || *frame > static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max()))
        throw badInput("--frame " + text, "expected a frame number from 0");
    return static_cast<unsigned>(*frame);
}

double parseSeconds(const std::string& text) {
    char* end = nullptr;
    // Empty text becomes NAN, so the finite test refuses it. That test also stops "inf" and "nan",
    // which strtod accepts, and the end pointer catches trailing text as in "2s".
    const double seconds = text.empty() ? NAN : std::strtod(text.c_str(), &end);
    if (!std::isfinite(seconds) || end != text.c_str() + text.size() || seconds < 0)
        throw badInput("--time " + text, "expected seconds, a number from 0");
    if (seconds > kMaxSeconds)
        throw badInput("--time " + text, "at most " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds");
    return seconds;
}

}  // namespace

std::optional<VIEW_REQUEST> parseViewRequest(int argc, char** argv) {
    CLI::App app{
        "Renders an asset, an image, a GIF frame or a TrueType font's glyph atlas to a PNG, "
        "headless, through the engine's own main loop.",
        "zeq-view"};
    VIEW_REQUEST request;
    std::string size, frame, animation, seconds, background = kDefaultBackground;
    app.add_option("FILE", request.file, "asset file, image (PNG, JPEG, BMP, uberimg, ...), GIF or .ttf font")
        ->required()
        ->type_name("");
    app.add_option("-o,--output", request.output, "PNG file to write")->required()->type_name("PNG");
    CLI::Option* sizeOption = app.add_option("--size", size, "picture size (default 512x512)")->type_name("WxH");
    CLI::Option* frameOption =
        app.add_option("--frame", frame, "frame N of the current animation (or of a GIF), held still")->type_name("N");
    CLI::Option* animationOption = app.add_option("--anim", animation, "animation to play, by name")->type_name("NAME");
    CLI::Option* timeOption =
        app.add_option("--time", seconds, "seconds the animation (or a GIF) plays (default 0)")->type_name("T");
    app.add_option("--background", background, "clear colour (default " + std::string(kDefaultBackground) + ")")
        ->type_name("#RRGGBB");
    // --frame cannot be combined with either of the others, but --anim and --time may go together.
    frameOption->excludes(animationOption)->excludes(timeOption);
    try {
        // CallForHelp derives from ParseError, so its handler must come first or asking for help
        // would end as bad input.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw VIEW_ERROR(kExitBadInput, error.what());
    }
    if (sizeOption->count()) parseSize(size, request.width, request.height);
    if (frameOption->count()) request.frame = parseFrame(frame);
    if (animationOption->count()) request.animation = animation;
    if (timeOption->count()) request.seconds = parseSeconds(seconds);
    // Needs no count() test, since the string starts as the default colour.
    request.background = parseColour(background);
    return request;
}

}  // namespace zeq_view
