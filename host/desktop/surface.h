// What the frame driver needs from the place it draws to: an SDL window or
// an off-screen EGL surface. Both own one GL context at a time, which can be
// destroyed and made anew as a phone's is.
#pragma once

#include <string>

namespace zeq {
class CORE_MANAGER;
}

namespace zeq_desktop {

// What happened since the last poll that the driver must act on.
struct SURFACE_EVENTS {
    bool quit = false;         // window closed, Escape released, SIGINT or SIGTERM
    bool loseContext = false;  // F9, or the window was minimised or hidden
};

class SURFACE {
public:
    virtual ~SURFACE() = default;

    // Drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Hands pending input to `game` (dropped when null, as while the context
    // is lost) and reports the rest. With `wait` it blocks a little for the
    // first event, so a hidden window does not spin.
    virtual SURFACE_EVENTS poll(zeq::CORE_MANAGER* game, bool wait) = 0;
    // A context may be made now: a window is shown, an off-screen surface always.
    virtual bool canShow() const = 0;
    virtual bool hasContext() const = 0;
    virtual void destroyContext() = 0;
    // A new context, current; false with `error`.
    virtual bool createContext(std::string& error) = 0;
    // Shows the frame (swap) or waits until it is drawn (glFinish).
    virtual void present() = 0;
};

}  // namespace zeq_desktop
