/*
 * Maps the engine's numeric type codes to name strings and says which codes count as renderizable.
 * Both functions are plain look-ups that keep no state.
 */
#include "core_zeq/renderizable.h"

namespace zeq {

namespace {

constexpr int kFirstUserType = 99;
// The order is the mapping: entry i names code 99 + i, so a name inserted in the middle renumbers
// those after it and puts the case labels of isTypeRenderizable out of step.
constexpr const char* kUserTypeNames[] = {
    "_userType_begin", "_usertype_vec2", "_usertype_vec3", "_usertype_renderizable", "_usertype_timer",
    "_usertype_shader", "_usertype_audio", "_usertype_vr", "_usertype_texture", "_usertype_sprite",
    "_usertype_camera_2_target", "_usertype_render_2_texture", "_usertype_particle", "_usertype_mesh",
    "_usertype_mesh_debug", "_usertype_line", "_usertype_gif", "_usertype_frame_mesh", "_usertype_font",
    "_usertype_text", "_usertype_background", "_usertype_box2d", "_usertype_box2d_joint", "_usertype_bullet3d",
    "_usertype_tile", "_usertype_tile_obj", "_usertype_plugin", "_usertype_new_wrapper", "_usertype_end",
};
constexpr int kUserTypeCount = sizeof(kUserTypeNames) / sizeof(kUserTypeNames[0]);

}  // namespace

const char* getUserTypeAsString(int userType) {
    // For example 108 gives index 9, "_usertype_sprite"; 98 gives -1 and 128 gives 29, both
    // outside the table.
    const int index = userType - kFirstUserType;
    if (index < 0 || index >= kUserTypeCount) return "_usertype_unknown";
    return kUserTypeNames[index];
}

bool isTypeRenderizable(int userType) {
    switch (userType) {
        case 104: case 106: case 107: case 108: case 110: case 111: case 112:
        case 114: case 115: case 116: case 118: case 119: case 123: case 124:
            return true;
        default:
            return false;
    }
}

}  // namespace zeq
