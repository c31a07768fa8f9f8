// The off-screen surface: HEADLESS_GL on Mesa's surfaceless EGL platform, and
// SIGINT / SIGTERM turned into a quit between frames so the game still ends
// through its destructor.
#pragma once

#include <csignal>

#include "core_zeq/desktop/headless-gl.h"
#include "surface.h"

namespace zeq_desktop {

class HEADLESS_SURFACE : public SURFACE {
public:
    HEADLESS_SURFACE(int width, int height);
    ~HEADLESS_SURFACE() override;
    HEADLESS_SURFACE(const HEADLESS_SURFACE&) = delete;
    HEADLESS_SURFACE& operator=(const HEADLESS_SURFACE&) = delete;

    int width() const override { return surfaceWidth; }
    int height() const override { return surfaceHeight; }
    SURFACE_EVENTS poll(zeq::CORE_MANAGER* game, bool wait) override;
    bool canShow() const override { return true; }
    bool hasContext() const override { return gl.isCurrent(); }
    void destroyContext() override { gl.destroy(); }
    bool createContext(std::string& error) override;
    void present() override;

private:
    HEADLESS_GL gl;
    int surfaceWidth;
    int surfaceHeight;
    struct sigaction previousInterrupt {};
    struct sigaction previousTerminate {};
};

}  // namespace zeq_desktop
