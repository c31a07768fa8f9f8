// The windowed surface: an SDL2 window, resizable and high-DPI aware, with
// an OpenGL ES 2.0 context and vsync. Minimising or hiding the window asks
// for a context loss; the context can be deleted and made anew while the
// window stays.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "surface.h"
#include "window-input.h"

namespace zeq_desktop {

// DISPLAY or WAYLAND_DISPLAY names a display to open a window on.
bool environmentNamesDisplay();

class WINDOW_SURFACE : public SURFACE {
public:
    // Opens SDL, the window and its first context (current); null with
    // `error` saying what refused.
    static std::unique_ptr<WINDOW_SURFACE> open(const std::string& title, int width, int height, bool escapeQuits,
                                                std::string& error);
    ~WINDOW_SURFACE() override;
    WINDOW_SURFACE(const WINDOW_SURFACE&) = delete;
    WINDOW_SURFACE& operator=(const WINDOW_SURFACE&) = delete;

    int width() const override;
    int height() const override;
    SURFACE_EVENTS poll(zeq::CORE_MANAGER* game, bool wait) override;
    bool canShow() const override { return shown; }
    bool hasContext() const override { return context != nullptr; }
    void destroyContext() override;
    bool createContext(std::string& error) override;
    void present() override;

private:
    explicit WINDOW_SURFACE(bool escapeQuits) : input(escapeQuits) {}

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool shown = true;
    bool sdlStarted = false;
    WINDOW_INPUT input;

    void handleWindowEvent(const SDL_WindowEvent& event, SURFACE_EVENTS& events);
};

}  // namespace zeq_desktop
