// How a frame is drawn: the primitive, which faces are culled and which
// winding faces the viewer. Read whole from asset files (12 bytes) and
// copied into every GL buffer set, so the layout is fixed. Holds GLES2 enum
// values without including the GL headers, so hosts need not have them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace util {

// The GLES2 enum values the record defaults to and validates against
// (checked against <GLES2/gl2.h> where the record is implemented).
constexpr uint32_t kGlPoints = 0x0000;
constexpr uint32_t kGlTriangles = 0x0004;
constexpr uint32_t kGlTriangleFan = 0x0006;
constexpr uint32_t kGlFront = 0x0404;
constexpr uint32_t kGlBack = 0x0405;
constexpr uint32_t kGlFrontAndBack = 0x0408;
constexpr uint32_t kGlCw = 0x0900;
constexpr uint32_t kGlCcw = 0x0901;

struct INFO_DRAW_MODE {
    uint32_t modeDraw = kGlTriangles;   // glDrawArrays / glDrawElements primitive
    uint32_t modeCullFace = kGlBack;    // glCullFace
    uint32_t modeFrontFace = kGlCw;     // glFrontFace
};

static_assert(sizeof(INFO_DRAW_MODE) == 12, "INFO_DRAW_MODE is read whole from asset files");
static_assert(offsetof(INFO_DRAW_MODE, modeDraw) == 0, "INFO_DRAW_MODE layout");
static_assert(offsetof(INFO_DRAW_MODE, modeCullFace) == 4, "INFO_DRAW_MODE layout");
static_assert(offsetof(INFO_DRAW_MODE, modeFrontFace) == 8, "INFO_DRAW_MODE layout");

// GL_POINTS to GL_TRIANGLE_FAN.
bool is_mode_draw_valid(uint32_t modeDraw);
// GL_FRONT, GL_BACK or GL_FRONT_AND_BACK.
bool is_mode_cull_face_valid(uint32_t modeCullFace);
// GL_CW or GL_CCW.
bool is_mode_front_face_direction_valid(uint32_t modeFrontFace);

// Tests the three fields in that order. On the first invalid one, `message`
// becomes "mode draw:", "mode cull face:" or "mode front face direction:"
// followed by the value in decimal, and the result is false; `message` is
// left alone when every field is valid.
bool is_any_mode_valid(const INFO_DRAW_MODE& mode, std::string& message);

}  // namespace util
