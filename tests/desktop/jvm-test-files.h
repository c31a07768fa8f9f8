// Files the JVM runs of the desktop host read through its Java classes,
// written by the tests themselves: a short WAV of a known length and a tiny
// uncompressed RGB TIFF (a format the engine's own decoders do not read, so
// only javax.imageio can show it).
#pragma once

#include <string>

namespace desktop_test {

constexpr int kWavSampleRate = 8000;

// A 16-bit mono PCM WAV of `sampleFrames` frames of a tone at kWavSampleRate.
bool writeWav(const std::string& path, int sampleFrames, std::string& error);

// A picture of kPictureSide pixels square in four quarters of one colour
// each: top left, top right, bottom left, bottom right.
constexpr unsigned kPictureSide = 8;
constexpr unsigned kPictureRgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
bool writePictureTiff(const std::string& path, std::string& error);
bool writePicturePng(const std::string& path, std::string& error);

}  // namespace desktop_test
