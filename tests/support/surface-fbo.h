// An off-screen surface of any size for the tests and benchmarks that draw
// the main loop into something else than the GL fixture's pbuffer: a colour
// texture with a 16-bit depth buffer, bound as the frame buffer while the
// object lives. Depends on GLES2 and a current context.
#pragma once

namespace test_support {

// Framebuffer 0 is bound again when the object goes away.
class SURFACE_FBO {
public:
    SURFACE_FBO(int width, int height);
    ~SURFACE_FBO();
    SURFACE_FBO(const SURFACE_FBO&) = delete;
    SURFACE_FBO& operator=(const SURFACE_FBO&) = delete;
    // Binds it again (a lost context leaves no frame buffer bound).
    void bind() const;
    bool complete() const;
    unsigned name() const { return frameBuffer; }

private:
    unsigned frameBuffer = 0, colour = 0, depth = 0;
};

}  // namespace test_support
