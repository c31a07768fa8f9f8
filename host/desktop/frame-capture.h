// Captures of displayed frames as PNG files: which frames are due and where
// each goes. Reads the bound framebuffer, so a window's frame must be read
// before its swap.
#pragma once

#include <string>
#include <utility>

namespace zeq_desktop {

class FRAME_CAPTURE {
public:
    // An empty directory captures nothing.
    FRAME_CAPTURE(std::string directory, int every) : folder(std::move(directory)), interval(every) {}

    bool enabled() const { return !folder.empty(); }
    // Makes the folder (and its parents) if missing; false with `error`.
    bool prepare(std::string& error) const;
    // Frame numbers count from 1; a frame is due when its number is a
    // multiple of the interval.
    bool due(int frameNumber) const { return enabled() && interval > 0 && frameNumber % interval == 0; }
    // folder/frame-NNNNNN.png
    std::string fileFor(int frameNumber) const;
    // Reads framebuffer 0 of this size and writes it; false with `error`.
    bool write(int frameNumber, int width, int height, std::string& error);
    int written() const { return files; }
    const std::string& directory() const { return folder; }

private:
    std::string folder;
    int interval;
    int files = 0;
};

}  // namespace zeq_desktop
