// Comparisons of vectors, planes and matrices against values written out in
// the tests, element by element with a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "core_zeq/math-library.h"

namespace test_math {

constexpr float tolerance = 1e-5f;

using ROWS = std::array<float, 16>;

inline void expectMatrix(const zeq::MATRIX& actual, const ROWS& expected, float tol = tolerance) {
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.data()[i], expected[i], tol) << "element _" << i / 4 + 1 << i % 4 + 1;
    }
}

inline void expectVec3(const zeq::VEC3& actual, const zeq::VEC3& expected, float tol = tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
    EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

inline void expectPlane(const zeq::PLANE& actual, const zeq::PLANE& expected, float tol = tolerance) {
    EXPECT_NEAR(actual.a, expected.a, tol) << "a";
    EXPECT_NEAR(actual.b, expected.b, tol) << "b";
    EXPECT_NEAR(actual.c, expected.c, tol) << "c";
    EXPECT_NEAR(actual.d, expected.d, tol) << "d";
}

inline zeq::MATRIX matrixOf(const ROWS& rows) {
    zeq::MATRIX m;
    for (unsigned i = 0; i < 16; ++i) m.data()[i] = rows[i];
    return m;
}

// The point (p, 1) as a row vector times m, divided by w; written out here
// so that the tests do not depend on the engine's own transform.
inline zeq::VEC3 transformed(const zeq::VEC3& p, const zeq::MATRIX& m) {
    const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float z = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    return zeq::VEC3(x / w, y / w, z / w);
}

}  // namespace test_math
