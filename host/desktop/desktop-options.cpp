// The desktop host's command line, read with CLI11. Every value is checked
// as text before CLI11 converts it, so a bad one is reported in our words,
// naming the option, on one line.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "core_zeq/desktop/desktop-host.h"
#include "option-checks.h"
#include "scripted-input.h"

namespace zeq_desktop {

namespace {

// The same status runDesktop returns for options it refuses, so a bad option exits with 2
// whichever of the two catches it.
constexpr int kUsageError = 2;
// The largest 32-bit int. The counts are parsed as long and narrowed to int further down, so this
// bound keeps those casts from changing a value.
constexpr long kMaxCount = 2147483647;

// A CLI11 check from one of ours: CLI11 puts the option's name in front.
// Checks carry no description; the options' type names say what is asked.
CLI::Validator wholeNumberCheck(long min, long max) {
    // CLI11 takes an empty string as acceptance and any other as the error message. The parsed
    // number is thrown away, since CLI11 converts the text itself afterwards. The bounds are
    // captured by value because the lambda outlives this call.
    return CLI::Validator(
        [min, max](std::string& text) {
            long ignored = 0;
            std::string error;
            return parseWholeNumber(text, min, max, ignored, error) ? std::string() : error;
        },
        "");
}

CLI::Validator sizeCheck() {
    return CLI::Validator(
        [](std::string& text) {
            int w = 0, h = 0;
            std::string error;
            return parseSurfaceSize(text, w, h, error) ? std::string() : error;
        },
        "");
}

CLI::Validator fixedFpsCheck() {
    return CLI::Validator(
        [](std::string& text) {
            long fps = 0;
            std::string ignored;
            // A text that is no whole number gets the range message too: it
            // says what is accepted.
            return parseWholeNumber(text, kMinFixedFps, kMaxFixedFps, fps, ignored) ? std::string()
                                                                                     : text + ": " + fixedFpsRule();
        },
        "");
}

// A check from one of the scripted-input readers.
CLI::Validator scriptedCheck(bool (*parse)(const std::string&, SCRIPTED_INPUT&, std::string&)) {
    return CLI::Validator(
        [parse](std::string& text) {
            SCRIPTED_INPUT ignored;
            std::string error;
            return parse(text, ignored, error) ? std::string() : error;
        },
        "");
}

CLI::Validator folderCheck() {
    return CLI::Validator([](std::string& text) { return checkAssetDirectory(text); }, "");
}

// CLI11's messages may span lines; ours are one.
std::string oneLine(std::string text) {
    // "a\nb\n" becomes "a b": inner breaks turn into spaces, and those left at the end are
    // trimmed.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// Overlays the command line on `options`, which already holds the game's own choices; an option
// left out keeps the game's value. True means go on and run. False means the caller should exit
// with `exitCode`: 0 after printing help, 2 after a bad option.
bool parseDesktopOptions(int argc, char** argv, DESKTOP_OPTIONS& options, int& exitCode) {
    CLI::App app{"Runs " + options.gameName + " on the desktop: in a window, or headless with PNG captures.",
                 options.gameName};
    bool headless = false;
    bool window = false;
    std::string size;
    long frames = 0;
    long every = 0;
    long fixedFps = 0;
    long loseContextAt = 0;
    CLI::Option* headlessFlag = app.add_flag("--headless", headless, "Draw off-screen (Mesa's surfaceless EGL)");
    CLI::Option* windowFlag = app.add_flag("--window", window, "Draw in an SDL2 window");
    // Giving both flags is a parse error, so at most one of them is true after parsing.
    headlessFlag->excludes(windowFlag);
    app.add_option("--size", size, "Surface size in pixels (default 1280x720)")->type_name("WxH")->check(sizeCheck());
    // The option handle is kept because the value alone cannot tell `--frames 0`, a request for no
    // limit, from an absent option.
    CLI::Option* framesOption = app.add_option("--frames", frames, "Frames to run, 0 for no limit (default: "
                                                                   "600 headless, no limit in a window)")
                                    ->type_name("N")
                                    ->check(wholeNumberCheck(0, kMaxCount));
    app.add_option("--capture", options.captureDirectory, "Write frames as DIR/frame-NNNNNN.png")->type_name("DIR");
    CLI::Option* everyOption =
        app.add_option("--every", every, "Capture every K-th frame (default 1)")
            ->type_name("K")
            ->check(wholeNumberCheck(1, kMaxCount));
    CLI::Option* fpsOption =
        app.add_option("--fixed-fps", fixedFps, "Every frame lasts exactly 1/F s of game time (20 to 300)")
            ->type_name("F")
            ->check(fixedFpsCheck());
    // Gathered apart from `options`, because CLI11 replaces the contents of a vector it is bound
    // to, which would lose the folders the game set.
    std::vector<std::string> assetDirectories;
    app.add_option("--assets", assetDirectories, "Add a folder to the search list (repeatable)")
        ->type_name("DIR")
        ->check(folderCheck());
    app.add_option("--writable", options.writableDirectory, "Writable folder (default: per-user data folder)")
        ->type_name("DIR");
    bool jvm = false;
    bool noJvm = false;
    CLI::Option* jvmFlag = app.add_flag("--jvm", jvm, "Embed a JVM for the Java host classes (default with a JDK)");
    CLI::Option* noJvmFlag = app.add_flag("--no-jvm", noJvm, "Run without a JVM: files from the file system, no sound");
    jvmFlag->excludes(noJvmFlag);
    // Starts at 1 although the stored 0 means never: frames are numbered from 1, and leaving the
    // option out keeps the game's setting.
    CLI::Option* loseOption =
        app.add_option("--lose-context-at", loseContextAt, "Lose and restore the GL context at frame N")
            ->type_name("N")
            ->check(wholeNumberCheck(1, kMaxCount));
    std::vector<std::string> touches, keys;
    app.add_option("--touch-at", touches, "Finger 0 down at pixel X,Y before frame N, up before N+1 (repeatable)")
        ->type_name("N:X,Y")
        ->check(scriptedCheck(parseScriptedTouch));
    app.add_option("--key-at", keys, "Key KEY (an SDL key name) down before frame N, up before N+1 (repeatable)")
        ->type_name("N:KEY")
        ->check(scriptedCheck(parseScriptedKey));

    try {
        // CLI11 reports both help and errors by throwing. CallForHelp derives from ParseError, so
        // it has to be caught first, or `--help` would end as an error with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        exitCode = 0;
        return false;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "%s: %s\n", options.gameName.c_str(), oneLine(error.what()).c_str());
        exitCode = kUsageError;
        return false;
    }

    if (headless) options.surface = SURFACE_KIND::headless;
    if (window) options.surface = SURFACE_KIND::window;
    if (!size.empty()) {
        std::string ignored;
        // Cannot fail here, since sizeCheck ran the same parser on this text; the message is
        // dropped for that reason.
        parseSurfaceSize(size, options.width, options.height, ignored);
    }
    // An Option tests true when it was given. With `--frames 0` this stores 0; without the option
    // a negative value set earlier survives, and runDesktop then picks the default for the
    // surface.
    if (*framesOption) options.frames = static_cast<int>(frames);
    if (*everyOption) options.captureEvery = static_cast<int>(every);
    if (*fpsOption) options.fixedFps = static_cast<float>(fixedFps);
    // After the folders the game gave itself, so those are searched first.
    options.assetDirectories.insert(options.assetDirectories.end(), assetDirectories.begin(),
                                    assetDirectories.end());
    if (jvm) options.jvm = JVM_MODE::on;
    if (noJvm) options.jvm = JVM_MODE::off;
    if (*loseOption) options.loseContextAt = static_cast<int>(loseContextAt);
    std::string ignored;
    // Appended after the game's own entries, touches before keys whatever their order on the
    // command line: `--key-at 5:A --touch-at 5:1,1` stores the touch first. The texts already
    // passed scriptedCheck; runDesktop checks the entries again with the final surface size.
    for (const std::string& text : touches) {
        options.scriptedInput.emplace_back();
        parseScriptedTouch(text, options.scriptedInput.back(), ignored);
    }
    for (const std::string& text : keys) {
        options.scriptedInput.emplace_back();
        parseScriptedKey(text, options.scriptedInput.back(), ignored);
    }
    exitCode = 0;
    return true;
}

}  // namespace zeq_desktop
