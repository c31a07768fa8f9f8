// Matrix, plane, colour and primitive functions against values worked out by
// hand from the row-vector, left-handed formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core_zeq/math-library.h"
#include "expect-math.h"

using namespace zeq;
using test_math::expectMatrix;
using test_math::expectPlane;
using test_math::expectVec3;
using test_math::matrixOf;
using test_math::ROWS;
using test_math::transformed;

namespace {

constexpr float pi = 3.14159265f;
// Sine and cosine of 45 degrees, the entries of the diagonal camera axes further down.
const float rootHalf = std::sqrt(0.5f);
// No expectBuilt case expects a 7, so an entry that a builder forgets to write shows up as a
// mismatch.
constexpr float sentinel = 7;

const ROWS sentinelRows = {sentinel, sentinel, sentinel, sentinel, sentinel, sentinel, sentinel, sentinel,
                           sentinel, sentinel, sentinel, sentinel, sentinel, sentinel, sentinel, sentinel};

// A case that compares all sixteen entries. ROWS lists them row by row, so a translation sits in
// entries 13 to 15.
struct BUILT_MATRIX_CASE {
    std::string name;
    std::function<void(MATRIX*)> build;
    ROWS expected;
};

void expectBuilt(const std::vector<BUILT_MATRIX_CASE>& cases) {
    for (const BUILT_MATRIX_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from sentinels makes the builder prove that it writes the zeros and ones too,
        // instead of relying on what the matrix held before.
        MATRIX m = matrixOf(sentinelRows);
        c.build(&m);
        expectMatrix(m, c.expected);
    }
}

// A case that checks a matrix by where it sends one point. This suits composed rotations, where
// the order of turns is easier to follow on a point than in the entries.
struct MAPPED_POINT_CASE {
    std::string name;
    std::function<void(MATRIX*)> build;
    VEC3 point;
    VEC3 expected;
};

void expectMapped(const std::vector<MAPPED_POINT_CASE>& cases) {
    for (const MAPPED_POINT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        MATRIX m;
        c.build(&m);
        // A point on one axis tests just that axis's row and the translation row, so a new case
        // should pick a point that the turns in question really move.
        expectVec3(transformed(c.point, m), c.expected);
    }
}

}  // namespace

TEST(MathMatrix, BasicTransformsHaveTheRowVectorLayout) {
    // At 30 degrees sine (0.5) and cosine (about 0.866) differ, so swapping them fails. The signs
    // fix the direction of turn: about z, x moves towards +y; about y, x moves towards -z.
    const float c = std::cos(pi / 6);  // sqrt(3) / 2
    expectBuilt({
        {"identity", [](MATRIX* m) { MatrixIdentity(m); }, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"translation", [](MATRIX* m) { MatrixTranslation(m, 2, 3, 4); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1}},
        {"scaling", [](MATRIX* m) { MatrixScaling(m, 2, 3, 4); }, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        {"rotation x", [](MATRIX* m) { MatrixRotationX(m, pi / 6); },
         {1, 0, 0, 0, 0, c, 0.5f, 0, 0, -0.5f, c, 0, 0, 0, 0, 1}},
        {"rotation y", [](MATRIX* m) { MatrixRotationY(m, pi / 6); },
         {c, 0, -0.5f, 0, 0, 1, 0, 0, 0.5f, 0, c, 0, 0, 0, 0, 1}},
        {"rotation z", [](MATRIX* m) { MatrixRotationZ(m, pi / 6); },
         {c, 0.5f, 0, 0, -0.5f, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    });
}

TEST(MathMatrix, AxisAndYawPitchRollRotationsMapPoints) {
    // The expected order is roll, then pitch, then yaw. In "pitch before yaw", y is pitched to z
    // and then yawed to x; in "roll before pitch", x is rolled to y and then pitched to z. With a
    // null axis the axis terms vanish, leaving cos(pi) = -1 on the diagonal, which negates the
    // point.
    expectMapped({
        {"axis is normalised", [](MATRIX* m) { const VEC3 axis(0, 0, 2); MatrixRotationAxis(m, &axis, pi / 2); },
         {1, 0, 0}, {0, 1, 0}},
        {"a third turn about (1,1,1) cycles the axes",
         [](MATRIX* m) { const VEC3 axis(1, 1, 1); MatrixRotationAxis(m, &axis, 2 * pi / 3); }, {1, 0, 0}, {0, 1, 0}},
        {"null axis leaves cos(angle) times identity", [](MATRIX* m) { MatrixRotationAxis(m, nullptr, pi); },
         {1, 2, 3}, {-1, -2, -3}},
        {"yaw alone turns about y", [](MATRIX* m) { MatrixRotationYawPitchRoll(m, pi / 2, 0, 0); }, {0, 0, 1},
         {1, 0, 0}},
        {"pitch before yaw", [](MATRIX* m) { MatrixRotationYawPitchRoll(m, pi / 2, pi / 2, 0); }, {0, 1, 0},
         {1, 0, 0}},
        {"roll before pitch", [](MATRIX* m) { MatrixRotationYawPitchRoll(m, 0, pi / 2, pi / 2); }, {1, 0, 0},
         {0, 0, 1}},
    });
}

TEST(MathMatrix, MultiplyAppliesTheLeftMatrixFirst) {
    const MATRIX a = matrixOf({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
    const MATRIX b = matrixOf({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1});
    // The two orders differ in where the 7 falls. In ab it is row 1 of a times column 1 of b, 1*1
    // + 2*3; in ba it is row 2 of b times column 2 of a, 3*2 + 1*1.
    const ROWS ab = {7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 1, 5, 0, 1};
    const ROWS ba = {1, 2, 0, 0, 3, 7, 0, 0, 0, 0, 1, 0, 1, 5, 0, 1};
    const ROWS abTransposed = {7, 3, 0, 1, 2, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1};

    MATRIX out;
    expectMatrix(*MatrixMultiply(&out, &a, &b), ab);
    expectMatrix(*MatrixMultiply(&out, &b, &a), ba);
    // This is the transpose of the finished product a*b, not the product of the two transposes
    // taken in the same order.
    expectMatrix(*MatrixMultiplyTranspose(&out, &a, &b), abTransposed);

    MATRIX inPlace = a;
    // The output may be the left operand, so the function must not read entries it has already
    // overwritten. chainedTranslationRotationScale depends on this.
    MatrixMultiply(&inPlace, &inPlace, &b);
    expectMatrix(inPlace, ab);
    // A transpose that wrote straight into its source would lose one of each mirrored pair: here
    // _12 = 2 and _21 = 3 would both end up as 3.
    MatrixTranspose(&inPlace, &inPlace);
    expectMatrix(inPlace, abTransposed);

    MATRIX translate, scale;
    MatrixTranslation(&translate, 1, 0, 0);
    MatrixScaling(&scale, 2, 2, 2);
    // The origin is moved to (1,0,0) and then doubled to (2,0,0). Scaling first would leave it at
    // (1,0,0).
    expectVec3(transformed(VEC3(), *MatrixMultiply(&out, &translate, &scale)), {2, 0, 0});
}

TEST(MathMatrix, InverseAndDeterminantOfADenseMatrix) {
    const MATRIX m = matrixOf({2, 1, 0, 3, 0, 1, 4, 0, 1, 0, 1, 2, 0, 2, 0, 1});
    // Cofactors over the determinant 14.
    const ROWS inverse = {17 / 14.f, 5 / 14.f, -10 / 7.f, -11 / 14.f, 2 / 7.f, 1 / 7.f, -4 / 7.f, 2 / 7.f,
                          -1 / 14.f, 3 / 14.f, 1 / 7.f,   -1 / 14.f,  -4 / 7.f, -2 / 7.f, 8 / 7.f, 3 / 7.f};
    EXPECT_NEAR(MatrixDeterminant(&m), 14, test_math::tolerance);

    MATRIX out;
    float det = 0;
    // The returned pointer doubles as the success flag, so the assertion stops the test before it
    // compares an output that was not written.
    ASSERT_EQ(MatrixInverse(&out, &det, &m), &out);
    EXPECT_NEAR(det, 14, test_math::tolerance);
    expectMatrix(out, inverse);

    MATRIX inPlace = m;
    // The determinant pointer is optional, and the source may also be the output.
    ASSERT_EQ(MatrixInverse(&inPlace, nullptr, &inPlace), &inPlace);
    expectMatrix(inPlace, inverse);

    // The determinant is 2*4*8 = 64. The inverse's last row is the negated move divided by the
    // scale on its axis: -1/2, -2/4 and -3/8.
    const MATRIX scaleAndMove = matrixOf({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1});
    ASSERT_NE(MatrixInverse(&out, &det, &scaleAndMove), nullptr);
    EXPECT_NEAR(det, 64, test_math::tolerance);
    expectMatrix(out, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1});
}

TEST(MathMatrix, InverseOfASingularMatrixIsNullAndLeavesTheOutputs) {
    // Row 2 is twice row 1, so the rows are dependent. With these small integers the determinant
    // comes out as exactly 0, which is why it is compared without a tolerance.
    const MATRIX singular = matrixOf({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(MatrixDeterminant(&singular), 0);
    MATRIX out = matrixOf(sentinelRows);
    float det = sentinel;
    // On failure neither the matrix nor the determinant is written, so a caller must test the
    // returned pointer; the outputs still hold their earlier values and give no sign of the
    // failure.
    EXPECT_EQ(MatrixInverse(&out, &det, &singular), nullptr);
    expectMatrix(out, sentinelRows, 0);
    EXPECT_EQ(det, sentinel);
}

TEST(MathMatrix, LookAtBuildsTheCameraAxes) {
    // The up vector has length 2, so the expected unit axes also prove that the length of up drops
    // out. For the diagonal case x.e = r - 3r = -2r and z.e = r + 3r = 4r, which gives 2r and -4r
    // in row 4. A null target counts as the origin.
    const VEC3 eye(1, 2, 3), at(2, 2, 4), up(0, 2, 0), eyeOnX(3, 0, 0);
    const float r = rootHalf;
    expectBuilt({
        // z = (r, 0, r), x = normal(up x z) = (r, 0, -r), y = z x x = (0, 1, 0); row 4 = -(x.e, y.e, z.e).
        {"LH diagonal", [&](MATRIX* m) { MatrixLookAtLH(m, &eye, &at, &up); },
         {r, 0, r, 0, 0, 1, 0, 0, -r, 0, r, 0, 2 * r, -2, -4 * r, 1}},
        {"LH from +x to the origin", [&](MATRIX* m) { MatrixLookAtLH(m, &eyeOnX, nullptr, &up); },
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 3, 1}},
        // z points away from the target.
        {"RH from +x to the origin", [&](MATRIX* m) { MatrixLookAtRH(m, &eyeOnX, nullptr, &up); },
         {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1}},
        {"null up gives zero x and y axes", [&](MATRIX* m) { MatrixLookAtLH(m, &eyeOnX, nullptr, nullptr); },
         {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1}},
        {"null eye is the origin", [&](MATRIX* m) { MatrixLookAtLH(m, nullptr, &eyeOnX, &up); },
         {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
    });

    MATRIX view;
    MatrixLookAtLH(&view, &eye, &at, &up);
    // The eye must land on the view-space origin and the target straight ahead on +z, at its true
    // distance: at - eye is (1,0,1), of length sqrt(2).
    expectVec3(transformed(eye, view), {0, 0, 0});
    expectVec3(transformed(at, view), {0, 0, std::sqrt(2.0f)});
}

TEST(MathMatrix, ProjectionsMatchTheirFormulas) {
    // w = 4, h = 2, or l = -1, r = 3, b = -1, t = 3; zn = 2, zf = 12.
    // fovy = 2 pi / 3, aspect 2: yScale = cot(pi / 3) = 1 / sqrt(3), xScale = yScale / 2.
    const float yScale = 1 / std::sqrt(3.0f);
    // The aspect ratio is width over height, so a view twice as wide as it is high halves the x
    // scale.
    const float xScale = yScale / 2;
    // Depth maps zn to 0 and zf to 1. For OrthoLH, 0.1*2 - 0.2 = 0 and 0.1*12 - 0.2 = 1; for
    // PerspectiveLH at z = 12, (1.2*12 - 2.4) / 12 = 1. The right-handed forms look down -z, so
    // their third row changes sign. The off-centre shift is (l + r) / (r - l) = 2/4 = 0.5.
    expectBuilt({
        {"OrthoLH", [](MATRIX* m) { MatrixOrthoLH(m, 4, 2, 2, 12); },
         {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.2f, 1}},
        {"OrthoRH", [](MATRIX* m) { MatrixOrthoRH(m, 4, 2, 2, 12); },
         {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1f, 0, 0, 0, -0.2f, 1}},
        {"OrthoOffCenterLH", [](MATRIX* m) { MatrixOrthoOffCenterLH(m, -1, 3, -1, 3, 2, 12); },
         {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.1f, 0, -0.5f, -0.5f, -0.2f, 1}},
        {"OrthoOffCenterRH", [](MATRIX* m) { MatrixOrthoOffCenterRH(m, -1, 3, -1, 3, 2, 12); },
         {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.1f, 0, -0.5f, -0.5f, -0.2f, 1}},
        {"PerspectiveLH", [](MATRIX* m) { MatrixPerspectiveLH(m, 4, 2, 2, 12); },
         {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1.2f, 1, 0, 0, -2.4f, 0}},
        {"PerspectiveRH", [](MATRIX* m) { MatrixPerspectiveRH(m, 4, 2, 2, 12); },
         {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.4f, 0}},
        {"PerspectiveFovLH", [](MATRIX* m) { MatrixPerspectiveFovLH(m, 2 * pi / 3, 2, 2, 12); },
         {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, 1.2f, 1, 0, 0, -2.4f, 0}},
        {"PerspectiveFovRH", [](MATRIX* m) { MatrixPerspectiveFovRH(m, 2 * pi / 3, 2, 2, 12); },
         {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.4f, 0}},
        {"PerspectiveOffCenterLH", [](MATRIX* m) { MatrixPerspectiveOffCenterLH(m, -1, 3, -1, 3, 2, 12); },
         {1, 0, 0, 0, 0, 1, 0, 0, -0.5f, -0.5f, 1.2f, 1, 0, 0, -2.4f, 0}},
        {"PerspectiveOffCenterRH", [](MATRIX* m) { MatrixPerspectiveOffCenterRH(m, -1, 3, -1, 3, 2, 12); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0.5f, -1.2f, -1, 0, 0, -2.4f, 0}},
    });
}

TEST(MathMatrix, ReflectNormalisesThePlane) {
    // The normal has length 2 on purpose. Normalised, the plane is (0,1,0,-2), giving -1 on the
    // diagonal and a shift of 4; used as it stands it would give 1 - 2*4 = -7 and a shift of 16.
    const PLANE yIsTwo = {0, 2, 0, -4};
    const PLANE xPlusYIsZero = {1, 1, 0, 0};
    expectBuilt({
        {"y = 2", [&](MATRIX* m) { MatrixReflect(m, &yIsTwo); }, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1}},
        {"x + y = 0", [&](MATRIX* m) { MatrixReflect(m, &xPlusYIsZero); },
         {0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    });
    MATRIX m;
    // The point is 3 above the plane y = 2, so its image is 3 below it, at y = -1.
    expectVec3(transformed({1, 5, 3}, *MatrixReflect(&m, &yIsTwo)), {1, -1, 3});
}

TEST(MathMatrix, AffineTransformation2DScalesRotatesAboutTheCentreAndMoves) {
    // The centre applies to the turn and not to the scale. Scaling about (1,0) as well would leave
    // that point in place and end at (4,4) instead of (4,5).
    const VEC2 centre(1, 0), move(3, 4);
    expectMapped({
        // (1,0) scaled to (2,0), about the centre (1,0) turned to (1,1), moved by (3,4).
        {"with centre and translation",
         [&](MATRIX* m) { MatrixAffineTransformation2D(m, 2, &centre, pi / 2, &move); }, {1, 0, 0}, {4, 5, 0}},
        {"null centre and translation",
         [](MATRIX* m) { MatrixAffineTransformation2D(m, 2, nullptr, pi / 2, nullptr); }, {1, 0, 0}, {0, 2, 0}},
        {"z is not scaled", [](MATRIX* m) { MatrixAffineTransformation2D(m, 2, nullptr, 0, nullptr); }, {0, 0, 5},
         {0, 0, 5}},
    });
}

TEST(MathMatrix, TranslationRotationScaleScalesThenTurnsAboutZYXThenMoves) {
    // The scale is uneven so that its order against the turn matters: turning (1,0,0) first and
    // then stretching x would give (0,1,0), not (0,2,0).
    const VEC3 position(5, 6, 7), quarterZ(0, 0, pi / 2), stretchX(2, 1, 1);
    MATRIX m;
    MatrixTranslationRotationScale(&m, &position, &quarterZ, &stretchX);
    // (1,0,0) scaled to (2,0,0), turned about z to (0,2,0), moved.
    expectMatrix(m, {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    expectVec3(transformed({1, 0, 0}, m), {5, 8, 7});

    // About y first: (1,0,0) to (0,0,-1); then about x: to (0,1,0). The
    // opposite order would give (0,0,-1).
    const VEC3 origin, quarterXY(pi / 2, pi / 2, 0), unit(1, 1, 1);
    MatrixTranslationRotationScale(&m, &origin, &quarterXY, &unit);
    expectVec3(transformed({1, 0, 0}, m), {0, 1, 0});
}

namespace {

// The chain the closed forms stand for, step by step.
MATRIX chainedTranslationRotationScale(const VEC3& position, const VEC3& angle, const VEC3& scale) {
    MATRIX m, step;
    // With row vectors, the matrix on the left acts first, so appending factors on the right gives
    // scale, z, y, x. Changing the order of these lines changes the result that the closed forms
    // are held to.
    MatrixScaling(&m, scale.x, scale.y, scale.z);
    MatrixMultiply(&m, &m, MatrixRotationZ(&step, angle.z));
    MatrixMultiply(&m, &m, MatrixRotationY(&step, angle.y));
    MatrixMultiply(&m, &m, MatrixRotationX(&step, angle.x));
    // The last row is still (0,0,0,1) after the scale and the turns, so writing the position into
    // it equals multiplying by a translation, without another round of float arithmetic.
    m._41 = position.x;
    m._42 = position.y;
    m._43 = position.z;
    return m;
}

void expectSameValues(const MATRIX& actual, const MATRIX& expected) {
    // Exact comparison with no tolerance, though == treats 0 and -0 as equal and a NaN as unequal
    // to itself. Cases that depend on those need sameBits instead.
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(actual.data()[i], expected.data()[i]) << "entry " << i;
}

// One drawable's placement, with the angles in radians about x, y and z. The same table feeds the
// three exactness tests below.
struct PLACEMENT_CASE {
    const char* name;
    VEC3 position, angle, scale;
};

// Unrotated, each axis alone, all three, negative and large angles, and
// scales that flip, stretch and vanish.
const PLACEMENT_CASE kPlacements[] = {
    {"unrotated", {3, -4, 5}, {0, 0, 0}, {2, 3, 4}},
    {"about z", {0.5f, 0.25f, -1}, {0, 0, 0.7f}, {1.5f, 0.5f, 1}},
    {"about y", {0, 0, 0}, {0, -1.1f, 0}, {1, 2, 3}},
    {"about x", {1, 1, 1}, {2.3f, 0, 0}, {-1, 1, 0.25f}},
    {"about all three", {-7, 8, 9}, {0.3f, -2.9f, 5.1f}, {1.25f, -0.75f, 3}},
    {"large angles", {100, 200, 300}, {40.1f, -77.7f, 1234.5f}, {0.001f, 1000, 7}},
    {"zero scale", {1, 2, 3}, {0.4f, 0.5f, 0.6f}, {0, 0, 0}},
};

}  // namespace

// The pixels of every drawable depend on these values to the last bit, so
// the closed forms must give the chain's values exactly, not nearly.
TEST(MathMatrix, TranslationRotationScaleGivesTheChainedProductsValues) {
    for (const PLACEMENT_CASE& c : kPlacements) {
        SCOPED_TRACE(c.name);
        MATRIX m = matrixOf(sentinelRows);
        // The sentinels catch an entry that the closed form skips, and the return value must be
        // the output pointer so that calls can be nested.
        EXPECT_EQ(MatrixTranslationRotationScale(&m, &c.position, &c.angle, &c.scale), &m);
        expectSameValues(m, chainedTranslationRotationScale(c.position, c.angle, c.scale));
    }
}

TEST(MathMatrix, AffineMultiplyGivesMultiplysValuesForModelMatrices) {
    MATRIX projection;
    MatrixPerspectiveFovLH(&projection, 0.9f, 1.7f, 0.3f, 900);
    // The model matrices have (0,0,0,1) as their last column, but the right-hand matrix may be
    // anything. This one has no zero entry, so a term wrongly dropped on that side changes the
    // result.
    const MATRIX dense = matrixOf({0.3f, -1.7f, 2.9f, 0.1f, 4.1f, 0.7f, -0.2f, 0.9f, -3.3f, 1.9f, 0.6f, -0.4f,
                                   11.5f, -8.25f, 3.75f, 1.5f});
    for (const MATRIX* b : {static_cast<const MATRIX*>(&projection), &dense}) {
        for (const PLACEMENT_CASE& c : kPlacements) {
            SCOPED_TRACE(c.name);
            MATRIX model, expected, actual = matrixOf(sentinelRows);
            MatrixTranslationRotationScale(&model, &c.position, &c.angle, &c.scale);
            MatrixMultiply(&expected, &model, b);
            EXPECT_EQ(MatrixMultiplyAffine(&actual, &model, b), &actual);
            expectSameValues(actual, expected);
            // In place, as a caller may write the product over its model.
            MatrixMultiplyAffine(&model, &model, b);
            // The model has just been overwritten by its own product, so equality here shows that
            // the inputs were read before the output replaced them.
            expectSameValues(model, expected);
        }
    }
}

namespace {

// Comparing bytes tells -0 from 0 and accepts a NaN that has the same bits, both of which == gets
// wrong for this purpose.
bool sameBits(const MATRIX& a, const MATRIX& b) { return std::memcmp(a.data(), b.data(), sizeof(MATRIX)) == 0; }

}  // namespace

// The fused form stands in for the two calls on every drawable's draw, so
// both results must keep their bits: signed zeros from negative scales
// included, and the cases the unturned shortcut must leave to the general
// product (a NaN or infinite scale, a turned object, a -0 angle counts as 0).
TEST(MathMatrix, WorldViewProjectionGivesTheTwoCallsBits) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // The shared placements come first, so turned objects are covered as well as the unturned edge
    // cases added below.
    std::vector<PLACEMENT_CASE> cases(std::begin(kPlacements), std::end(kPlacements));
    cases.push_back({"negative scales", {2, -3, 0.5f}, {0, 0, 0}, {-2, -0.5f, -1}});
    cases.push_back({"negative zero scale", {0, 0, 0}, {0, 0, 0}, {-0.0f, 0, -0.0f}});
    // -0 compares equal to 0, so this placement counts as unturned, yet the sine of -0 is -0 and
    // its sign can reach the entries. The bits must still match.
    cases.push_back({"negative zero angle", {1, 2, 3}, {-0.0f, 0, -0.0f}, {-1, 2, 1}});
    // Infinity times 0 is NaN, so a product that skips the zero entries would give a different
    // result from one that multiplies them out.
    cases.push_back({"infinite scale", {1, 1, 1}, {0, 0, 0}, {inf, 1, 1}});
    cases.push_back({"NaN scale", {1, 1, 1}, {0, 0, 0}, {1, nan, 1}});
    MATRIX projection;
    MatrixPerspectiveFovLH(&projection, 0.9f, 1.7f, 0.3f, 900);
    // A scale and a move whose last column is (0,0,0,1), unlike the perspective matrix, whose w
    // comes from z. The two shapes put different entries of the product to work.
    const MATRIX view2d = matrixOf({0.0078125f, 0, 0, 0, 0, -0.0104f, 0, 0, 0, 0, 0.001f, 0, -1, 1, 0.5f, 1});
    for (const MATRIX* viewProjection : {static_cast<const MATRIX*>(&projection), &view2d}) {
        for (const PLACEMENT_CASE& c : cases) {
            SCOPED_TRACE(c.name);
            MATRIX expectedWorld, expected;
            MatrixTranslationRotationScale(&expectedWorld, &c.position, &c.angle, &c.scale);
            MatrixMultiplyAffine(&expected, &expectedWorld, viewProjection);
            MATRIX world = matrixOf(sentinelRows), actual = matrixOf(sentinelRows);
            // One call fills two outputs: the world matrix through the first pointer and the
            // combined matrix through the second. The second is the one returned.
            EXPECT_EQ(MatrixWorldViewProjection(&world, &actual, &c.position, &c.angle, &c.scale, viewProjection),
                      &actual);
            EXPECT_TRUE(sameBits(world, expectedWorld));
            EXPECT_TRUE(sameBits(actual, expected));
        }
    }
}

TEST(MathVector, TransformCoordDividesByW) {
    // w picks up z through _34.
    MATRIX m = matrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 2, 0, 0, 0});
    // The product is (1 + 2, 2, 4) with w = 4*1 + 0 = 4, so dividing gives (0.75, 0.5, 1).
    const VEC3 v(1, 2, 4);
    VEC3 out;
    EXPECT_EQ(vec3TransformCoord(&out, &v, &m), &out);
    expectVec3(out, {0.75f, 0.5f, 1});
}

TEST(MathPlane, NormalizeAndConstruction) {
    PLANE out;
    // The normal (0,3,4) has length 5, and d is divided by it too: 10 / 5 = 2. A plane with no
    // normal becomes all zeros, d included, rather than infinities.
    const PLANE p = {0, 3, 4, 10}, noNormal = {0, 0, 0, 5};
    expectPlane(*PlaneNormalize(&out, &p), {0, 0.6f, 0.8f, 2});
    expectPlane(*PlaneNormalize(&out, &noNormal), {0, 0, 0, 0});

    const VEC3 point(1, 2, 3), normal(0, 0, 2);
    // The normal is kept at the length given, so d = -(normal . point) = -(2*3) = -6. A null point
    // counts as the origin.
    expectPlane(*PlaneFromPointNormal(&out, &point, &normal), {0, 0, 2, -6});
    expectPlane(*PlaneFromPointNormal(&out, nullptr, &normal), {0, 0, 2, 0});

    const VEC3 a(0, 0, 5), b(2, 0, 5), c(0, 3, 5), xUnit(1, 0, 0), yUnit(0, 1, 0);
    // The normal follows (b - a) x (c - a) = (2,0,0) x (0,3,0) = (0,0,6), scaled to unit length.
    // Swapping the last two points flips both the normal and d, so the order of the points decides
    // which way the plane faces.
    expectPlane(*PlaneFromPoints(&out, &a, &b, &c), {0, 0, 1, -5});
    expectPlane(*PlaneFromPoints(&out, &a, &c, &b), {0, 0, -1, 5});
    expectPlane(*PlaneFromPoints(&out, nullptr, &xUnit, &yUnit), {0, 0, 1, 0});
}

TEST(MathPlane, IntersectLineUsesTheWholeLineAndRefusesParallels) {
    const PLANE zIsTwo = {0, 0, 1, -2};
    const VEC3 p1(1, 1, 0), p2(1, 1, 4), origin, zUnit(0, 0, 1), xUnit(1, 0, 0);
    VEC3 out;
    ASSERT_EQ(PlaneIntersectLine(&out, &zIsTwo, &p1, &p2), &out);
    expectVec3(out, {1, 1, 2});
    // The segment from z = 0 to z = 1 stops short of the plane, yet the hit at z = 2 is reported.
    // A caller that wants a segment test must check the range itself.
    ASSERT_NE(PlaneIntersectLine(&out, &zIsTwo, &origin, &zUnit), nullptr);
    expectVec3(out, {0, 0, 2});
    ASSERT_NE(PlaneIntersectLine(&out, &zIsTwo, nullptr, &zUnit), nullptr);
    expectVec3(out, {0, 0, 2});

    out = VEC3(sentinel, sentinel, sentinel);
    // A line along x keeps z = 0 and never meets z = 2. The result is null and the output stays as
    // it was.
    EXPECT_EQ(PlaneIntersectLine(&out, &zIsTwo, &origin, &xUnit), nullptr);
    EXPECT_EQ(out, VEC3(sentinel, sentinel, sentinel));
}

TEST(MathPlane, TransformMultipliesThePlaneAsARowVector) {
    // A plane moves with the inverse transpose of a point transform: x = 1
    // moved by +2 on x becomes x = 3.
    const MATRIX inverseTransposeOfMove = matrixOf({1, 0, 0, -2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const PLANE xIsOne = {1, 0, 0, -1};
    PLANE out;
    // The function multiplies by the matrix as given and does no inverting itself: d becomes 1*-2
    // + -1*1 = -3, the plane x = 3.
    expectPlane(*PlaneTransform(&out, &xIsOne, &inverseTransposeOfMove), {1, 0, 0, -3});

    MATRIX move;
    MatrixTranslation(&move, 1, 0, 0);
    const PLANE p = {1, 2, 3, 4};
    // With the plain move matrix d is added into a, 1 + 4 = 5, which is not the moved plane.
    // Preparing the inverse transpose is the caller's job.
    expectPlane(*PlaneTransform(&out, &p, &move), {5, 2, 3, 4});
}

TEST(MathPlane, TransformArrayCountsStridesInPlanes) {
    const PLANE filler = {9, 9, 9, 9}, untouched = {sentinel, sentinel, sentinel, sentinel};
    // An input stride of 2 reads in[0] and in[2], and an output stride of 3 writes out[0] and
    // out[3]. The filler would spoil the results if a stride were ignored or counted in bytes.
    const PLANE in[4] = {{1, 0, 0, 1}, filler, {0, 1, 0, 1}, filler};
    PLANE out[6] = {untouched, untouched, untouched, untouched, untouched, untouched};
    MATRIX move;
    MatrixTranslation(&move, 1, 2, 3);
    EXPECT_EQ(PlaneTransformArray(out, 3, in, 2, &move, 2), out);
    // (a, b, c, d) * move = (a + d, b + 2d, c + 3d, d).
    expectPlane(out[0], {2, 2, 3, 1});
    expectPlane(out[3], {1, 3, 3, 1});
    // The gaps between written planes belong to the caller, so they must keep their values.
    for (unsigned i : {1u, 2u, 4u, 5u}) {
        SCOPED_TRACE(i);
        expectPlane(out[i], untouched, 0);
    }
}

TEST(MathColor, FromRGBScalesBytes) {
    const unsigned char r = 255, g = 51, b = 0;
    const COLOR c = colorFromRGB(r, g, b);
    EXPECT_FLOAT_EQ(c.r, 1);
    // 51 / 255 = 0.2. The input has no alpha, so the colour comes out opaque.
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 1);
}

TEST(MathColor, FromD3DXCOLORRoundsSaturatesAndPacksARGB) {
    struct CASE {
        COLOR color;
        unsigned int packed;
        unsigned char r, g, b;
    };
    // Channels are clamped and then rounded to the nearest byte: 0.5*255 = 127.5 gives 128,
    // 0.25*255 = 63.75 gives 64, 1.5 gives 255 and -0.2 gives 0. Alpha appears in the packed value
    // alone, as its top byte.
    const CASE cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF8000u, 255, 128, 0},
        {{1.5f, -0.2f, 0.25f, 0.5f}, 0x80FF0040u, 255, 0, 64},
        {{0.2f, 0.6f, 0.999f, 0}, 0x003399FFu, 51, 153, 255},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.packed);
        COLOR color = c.color;
        // No case expects a 1, so a channel that is not written back is caught.
        unsigned char r = 1, g = 1, b = 1;
        EXPECT_EQ(colorFromD3DXCOLOR(color, r, g, b), c.packed);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

TEST(MathAzimuth, PiecewiseLinearClockwiseFromPlusY) {
    struct CASE {
        float x, y, expected;
    };
    // Within a quadrant the angle grows with the share of |x| or |y| in their sum, not with the
    // arctangent. For (1,3) the share is 1/4, giving pi/8 = 0.393, where the true angle is 0.322.
    // The two agree on the axes and diagonals. The origin has no direction and gives pi.
    const CASE cases[] = {
        {0, 5, 0},
        {0, -5, pi},
        {0, 0, pi},
        {3, 0, pi / 2},
        {-3, 0, 3 * pi / 2},
        {1, 1, pi / 4},
        {1, -1, 3 * pi / 4},
        {-1, -1, 5 * pi / 4},
        {-1, 1, 7 * pi / 4},
        // A quarter of the way through each quadrant.
        {1, 3, pi / 8},
        {3, -1, pi / 2 + pi / 8},
        {-1, -3, pi + pi / 8},
        {-3, 1, 3 * pi / 2 + pi / 8},
    };
    for (const CASE& c : cases) {
        EXPECT_NEAR(calcAzimuth(c.x, c.y), c.expected, 1e-6f) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(MathPrimitives, CubeComplexCorners) {
    // The order matters as much as the positions: p0 to p3 go round the +z face, and p4 to p7
    // repeat the same x and y on the -z face.
    const std::vector<VEC3> unitCorners = {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1},
                                           {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}};
    auto corners = [](const CUBE_COMPLEX& c) { return std::vector<VEC3>{c.p0, c.p1, c.p2, c.p3, c.p4, c.p5, c.p6, c.p7}; };
    auto scaled = [&](const VEC3& k) {
        std::vector<VEC3> out;
        // The sizes are half extents, so CUBE_COMPLEX(2.0f) reaches from -2 to 2 on each axis and
        // has edges of length 4.
        for (const VEC3& p : unitCorners) out.emplace_back(p.x * k.x, p.y * k.y, p.z * k.z);
        return out;
    };
    VEC3 half(1, 2, 3), a(1, 2, 3), b(4, 5, 6);

    EXPECT_EQ(corners(CUBE_COMPLEX()), unitCorners);
    EXPECT_EQ(corners(CUBE_COMPLEX(2.0f)), scaled(VEC3(2, 2, 2)));
    EXPECT_EQ(corners(CUBE_COMPLEX(half)), scaled(half));
    // Here p0 to p3 take their z from a and p4 to p7 from b. With a below b the first four corners
    // are on the low-z side, the reverse of the centred boxes above.
    const std::vector<VEC3> fromAToB = {{1, 2, 3}, {1, 5, 3}, {4, 5, 3}, {4, 2, 3},
                                        {1, 2, 6}, {1, 5, 6}, {4, 5, 6}, {4, 2, 6}};
    EXPECT_EQ(corners(CUBE_COMPLEX(a, b)), fromAToB);
}

TEST(MathPrimitives, BoundsOnlyWidenWhatTheCallerPassed) {
    // The negated maximum is the start value for an upper bound, because
    // numeric_limits<float>::min() is the smallest positive normal value and would hide negative
    // coordinates.
    constexpr float big = std::numeric_limits<float>::max();
    VEC3 half(1, 2, 3);
    const CUBE_COMPLEX box(half);

    // The bounds are accumulators, so the caller must start the upper one at -big and the lower
    // one at big. The upper bound is the first argument.
    VEC3 max3(-big, -big, -big), min3(big, big, big);
    box.getBounds(max3, min3);
    EXPECT_EQ(max3, VEC3(1, 2, 3));
    EXPECT_EQ(min3, VEC3(-1, -2, -3));

    // Already wider on x: kept.
    VEC2 max2(5, -big), min2(-5, big);
    box.getBounds(max2, min2);
    EXPECT_EQ(max2.x, 5);
    EXPECT_EQ(max2.y, 2);
    EXPECT_EQ(min2.x, -5);
    EXPECT_EQ(min2.y, -2);

    TRIANGLE t;
    // The extremes are spread over the vertices: the largest x, y and z come from points 2, 0 and
    // 1, the smallest from 1, 2 and 0. Skipping any vertex therefore fails.
    t.point[0] = VEC3(0, 4, -1);
    t.point[1] = VEC3(-2, 1, 3);
    t.point[2] = VEC3(6, -7, 0);
    max3 = VEC3(-big, -big, -big);
    min3 = VEC3(big, big, big);
    t.getBounds(max3, min3);
    EXPECT_EQ(max3, VEC3(6, 4, 3));
    EXPECT_EQ(min3, VEC3(-2, -7, -1));
    // The y bound of 10 is already above the triangle's highest point, 4, so it must survive while
    // x widens to 6.
    max2 = VEC2(-big, 10);
    min2 = VEC2(big, big);
    t.getBounds(max2, min2);
    EXPECT_EQ(max2.x, 6);
    EXPECT_EQ(max2.y, 10);
    EXPECT_EQ(min2.x, -2);
    EXPECT_EQ(min2.y, -7);
}
