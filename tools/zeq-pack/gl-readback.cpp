/*
 * Copies GL buffers and textures back into memory, each by its own route. readBufferBytes() maps
 * the buffer through extension functions looked up once per run; readTextureRgba() attaches the
 * texture to a short-lived framebuffer and reads its pixels. Binding 0 at the end replaces
 * whatever the caller had bound at that target. A failed read leaves `out` empty and sets `error`.
 */
#include "gl-readback.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

namespace zeq_pack {

namespace {

constexpr unsigned kRgba = 4;

// Extension entry points are not exported by the GLES library itself.
struct MAPPING {
    PFNGLMAPBUFFERRANGEEXTPROC map = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmap = nullptr;
};

MAPPING mappingFunctions() {
    MAPPING mapping;
    mapping.map = reinterpret_cast<PFNGLMAPBUFFERRANGEEXTPROC>(eglGetProcAddress("glMapBufferRangeEXT"));
    mapping.unmap = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    return mapping;
}

// Matches whole names only: a longer extension name that merely contains `name` is passed over, by
// checking for a space or an end of the list on both sides.
bool hasExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == 0)) return true;
    return false;
}

}  // namespace

bool readBufferBytes(unsigned target, unsigned name, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    static const MAPPING mapping = mappingFunctions();
    // eglGetProcAddress() may give a pointer for a function the driver lacks, so the extension
    // list is asked as well.
    if (!hasExtension("GL_EXT_map_buffer_range") || mapping.map == nullptr || mapping.unmap == nullptr) {
        error = "the GL driver cannot read buffers back (no GL_EXT_map_buffer_range)";
        return false;
    }
    glBindBuffer(target, name);
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    bool ok = size > 0;
    if (ok) {
        const void* data = mapping.map(target, 0, size, GL_MAP_READ_BIT_EXT);
        ok = data != nullptr;
        if (ok) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out.assign(bytes, bytes + size);
            // The copy is made before unmapping, which ends the pointer's life. Any result but
            // GL_TRUE means the contents may have been lost while mapped, so the copy is dropped.
            ok = mapping.unmap(target) == GL_TRUE;
        }
    }
    glBindBuffer(target, 0);
    if (!ok) {
        out.clear();
        error = "GL buffer " + std::to_string(name) + " cannot be read back";
    }
    return ok;
}

bool readTextureRgba(unsigned texture, unsigned width, unsigned height, std::vector<std::uint8_t>& out,
                     std::string& error) {
    out.assign(static_cast<std::size_t>(width) * height * kRgba, 0);
    while (glGetError() != GL_NO_ERROR) {
    }  // earlier calls' errors are not this read's
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                     out.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // Earlier errors were drained above, so one found now comes from attaching or reading this
    // texture.
    const bool ok = complete && glGetError() == GL_NO_ERROR;
    if (!ok) {
        out.clear();
        error = "GL texture " + std::to_string(texture) + " cannot be read back";
    }
    return ok;
}

}  // namespace zeq_pack
