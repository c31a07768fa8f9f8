// GL objects the engine built, read back into memory: the bytes of a buffer
// object (GLES2 cannot read a buffer; Mesa's GL_EXT_map_buffer_range can)
// and the RGBA8 texels of a texture (through a framebuffer). The engine
// keeps no copy of what it uploads, so this is the only way to learn what
// it built. Needs a current context. Depends on GLES2 and EGL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zeq_pack {

// The whole buffer `name` bound at `target` (GL_ARRAY_BUFFER or
// GL_ELEMENT_ARRAY_BUFFER). False with `error` when it cannot be read.
bool readBufferBytes(unsigned target, unsigned name, std::vector<std::uint8_t>& out, std::string& error);

// The buffer as values of T; false when its size is no whole number of them.
template <typename T>
bool readBuffer(unsigned target, unsigned name, std::vector<T>& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readBufferBytes(target, name, bytes, error)) return false;
    if (bytes.size() % sizeof(T) != 0) {
        error = "a GL buffer of " + std::to_string(bytes.size()) + " bytes holds no whole number of values";
        return false;
    }
    out.resize(bytes.size() / sizeof(T));
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(out.data()));
    return true;
}

// Texel rows of the texture in upload order (row 0 first), 4 bytes each.
bool readTextureRgba(unsigned texture, unsigned width, unsigned height, std::vector<std::uint8_t>& out,
                     std::string& error);

}  // namespace zeq_pack
