// The limits of the desktop host's options and the one check of each, shared
// by the command line and by runDesktop (which also takes options a game
// built in code). Each check gives an empty text when the value is good, or
// what is wrong with it, without the argument's name.
#pragma once

#include <string>

namespace zeq_desktop {

// Larger surfaces are refused rather than handed to EGL or SDL: no display
// or GLES driver gives a framebuffer wider than this, and the capture buffer
// of a 16384x16384 frame is already 1 GiB.
constexpr int kMaxSurfaceSide = 16384;
// The engine clamps a forced frame rate into this range; a rate outside it
// would silently run at another speed.
constexpr int kMinFixedFps = 20;
constexpr int kMaxFixedFps = 300;

std::string checkSurfaceSize(int width, int height);
std::string checkFixedFps(double fps);
// What checkFixedFps asks for, as the end of its message.
std::string fixedFpsRule();
std::string checkAssetDirectory(const std::string& directory);

// Reads "WxH" with two whole positive numbers within the limit.
bool parseSurfaceSize(const std::string& text, int& width, int& height, std::string& error);
// Reads a whole number in [min, max] and nothing else.
bool parseWholeNumber(const std::string& text, long min, long max, long& value, std::string& error);

}  // namespace zeq_desktop
