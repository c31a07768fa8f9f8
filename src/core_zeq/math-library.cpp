// Matrix, plane and colour functions and the collision primitives' helpers.
// The matrix and plane builders reproduce the Direct3D 9 extension library's
// functions of the same names: row vectors (p' = p * M), translation in the
// fourth row, left-handed unless the name ends in RH.
#include "core_zeq/math-library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace zeq {

namespace {

constexpr float pi = 3.1415927f;
constexpr float halfPi = 1.5707964f;
constexpr float threeHalfPi = 4.712389f;

const VEC3 zeroVector;

// The public functions accept null vectors and read them as (0, 0, 0).
const VEC3& orZero(const VEC3* v) { return v ? *v : zeroVector; }

float length(const VEC3& v) { return std::sqrt(vec3Dot(v, v)); }

// A zero vector stays zero instead of turning into NaNs.
VEC3 normalized(const VEC3& v) {
    const float len = length(v);
    return len == 0 ? VEC3() : v * (1 / len);
}

VEC3 planeNormal(const PLANE& p) { return VEC3(p.a, p.b, p.c); }

// Fills the 3x3 rotation and the translation row of a view matrix whose
// columns are the camera axes; shared by both look-at builders.
MATRIX* viewFromAxes(MATRIX* out, const VEC3& xAxis, const VEC3& yAxis, const VEC3& zAxis, const VEC3& eye) {
    *out = {xAxis.x, yAxis.x, zAxis.x, 0,
            xAxis.y, yAxis.y, zAxis.y, 0,
            xAxis.z, yAxis.z, zAxis.z, 0,
            -vec3Dot(xAxis, eye), -vec3Dot(yAxis, eye), -vec3Dot(zAxis, eye), 1};
    return out;
}

MATRIX* lookAt(MATRIX* out, const VEC3& eye, const VEC3& zAxis, const VEC3* up) {
    const VEC3 xAxis = normalized(vec3Cross(orZero(up), zAxis));
    const VEC3 yAxis = vec3Cross(zAxis, xAxis);
    return viewFromAxes(out, xAxis, yAxis, zAxis, eye);
}

// The 2x2 minors of rows 1-2 (low) and rows 3-4 (high) of a matrix; the
// determinant and every cofactor of the inverse are sums of their products.
struct MINORS {
    float low[6];
    float high[6];
};

MINORS minorsOf(const MATRIX& m) {
    MINORS r;
    r.low[0] = m._11 * m._22 - m._21 * m._12;
    r.low[1] = m._11 * m._23 - m._21 * m._13;
    r.low[2] = m._11 * m._24 - m._21 * m._14;
    r.low[3] = m._12 * m._23 - m._22 * m._13;
    r.low[4] = m._12 * m._24 - m._22 * m._14;
    r.low[5] = m._13 * m._24 - m._23 * m._14;
    r.high[0] = m._31 * m._42 - m._41 * m._32;
    r.high[1] = m._31 * m._43 - m._41 * m._33;
    r.high[2] = m._31 * m._44 - m._41 * m._34;
    r.high[3] = m._32 * m._43 - m._42 * m._33;
    r.high[4] = m._32 * m._44 - m._42 * m._34;
    r.high[5] = m._33 * m._44 - m._43 * m._34;
    return r;
}

float determinantOf(const MINORS& n) {
    return n.low[0] * n.high[5] - n.low[1] * n.high[4] + n.low[2] * n.high[3] + n.low[3] * n.high[2] -
           n.low[4] * n.high[1] + n.low[5] * n.high[0];
}

template <typename POINTS>
void widen(const POINTS& points, VEC3& max, VEC3& min) {
    for (const VEC3& p : points) {
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
        max.z = std::max(max.z, p.z);
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        min.z = std::min(min.z, p.z);
    }
}

// Widens 2D bounds through the 3D ones, leaving z out of the result.
template <typename POINTS>
void widen(const POINTS& points, VEC2& max, VEC2& min) {
    VEC3 max3(max.x, max.y, 0);
    VEC3 min3(min.x, min.y, 0);
    widen(points, max3, min3);
    max = VEC2(max3.x, max3.y);
    min = VEC2(min3.x, min3.y);
}

std::array<VEC3, 8> cornersOf(const CUBE_COMPLEX& box) {
    return {box.p0, box.p1, box.p2, box.p3, box.p4, box.p5, box.p6, box.p7};
}

// One colour channel as a byte, rounded to nearest, saturated outside 0 ... 1.
unsigned int channelByte(float v) {
    constexpr unsigned int maxByte = 255;
    if (v >= 1) return maxByte;
    if (v <= 0) return 0;
    return static_cast<unsigned int>(v * maxByte + 0.5f);
}

}  // namespace

float vec3Dot(const VEC3& a, const VEC3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

VEC3 vec3Cross(const VEC3& a, const VEC3& b) {
    return VEC3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// ---------------------------------------------------------------------------
// Primitives

CUBE_COMPLEX::CUBE_COMPLEX() : CUBE_COMPLEX(1) {}

CUBE_COMPLEX::CUBE_COMPLEX(float s) {
    VEC3 half(s, s, s);
    *this = CUBE_COMPLEX(half);
}

// The unit box's corners scaled per axis: the two-corner box from
// (-hx, -hy, hz) to (hx, hy, -hz), which keeps the corner order.
CUBE_COMPLEX::CUBE_COMPLEX(VEC3& half) {
    VEC3 lowFarCorner(-half.x, -half.y, half.z);
    VEC3 highNearCorner(half.x, half.y, -half.z);
    *this = CUBE_COMPLEX(lowFarCorner, highNearCorner);
}

CUBE_COMPLEX::CUBE_COMPLEX(VEC3& a, VEC3& b)
    : p0(a.x, a.y, a.z),
      p1(a.x, b.y, a.z),
      p2(b.x, b.y, a.z),
      p3(b.x, a.y, a.z),
      p4(a.x, a.y, b.z),
      p5(a.x, b.y, b.z),
      p6(b.x, b.y, b.z),
      p7(b.x, a.y, b.z) {}

void CUBE_COMPLEX::getBounds(VEC2& max, VEC2& min) const { widen(cornersOf(*this), max, min); }

void CUBE_COMPLEX::getBounds(VEC3& max, VEC3& min) const { widen(cornersOf(*this), max, min); }

void TRIANGLE::getBounds(VEC2& max, VEC2& min) const { widen(point, max, min); }

void TRIANGLE::getBounds(VEC3& max, VEC3& min) const { widen(point, max, min); }

// ---------------------------------------------------------------------------
// Matrices

MATRIX* MatrixIdentity(MATRIX* out) { return MatrixScaling(out, 1, 1, 1); }

MATRIX* MatrixTranslation(MATRIX* out, float x, float y, float z) {
    MatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

MATRIX* MatrixScaling(MATRIX* out, float sx, float sy, float sz) {
    *out = {sx, 0, 0, 0,
            0, sy, 0, 0,
            0, 0, sz, 0,
            0, 0, 0, 1};
    return out;
}

MATRIX* MatrixRotationX(MATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = {1, 0, 0, 0,
            0, c, s, 0,
            0, -s, c, 0,
            0, 0, 0, 1};
    return out;
}

MATRIX* MatrixRotationY(MATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = {c, 0, -s, 0,
            0, 1, 0, 0,
            s, 0, c, 0,
            0, 0, 0, 1};
    return out;
}

MATRIX* MatrixRotationZ(MATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = {c, s, 0, 0,
            -s, c, 0, 0,
            0, 0, 1, 0,
            0, 0, 0, 1};
    return out;
}

// Rotation about the normalised axis; a zero or null axis leaves cos(angle)
// times the identity in the 3x3 part.
MATRIX* MatrixRotationAxis(MATRIX* out, const VEC3* axis, float angle) {
    const VEC3 v = normalized(orZero(axis));
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1 - c;
    *out = {t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
            t * v.y * v.x - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
            t * v.z * v.x + s * v.y, t * v.z * v.y - s * v.x, t * v.z * v.z + c, 0,
            0, 0, 0, 1};
    return out;
}

// Roll (about z) first, then pitch (about x), then yaw (about y).
MATRIX* MatrixRotationYawPitchRoll(MATRIX* out, float yaw, float pitch, float roll) {
    MATRIX step;
    MatrixRotationZ(out, roll);
    MatrixMultiply(out, out, MatrixRotationX(&step, pitch));
    return MatrixMultiply(out, out, MatrixRotationY(&step, yaw));
}

// Computed into a temporary so that out may be a or b.
MATRIX* MatrixMultiply(MATRIX* out, const MATRIX* a, const MATRIX* b) {
    MATRIX r;
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned col = 0; col < 4; ++col) {
            r(row, col) = (*a)(row, 0) * (*b)(0, col) + (*a)(row, 1) * (*b)(1, col) + (*a)(row, 2) * (*b)(2, col) +
                          (*a)(row, 3) * (*b)(3, col);
        }
    }
    *out = r;
    return out;
}

MATRIX* MatrixMultiplyTranspose(MATRIX* out, const MATRIX* a, const MATRIX* b) {
    return MatrixTranspose(out, MatrixMultiply(out, a, b));
}

MATRIX* MatrixTranspose(MATRIX* out, const MATRIX* m) {
    MATRIX r;
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned col = 0; col < 4; ++col) r(row, col) = (*m)(col, row);
    }
    *out = r;
    return out;
}

float MatrixDeterminant(const MATRIX* m) { return determinantOf(minorsOf(*m)); }

// The adjugate (cofactors from the 2x2 minors) divided by the determinant.
MATRIX* MatrixInverse(MATRIX* out, float* det, const MATRIX* m) {
    const MINORS n = minorsOf(*m);
    const float determinant = determinantOf(n);
    if (determinant == 0) return nullptr;
    if (det) *det = determinant;

    const float* s = n.low;
    const float* c = n.high;
    const MATRIX& a = *m;
    const MATRIX adjugate = {
        a._22 * c[5] - a._23 * c[4] + a._24 * c[3],
        -a._12 * c[5] + a._13 * c[4] - a._14 * c[3],
        a._42 * s[5] - a._43 * s[4] + a._44 * s[3],
        -a._32 * s[5] + a._33 * s[4] - a._34 * s[3],

        -a._21 * c[5] + a._23 * c[2] - a._24 * c[1],
        a._11 * c[5] - a._13 * c[2] + a._14 * c[1],
        -a._41 * s[5] + a._43 * s[2] - a._44 * s[1],
        a._31 * s[5] - a._33 * s[2] + a._34 * s[1],

        a._21 * c[4] - a._22 * c[2] + a._24 * c[0],
        -a._11 * c[4] + a._12 * c[2] - a._14 * c[0],
        a._41 * s[4] - a._42 * s[2] + a._44 * s[0],
        -a._31 * s[4] + a._32 * s[2] - a._34 * s[0],

        -a._21 * c[3] + a._22 * c[1] - a._23 * c[0],
        a._11 * c[3] - a._12 * c[1] + a._13 * c[0],
        -a._41 * s[3] + a._42 * s[1] - a._43 * s[0],
        a._31 * s[3] - a._32 * s[1] + a._33 * s[0],
    };
    const float inverseDet = 1 / determinant;
    for (unsigned i = 0; i < 16; ++i) out->data()[i] = adjugate.data()[i] * inverseDet;
    return out;
}

// The camera looks along +z: z axis towards the target.
MATRIX* MatrixLookAtLH(MATRIX* out, const VEC3* eye, const VEC3* at, const VEC3* up) {
    const VEC3& e = orZero(eye);
    return lookAt(out, e, normalized(orZero(at) - e), up);
}

// The camera looks along -z: z axis away from the target.
MATRIX* MatrixLookAtRH(MATRIX* out, const VEC3* eye, const VEC3* at, const VEC3* up) {
    const VEC3& e = orZero(eye);
    return lookAt(out, e, normalized(e - orZero(at)), up);
}

MATRIX* MatrixOrthoLH(MATRIX* out, float w, float h, float zn, float zf) {
    return MatrixOrthoOffCenterLH(out, -w / 2, w / 2, -h / 2, h / 2, zn, zf);
}

MATRIX* MatrixOrthoRH(MATRIX* out, float w, float h, float zn, float zf) {
    return MatrixOrthoOffCenterRH(out, -w / 2, w / 2, -h / 2, h / 2, zn, zf);
}

MATRIX* MatrixOrthoOffCenterLH(MATRIX* out, float l, float r, float b, float t, float zn, float zf) {
    *out = {2 / (r - l), 0, 0, 0,
            0, 2 / (t - b), 0, 0,
            0, 0, 1 / (zf - zn), 0,
            (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1};
    return out;
}

// Differs from the left-handed one only in the sign of the depth scale.
MATRIX* MatrixOrthoOffCenterRH(MATRIX* out, float l, float r, float b, float t, float zn, float zf) {
    MatrixOrthoOffCenterLH(out, l, r, b, t, zn, zf);
    out->_33 = 1 / (zn - zf);
    return out;
}

MATRIX* MatrixPerspectiveLH(MATRIX* out, float w, float h, float zn, float zf) {
    return MatrixPerspectiveOffCenterLH(out, -w / 2, w / 2, -h / 2, h / 2, zn, zf);
}

MATRIX* MatrixPerspectiveRH(MATRIX* out, float w, float h, float zn, float zf) {
    return MatrixPerspectiveOffCenterRH(out, -w / 2, w / 2, -h / 2, h / 2, zn, zf);
}

MATRIX* MatrixPerspectiveFovLH(MATRIX* out, float fovy, float aspect, float zn, float zf) {
    const float yScale = 1 / std::tan(fovy / 2);
    const float xScale = yScale / aspect;
    *out = {xScale, 0, 0, 0,
            0, yScale, 0, 0,
            0, 0, zf / (zf - zn), 1,
            0, 0, -zn * zf / (zf - zn), 0};
    return out;
}

MATRIX* MatrixPerspectiveFovRH(MATRIX* out, float fovy, float aspect, float zn, float zf) {
    MatrixPerspectiveFovLH(out, fovy, aspect, zn, zf);
    out->_33 = zf / (zn - zf);
    out->_34 = -1;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

MATRIX* MatrixPerspectiveOffCenterLH(MATRIX* out, float l, float r, float b, float t, float zn, float zf) {
    *out = {2 * zn / (r - l), 0, 0, 0,
            0, 2 * zn / (t - b), 0, 0,
            (l + r) / (l - r), (t + b) / (b - t), zf / (zf - zn), 1,
            0, 0, zn * zf / (zn - zf), 0};
    return out;
}

// Looking down -z flips the sign of the whole third row.
MATRIX* MatrixPerspectiveOffCenterRH(MATRIX* out, float l, float r, float b, float t, float zn, float zf) {
    MatrixPerspectiveOffCenterLH(out, l, r, b, t, zn, zf);
    out->_31 = (l + r) / (r - l);
    out->_32 = (t + b) / (t - b);
    out->_33 = zf / (zn - zf);
    out->_34 = -1;
    return out;
}

MATRIX* MatrixReflect(MATRIX* out, const PLANE* plane) {
    PLANE p;
    PlaneNormalize(&p, plane);
    *out = {1 - 2 * p.a * p.a, -2 * p.b * p.a, -2 * p.c * p.a, 0,
            -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.c * p.b, 0,
            -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0,
            -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1};
    return out;
}

// Scaling about the origin, rotation about rotationCenter, then translation:
// S * C^-1 * R * C * T, with absent centre and translation as identities.
MATRIX* MatrixAffineTransformation2D(MATRIX* out, float scaling, const VEC2* rotationCenter, float rotation,
                                     const VEC2* translation) {
    const VEC2 centre = rotationCenter ? *rotationCenter : VEC2();
    const VEC2 move = translation ? *translation : VEC2();
    MATRIX step;
    MatrixScaling(out, scaling, scaling, 1);
    MatrixMultiply(out, out, MatrixTranslation(&step, -centre.x, -centre.y, 0));
    MatrixMultiply(out, out, MatrixRotationZ(&step, rotation));
    MatrixMultiply(out, out, MatrixTranslation(&step, centre.x + move.x, centre.y + move.y, 0));
    return out;
}

// S * Rz * Ry * Rx with the translation in the last row, written out from
// each axis's cosine and sine: each entry is the sum of the same non-zero
// products, in the same order, that the chain of MatrixMultiply calls adds,
// so the values are the chain's (a product by 0 or 1 and a sum with 0 are
// exact). Inlined by force, so that a caller's constant cosines and sines
// leave only the products they keep, each still made (a negative scale gives
// signed zeros off the diagonal).
__attribute__((always_inline)) inline void writeTranslationRotationScale(MATRIX* out, const VEC3& position,
                                                                        const VEC3& scale, float cx, float sx,
                                                                        float cy, float sy, float cz, float sz) {
    // S * Rz: rows (a0, a1, 0) for x and y, (0, 0, scale z) for z.
    const float a00 = scale.x * cz, a01 = scale.x * sz;
    const float a10 = scale.y * -sz, a11 = scale.y * cz;
    const float a22 = scale.z;
    // * Ry: row (b0, b1, b2).
    const float b00 = a00 * cy, b01 = a01, b02 = a00 * -sy;
    const float b10 = a10 * cy, b11 = a11, b12 = a10 * -sy;
    const float b20 = a22 * sy, b22 = a22 * cy;
    // * Rx: (b0, b1 * cx + b2 * -sx, b1 * sx + b2 * cx); row z has b1 = 0.
    *out = {b00, b01 * cx + b02 * -sx, b01 * sx + b02 * cx, 0,
            b10, b11 * cx + b12 * -sx, b11 * sx + b12 * cx, 0,
            b20, b22 * -sx, b22 * cx, 0,
            position.x, position.y, position.z, 1};
}

// The matrix above for the object's angles. An angle of 0 skips its sine and
// cosine, which are 0 and 1 exactly.
MATRIX* MatrixTranslationRotationScale(MATRIX* out, const VEC3* position, const VEC3* angle, const VEC3* scale) {
    const auto cosSin = [](float a, float& c, float& s) {
        c = 1;
        s = 0;
        if (a != 0) {
            c = std::cos(a);
            s = std::sin(a);
        }
    };
    float cx, sx, cy, sy, cz, sz;
    cosSin(angle->x, cx, sx);
    cosSin(angle->y, cy, sy);
    cosSin(angle->z, cz, sz);
    writeTranslationRotationScale(out, *position, *scale, cx, sx, cy, sy, cz, sz);
    return out;
}

// Row by row, four columns at once (which compilers turn into vector
// instructions), into a temporary so that out may be a or b.
MATRIX* MatrixMultiplyAffine(MATRIX* out, const MATRIX* a, const MATRIX* b) {
    const float* bRow[4] = {&b->_11, &b->_21, &b->_31, &b->_41};
    float r[16];
    // An unturned model (most 2D objects) scales each row of b by its own
    // axis's scale: the other products are by 0.
    const bool unturned = a->_12 == 0 && a->_13 == 0 && a->_21 == 0 && a->_23 == 0 && a->_31 == 0 && a->_32 == 0;
    for (unsigned row = 0; row < 3; ++row) {
        const float* aRow = &a->_11 + row * 4;
        float* rRow = r + row * 4;
        if (unturned) {
            for (unsigned col = 0; col < 4; ++col) rRow[col] = aRow[row] * bRow[row][col];
        } else {
            for (unsigned col = 0; col < 4; ++col)
                rRow[col] = aRow[0] * bRow[0][col] + aRow[1] * bRow[1][col] + aRow[2] * bRow[2][col];
        }
    }
    for (unsigned col = 0; col < 4; ++col)
        r[12 + col] = a->_41 * bRow[0][col] + a->_42 * bRow[1][col] + a->_43 * bRow[2][col] + bRow[3][col];
    std::memcpy(out->data(), r, sizeof(r));
    return out;
}

MATRIX* MatrixWorldViewProjection(MATRIX* world, MATRIX* out, const VEC3* position, const VEC3* angle,
                                  const VEC3* scale, const MATRIX* viewProjection) {
    // A scale that is not finite leaves NaN off the diagonal (a product of
    // infinity by 0), which MatrixMultiplyAffine's general case handles.
    if (angle->x != 0 || angle->y != 0 || angle->z != 0 || !std::isfinite(scale->x) || !std::isfinite(scale->y) ||
        !std::isfinite(scale->z)) {
        MatrixTranslationRotationScale(world, position, angle, scale);
        return MatrixMultiplyAffine(out, world, viewProjection);
    }
    // MatrixTranslationRotationScale's matrix with every cosine 1 and every
    // sine 0, each entry with its bits.
    writeTranslationRotationScale(world, *position, *scale, 1, 0, 1, 0, 1, 0);
    const float b00 = world->_11, m11 = world->_22, m22 = world->_33;
    // MatrixMultiplyAffine's unturned case: each of the view's first three
    // rows scaled by the diagonal, the last the position through the view.
    const float* v = viewProjection->data();
    float r[16];
    for (unsigned col = 0; col < 4; ++col) {
        r[col] = b00 * v[col];
        r[4 + col] = m11 * v[4 + col];
        r[8 + col] = m22 * v[8 + col];
        r[12 + col] = position->x * v[col] + position->y * v[4 + col] + position->z * v[8 + col] + v[12 + col];
    }
    std::memcpy(out->data(), r, sizeof(r));
    return out;
}

// ---------------------------------------------------------------------------
// Planes

PLANE* PlaneNormalize(PLANE* out, const PLANE* p) {
    const float len = length(planeNormal(*p));
    if (len == 0) {
        *out = {0, 0, 0, 0};
    } else {
        const float inverseLen = 1 / len;
        *out = {p->a * inverseLen, p->b * inverseLen, p->c * inverseLen, p->d * inverseLen};
    }
    return out;
}

PLANE* PlaneFromPointNormal(PLANE* out, const VEC3* point, const VEC3* normal) {
    const VEC3& n = orZero(normal);
    *out = {n.x, n.y, n.z, -vec3Dot(orZero(point), n)};
    return out;
}

PLANE* PlaneFromPoints(PLANE* out, const VEC3* p1, const VEC3* p2, const VEC3* p3) {
    const VEC3& origin = orZero(p1);
    const VEC3 normal = normalized(vec3Cross(orZero(p2) - origin, orZero(p3) - origin));
    return PlaneFromPointNormal(out, &origin, &normal);
}

// The whole line through p1 and p2, not only the segment between them.
VEC3* PlaneIntersectLine(VEC3* out, const PLANE* plane, const VEC3* p1, const VEC3* p2) {
    const VEC3& start = orZero(p1);
    const VEC3 direction = orZero(p2) - start;
    const VEC3 normal = planeNormal(*plane);
    const float along = vec3Dot(normal, direction);
    if (along == 0) return nullptr;
    const float t = (plane->d + vec3Dot(normal, start)) / along;
    *out = start - direction * t;
    return out;
}

PLANE* PlaneTransform(PLANE* out, const PLANE* plane, const MATRIX* m) {
    const PLANE p = *plane;
    *out = {p.a * m->_11 + p.b * m->_21 + p.c * m->_31 + p.d * m->_41,
            p.a * m->_12 + p.b * m->_22 + p.c * m->_32 + p.d * m->_42,
            p.a * m->_13 + p.b * m->_23 + p.c * m->_33 + p.d * m->_43,
            p.a * m->_14 + p.b * m->_24 + p.c * m->_34 + p.d * m->_44};
    return out;
}

PLANE* PlaneTransformArray(PLANE* out, unsigned outStride, const PLANE* in, unsigned inStride, const MATRIX* m,
                           unsigned n) {
    for (unsigned i = 0; i < n; ++i) PlaneTransform(&out[i * outStride], &in[i * inStride], m);
    return out;
}

VEC3* vec3TransformCoord(VEC3* out, const VEC3* v, MATRIX* m) {
    const VEC3 p = *v;
    const float w = p.x * m->_14 + p.y * m->_24 + p.z * m->_34 + m->_44;
    *out = VEC3((p.x * m->_11 + p.y * m->_21 + p.z * m->_31 + m->_41) / w,
                (p.x * m->_12 + p.y * m->_22 + p.z * m->_32 + m->_42) / w,
                (p.x * m->_13 + p.y * m->_23 + p.z * m->_33 + m->_43) / w);
    return out;
}

// ---------------------------------------------------------------------------
// Colours and angles

COLOR colorFromRGB(const unsigned char& r, const unsigned char& g, const unsigned char& b) {
    constexpr float maxByte = 255;
    return COLOR(r / maxByte, g / maxByte, b / maxByte, 1);
}

unsigned int colorFromD3DXCOLOR(COLOR& c, unsigned char& r, unsigned char& g, unsigned char& b) {
    const unsigned int red = channelByte(c.r);
    const unsigned int green = channelByte(c.g);
    const unsigned int blue = channelByte(c.b);
    r = static_cast<unsigned char>(red);
    g = static_cast<unsigned char>(green);
    b = static_cast<unsigned char>(blue);
    return (channelByte(c.a) << 24) | (red << 16) | (green << 8) | blue;
}

// Cheaper than atan2 and monotonic, which is all the callers need: within a
// quadrant the angle grows linearly with |x| / (|x| + |y|) (with |y| in the
// quadrants starting on the x axis), and the axes give the quarter angles.
float calcAzimuth(float x, float y) {
    if (x == 0) return y > 0 ? 0 : pi;
    if (y == 0) return x > 0 ? halfPi : threeHalfPi;
    if (x > 0) return y > 0 ? halfPi * x / (x + y) : halfPi + halfPi * y / (y - x);
    return y < 0 ? pi + halfPi * x / (x + y) : threeHalfPi + halfPi * y / (y - x);
}

}  // namespace zeq
