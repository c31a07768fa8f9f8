/*
 * Ties the header's copies of the GLES2 enum values to the real ones at compile time and tests a
 * draw-mode record against them. The combined check runs the three single-field tests in turn and
 * stops at the first failure, so its message names one field even when several are bad.
 */
#include "core_zeq/info-draw-mode.h"

#include <GLES2/gl2.h>

namespace util {

static_assert(kGlPoints == GL_POINTS && kGlTriangles == GL_TRIANGLES && kGlTriangleFan == GL_TRIANGLE_FAN,
              "primitive enums");
static_assert(kGlFront == GL_FRONT && kGlBack == GL_BACK && kGlFrontAndBack == GL_FRONT_AND_BACK,
              "cull-face enums");
static_assert(kGlCw == GL_CW && kGlCcw == GL_CCW, "front-face enums");

// The primitives run from 0 to 6 without gaps, so one comparison covers them: 6 passes, 7 fails.
bool is_mode_draw_valid(uint32_t modeDraw) {
    // GL_POINTS is 0, so an unsigned value is never below the range.
    return modeDraw <= kGlTriangleFan;
}

bool is_mode_cull_face_valid(uint32_t modeCullFace) {
    // Not a range test, because 0x0406 and 0x0407 lie between valid values.
    return modeCullFace == kGlFront || modeCullFace == kGlBack || modeCullFace == kGlFrontAndBack;
}

bool is_mode_front_face_direction_valid(uint32_t modeFrontFace) {
    return modeFrontFace == kGlCw || modeFrontFace == kGlCcw;
}

bool is_any_mode_valid(const INFO_DRAW_MODE& mode, std::string& message) {
    if (!is_mode_draw_valid(mode.modeDraw)) {
        message = "mode draw:" + std::to_string(mode.modeDraw);
        return false;
    }
    if (!is_mode_cull_face_valid(mode.modeCullFace)) {
        message = "mode cull face:" + std::to_string(mode.modeCullFace);
        return false;
    }
    if (!is_mode_front_face_direction_valid(mode.modeFrontFace)) {
        message = "mode front face direction:" + std::to_string(mode.modeFrontFace);
        return false;
    }
    return true;
}

}  // namespace util
