#include "core_zeq/render-state.h"

#include <GLES2/gl2.h>

namespace zeq {

namespace {

struct BLEND_FUNCTION {
    GLenum source;
    GLenum destination;
    const char* description;
};

constexpr BLEND_FUNCTION kBlendFunctions[] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, "disable"},
    {GL_DST_ALPHA, GL_ZERO, "zero"},
    {GL_DST_ALPHA, GL_ONE, "one"},
    {GL_DST_ALPHA, GL_SRC_COLOR, "src_color"},
    {GL_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR, "inv_src_color"},
    {GL_DST_ALPHA, GL_SRC_ALPHA, "src_alpha"},
    {GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA, "inv_src_alpha"},
    {GL_DST_ALPHA, GL_DST_ALPHA, "dest_alpha"},
    {GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, "inv_dest_alpha"},
    {GL_DST_ALPHA, GL_DST_COLOR, "dest_color"},
    {GL_DST_ALPHA, GL_ONE_MINUS_DST_COLOR, "inv_dest_color"},
};
constexpr unsigned kBlendFunctionCount = sizeof(kBlendFunctions) / sizeof(kBlendFunctions[0]);

}  // namespace

void RENDER_STATE::set(BLEND_OPENGLES blend) const {
    glBlendFunc(GL_DST_ALPHA, GL_ONE);
    if (blend < kBlendFunctionCount) glBlendFunc(kBlendFunctions[blend].source, kBlendFunctions[blend].destination);
}

const char* RENDER_STATE::getDesc(BLEND_OPENGLES blend) {
    return blend < kBlendFunctionCount ? kBlendFunctions[blend].description : "Invalid dst";
}

}  // namespace zeq
