// The draw-mode record as asset files hold it, and which GL enums each of
// its three validity checks takes.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "core_zeq/info-draw-mode.h"

namespace {

TEST(InfoDrawModeTest, DefaultsToTrianglesBackFacesCulledClockwiseFront) {
    const util::INFO_DRAW_MODE mode;
    // The expected values are plain numbers, so the test also pins the stored encoding: 4 is
    // GL_TRIANGLES, 1029 is GL_BACK and 2304 is GL_CW.
    EXPECT_EQ(4u, mode.modeDraw);
    EXPECT_EQ(1029u, mode.modeCullFace);
    EXPECT_EQ(2304u, mode.modeFrontFace);
}

TEST(InfoDrawModeTest, EachCheckTakesExactlyItsEnums) {
    // Draw modes run without gaps from GL_POINTS (0) to GL_TRIANGLE_FAN (6), so a loop covers
    // them, with 7 as the first value outside.
    for (uint32_t value = 0; value <= GL_TRIANGLE_FAN; ++value) EXPECT_TRUE(util::is_mode_draw_valid(value)) << value;
    EXPECT_FALSE(util::is_mode_draw_valid(GL_TRIANGLE_FAN + 1));
    EXPECT_FALSE(util::is_mode_draw_valid(0xFFFFFFFFu));

    for (uint32_t value : {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}) EXPECT_TRUE(util::is_mode_cull_face_valid(value));
    // The valid values 1028, 1029 and 1032 have a gap, so a plain range check would let 1030 and
    // 1031 through. 2304 is GL_CW, which belongs to another field.
    for (uint32_t value : {0u, 1027u, 1030u, 1031u, 1033u, 2304u}) EXPECT_FALSE(util::is_mode_cull_face_valid(value));

    EXPECT_TRUE(util::is_mode_front_face_direction_valid(GL_CW));
    EXPECT_TRUE(util::is_mode_front_face_direction_valid(GL_CCW));
    for (uint32_t value : {0u, 2303u, 2306u, 1029u}) EXPECT_FALSE(util::is_mode_front_face_direction_valid(value));
}

TEST(InfoDrawModeTest, AnyModeValidNamesTheFirstBadFieldAndItsValue) {
    const struct {
        util::INFO_DRAW_MODE mode;
        bool valid;
        const char* message;
    } cases[] = {
        {{}, true, "untouched"},
        {{GL_LINES, GL_FRONT_AND_BACK, GL_CCW}, true, "untouched"},
        {{7, 0, 0}, false, "mode draw:7"},
        {{GL_POINTS, 0, 0}, false, "mode cull face:0"},
        {{GL_POINTS, GL_FRONT, 2306}, false, "mode front face direction:2306"},
        {{0xFFFFFFFFu, GL_BACK, GL_CW}, false, "mode draw:4294967295"},
    };
    for (const auto& c : cases) {
        // A valid mode must leave the caller's message alone. {7, 0, 0} has three bad fields but
        // reports just the draw mode, which is checked first.
        std::string message = "untouched";
        EXPECT_EQ(c.valid, util::is_any_mode_valid(c.mode, message)) << c.message;
        EXPECT_EQ(c.message, message);
    }
}

}  // namespace
