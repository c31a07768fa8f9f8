/*
 * Gives the frame driver an SDL window with an OpenGL ES context. open works in a fixed order:
 * video driver, SDL, context attributes, window, context, version check. A failure at any step
 * returns null with `error` set, and the destructor then undoes only what had been done.
 * Afterwards poll drains the event queue, keeping `shown` up to date from window events and
 * passing the rest to `input`, while createContext and destroyContext replace the context under a
 * window that stays open.
 */
#include "window-surface.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>

#include "gles-version.h"

namespace zeq_desktop {

namespace {

constexpr int kColourBits = 8;
constexpr int kMinDepthBits = 16;
constexpr int kGlesMajor = 2;
constexpr int kGlesMinor = 0;
constexpr int kVsync = 1;
// How long a hidden window sleeps for its next event before looking again.
constexpr int kHiddenWaitMs = 100;
constexpr const char* kGlesVersionPrefix = "OpenGL ES";

std::string sdlError(const char* call) { return std::string(call) + ": " + SDL_GetError(); }

// A variable that is set but empty counts as not set.
bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != 0;
}

// SDL tries every video driver it has, ending with ones that draw nowhere
// ("offscreen", "dummy"); a window nobody can see is no window, and headless
// mode does that job. Asking only for the display the environment names also
// keeps other drivers' probes from printing their own complaints.
bool chooseVideoDriver(std::string& error) {
    // When both are set, SDL gets the list "x11,wayland" and tries X11 first.
    const bool x11 = isSet("DISPLAY");
    const bool wayland = isSet("WAYLAND_DISPLAY");
    if (!x11 && !wayland) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // A driver the user named wins.
    if (!isSet("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    return true;
}

// Null means that SDL has no video driver running; it is tested first because strcmp must not be
// given a null pointer.
bool drawsNowhere(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

// The same condition chooseVideoDriver starts with, so when this is false open is sure to fail; it
// needs no SDL call.
bool environmentNamesDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

std::unique_ptr<WINDOW_SURFACE> WINDOW_SURFACE::open(const std::string& title, int width, int height,
                                                     bool escapeQuits, std::string& error) {
    std::unique_ptr<WINDOW_SURFACE> surface(new WINDOW_SURFACE(escapeQuits));
    if (!chooseVideoDriver(error)) return nullptr;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = sdlError("SDL_Init(video)");
        return nullptr;
    }
    // Set as soon as SDL_Init succeeds, so that the returns below shut SDL down through the
    // destructor and the ones above do not.
    surface->sdlStarted = true;
    // The driver in use is checked, not the hint: a user's SDL_VIDEODRIVER is left alone above and
    // may name "dummy".
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        error = std::string("the display cannot be opened: SDL has only its \"") +
                (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "\" video driver";
        return nullptr;
    }
    // Controllers are a bonus: a machine without a joystick subsystem still
    // gets its window.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    keepContextsAtGles2();
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlesMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlesMinor);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kMinDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    surface->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (surface->window == nullptr) {
        error = sdlError("SDL_CreateWindow");
        return nullptr;
    }
    const Uint32 flags = SDL_GetWindowFlags(surface->window);
    // The starting state comes from the window's flags, as no event has been polled yet; later
    // changes arrive through handleWindowEvent.
    surface->shown = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    // This also makes the context current, which glGetString below needs: without a current
    // context it has no version to give.
    if (!surface->createContext(error)) return nullptr;
    // SDL may give a desktop GL context when the display has no ES one; the
    // engine's calls would then reach an API it was not written for.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Only the start is compared, so "OpenGL ES 3.2" passes as well, while a desktop version text,
    // which begins with its number, is refused.
    if (version == nullptr || std::strncmp(version, kGlesVersionPrefix, std::strlen(kGlesVersionPrefix)) != 0) {
        error = std::string("the display's context is not OpenGL ES (GL_VERSION ") + (version ? version : "none") + ")";
        return nullptr;
    }
    return surface;
}

// The order matters: the context is released while its window still exists, and the window goes
// before SDL shuts down. Each step is skipped if open never got that far.
WINDOW_SURFACE::~WINDOW_SURFACE() {
    destroyContext();
    if (window != nullptr) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_Quit();
}

// Asked of SDL on each call, because the window can be resized. These are pixels, which on a
// high-density display outnumber the window's own units.
int WINDOW_SURFACE::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int WINDOW_SURFACE::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

bool WINDOW_SURFACE::createContext(std::string& error) {
    // Keeps to one context at a time, so calling this while one exists replaces it instead of
    // leaking it.
    destroyContext();
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        error = sdlError("SDL_GL_CreateContext(OpenGL ES 2.0)");
        return false;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        error = sdlError("SDL_GL_MakeCurrent");
        // Leaves `context` null, so after a failure a further attempt or the destructor finds
        // nothing half made.
        destroyContext();
        return false;
    }
    // Without vsync the frame still runs; the display just tears.
    SDL_GL_SetSwapInterval(kVsync);
    return true;
}

void WINDOW_SURFACE::destroyContext() {
    if (context == nullptr) return;
    // The context is unbound before it is deleted, so the thread is not left with a current
    // context that is going away.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
}

void WINDOW_SURFACE::present() { SDL_GL_SwapWindow(window); }

void WINDOW_SURFACE::handleWindowEvent(const SDL_WindowEvent& event, SURFACE_EVENTS& events) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Hiding reports a lost context, but the context itself is not destroyed here; the
            // caller acts on the flag. Coming back only sets `shown`, and a new context is again
            // the caller's step.
            shown = false;
            events.loseContext = true;
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED: shown = true; return;
        case SDL_WINDOWEVENT_CLOSE: events.quit = true; return;
        default: return;
    }
}

SURFACE_EVENTS WINDOW_SURFACE::poll(zeq::CORE_MANAGER* game, bool wait) {
    SURFACE_EVENTS events;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // Mouse events come in window units and the game wants pixels: a window 1280 wide with a
    // drawable 2560 wide gives a scale of 2, so a click at x = 100 becomes 200. A window size of 0
    // falls back to 1 to avoid dividing by zero.
    const float scaleX = windowWidth > 0 ? static_cast<float>(width()) / static_cast<float>(windowWidth) : 1.0f;
    const float scaleY = windowHeight > 0 ? static_cast<float>(height()) / static_cast<float>(windowHeight) : 1.0f;
    SDL_Event event;
    // Only the first event may be waited for; the loop then empties the queue without blocking. If
    // the wait runs out, the loop is skipped and the result has nothing set.
    bool pending = wait ? SDL_WaitEventTimeout(&event, kHiddenWaitMs) == 1 : SDL_PollEvent(&event) == 1;
    for (; pending; pending = SDL_PollEvent(&event) == 1) {
        if (event.type == SDL_QUIT) {
            events.quit = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            handleWindowEvent(event.window, events);
        } else {
            const INPUT_ACTION action = input.handle(event, game, scaleX, scaleY);
            // Flags are only ever raised within one poll: a window minimised and restored between
            // two polls still reports loseContext, although `shown` is true again by then.
            if (action == INPUT_ACTION::quit) events.quit = true;
            if (action == INPUT_ACTION::loseContext) events.loseContext = true;
        }
    }
    return events;
}

}  // namespace zeq_desktop
