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

// One call with the pair that ends up in force: setting (GL_DST_ALPHA,
// GL_ONE) first and the table's pair after it leaves the same state, but
// changes the blend state twice per draw, which the driver then validates
// again before every draw even when every object asks for the same pair.
void RENDER_STATE::set(BLEND_OPENGLES blend) const {
    if (blend < kBlendFunctionCount)
        glBlendFunc(kBlendFunctions[blend].source, kBlendFunctions[blend].destination);
    else
        glBlendFunc(GL_DST_ALPHA, GL_ONE);
}

const char* RENDER_STATE::getDesc(BLEND_OPENGLES blend) {
    return blend < kBlendFunctionCount ? kBlendFunctions[blend].description : "Invalid dst";
}

}  // namespace zeq
