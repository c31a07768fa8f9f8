// Vectors, matrices, planes and colours, the matrix and plane functions that
// build transforms, projections and frustum planes, and the primitives used
// for collision shapes and bounds. Row-major matrices, row vectors (p' = p * M),
// left-handed conventions; each function computes what its D3DX namesake does.
// Depends on nothing but <cmath>.
#pragma once

namespace zeq {

struct VEC2 {
    float x, y;
    VEC2() : x(0), y(0) {}
    VEC2(float x_, float y_) : x(x_), y(y_) {}
};

struct VEC3 {
    float x, y, z;
    VEC3() : x(0), y(0), z(0) {}
    VEC3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    VEC3 operator+(const VEC3& o) const { return VEC3(x + o.x, y + o.y, z + o.z); }
    VEC3 operator-(const VEC3& o) const { return VEC3(x - o.x, y - o.y, z - o.z); }
    VEC3 operator*(float s) const { return VEC3(x * s, y * s, z * s); }
    VEC3 operator-() const { return VEC3(-x, -y, -z); }
    bool operator==(const VEC3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const VEC3& o) const { return !(*this == o); }
};

struct MATRIX {
    float _11, _12, _13, _14;
    float _21, _22, _23, _24;
    float _31, _32, _33, _34;
    float _41, _42, _43, _44;
    float& operator()(unsigned row, unsigned col) { return (&_11)[row * 4 + col]; }
    float operator()(unsigned row, unsigned col) const { return (&_11)[row * 4 + col]; }
    float* data() { return &_11; }
    const float* data() const { return &_11; }
};

struct PLANE {
    float a, b, c, d;
};

struct COLOR {
    float r, g, b, a;
    COLOR() : r(0), g(0), b(0), a(0) {}
    COLOR(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// Collision shapes and bounds, in an object's local space.
struct CUBE {
    VEC3 halfDim;
    VEC3 absCenter;
};

struct SPHERE {
    float ray;
    VEC3 absCenter;
    SPHERE() : ray(0) {}
};

struct TRIANGLE {
    VEC3 point[3];
    // Widens max and min (initialised by the caller) by the three points.
    void getBounds(VEC2& max, VEC2& min) const;
    void getBounds(VEC3& max, VEC3& min) const;
};

struct CUBE_COMPLEX {
    VEC3 p0, p1, p2, p3, p4, p5, p6, p7;
    CUBE_COMPLEX();
    explicit CUBE_COMPLEX(float s);
    explicit CUBE_COMPLEX(VEC3& half);
    CUBE_COMPLEX(VEC3& a, VEC3& b);
    // Widens max and min (initialised by the caller) by the eight corners.
    void getBounds(VEC2& max, VEC2& min) const;
    void getBounds(VEC3& max, VEC3& min) const;
};

struct _VEC3_POINT {
    float x, y, z;
    void set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    void set(const VEC3& v) { x = v.x; y = v.y; z = v.z; }
    operator VEC3() const { return VEC3(x, y, z); }
    operator VEC3*() { return reinterpret_cast<VEC3*>(this); }
};

MATRIX* MatrixIdentity(MATRIX* out);
MATRIX* MatrixTranslation(MATRIX* out, float x, float y, float z);
MATRIX* MatrixScaling(MATRIX* out, float sx, float sy, float sz);
MATRIX* MatrixRotationX(MATRIX* out, float angle);
MATRIX* MatrixRotationY(MATRIX* out, float angle);
MATRIX* MatrixRotationZ(MATRIX* out, float angle);
MATRIX* MatrixRotationAxis(MATRIX* out, const VEC3* axis, float angle);
MATRIX* MatrixRotationYawPitchRoll(MATRIX* out, float yaw, float pitch, float roll);
MATRIX* MatrixMultiply(MATRIX* out, const MATRIX* a, const MATRIX* b);
MATRIX* MatrixMultiplyTranspose(MATRIX* out, const MATRIX* a, const MATRIX* b);
MATRIX* MatrixTranspose(MATRIX* out, const MATRIX* m);
float MatrixDeterminant(const MATRIX* m);
// Null, with `out` untouched, when m is singular; otherwise out (det written when given).
MATRIX* MatrixInverse(MATRIX* out, float* det, const MATRIX* m);
MATRIX* MatrixLookAtLH(MATRIX* out, const VEC3* eye, const VEC3* at, const VEC3* up);
MATRIX* MatrixLookAtRH(MATRIX* out, const VEC3* eye, const VEC3* at, const VEC3* up);
MATRIX* MatrixOrthoLH(MATRIX* out, float w, float h, float zn, float zf);
MATRIX* MatrixOrthoRH(MATRIX* out, float w, float h, float zn, float zf);
MATRIX* MatrixOrthoOffCenterLH(MATRIX* out, float l, float r, float b, float t, float zn, float zf);
MATRIX* MatrixOrthoOffCenterRH(MATRIX* out, float l, float r, float b, float t, float zn, float zf);
MATRIX* MatrixPerspectiveLH(MATRIX* out, float w, float h, float zn, float zf);
MATRIX* MatrixPerspectiveRH(MATRIX* out, float w, float h, float zn, float zf);
MATRIX* MatrixPerspectiveFovLH(MATRIX* out, float fovy, float aspect, float zn, float zf);
MATRIX* MatrixPerspectiveFovRH(MATRIX* out, float fovy, float aspect, float zn, float zf);
MATRIX* MatrixPerspectiveOffCenterLH(MATRIX* out, float l, float r, float b, float t, float zn, float zf);
MATRIX* MatrixPerspectiveOffCenterRH(MATRIX* out, float l, float r, float b, float t, float zn, float zf);
MATRIX* MatrixReflect(MATRIX* out, const PLANE* plane);
MATRIX* MatrixAffineTransformation2D(MATRIX* out, float scaling, const VEC2* rotationCenter, float rotation,
                                     const VEC2* translation);
// Model matrix of every drawable: scale, then rotate about z, y, x, then move.
// The same values as MatrixScaling times MatrixRotationZ, Y and X through
// MatrixMultiply, with the position written into the last row.
MATRIX* MatrixTranslationRotationScale(MATRIX* out, const VEC3* position, const VEC3* angle, const VEC3* scale);
// MatrixMultiply for an `a` whose last column is (0, 0, 0, 1), as every
// model matrix's is: the same values (b finite) from only the products that
// are not by 0.
MATRIX* MatrixMultiplyAffine(MATRIX* out, const MATRIX* a, const MATRIX* b);
// MatrixTranslationRotationScale into `world`, then MatrixMultiplyAffine of
// it by `viewProjection` into `out`, with the same values. An unturned
// object's (every angle 0, most 2D drawables) are formed in registers,
// without storing the model matrix and reading it back. Returns `out`;
// `world` must be neither `out` nor `viewProjection`.
MATRIX* MatrixWorldViewProjection(MATRIX* world, MATRIX* out, const VEC3* position, const VEC3* angle,
                                  const VEC3* scale, const MATRIX* viewProjection);

PLANE* PlaneNormalize(PLANE* out, const PLANE* p);
PLANE* PlaneFromPointNormal(PLANE* out, const VEC3* point, const VEC3* normal);
PLANE* PlaneFromPoints(PLANE* out, const VEC3* p1, const VEC3* p2, const VEC3* p3);
// Null when the line through p1 and p2 is parallel to the plane.
VEC3* PlaneIntersectLine(VEC3* out, const PLANE* plane, const VEC3* p1, const VEC3* p2);
PLANE* PlaneTransform(PLANE* out, const PLANE* plane, const MATRIX* m);
// Strides are counted in planes, not bytes.
PLANE* PlaneTransformArray(PLANE* out, unsigned outStride, const PLANE* in, unsigned inStride, const MATRIX* m,
                           unsigned n);

// Transforms (x, y, z, 1) and divides by the resulting w.
VEC3* vec3TransformCoord(VEC3* out, const VEC3* v, MATRIX* m);
float vec3Dot(const VEC3& a, const VEC3& b);
VEC3 vec3Cross(const VEC3& a, const VEC3& b);

COLOR colorFromRGB(const unsigned char& r, const unsigned char& g, const unsigned char& b);
// Packs ARGB into 32 bits and writes the red, green and blue bytes to the outputs.
unsigned int colorFromD3DXCOLOR(COLOR& c, unsigned char& r, unsigned char& g, unsigned char& b);

// Trigonometry-free, piecewise-linear angle of (x, y) clockwise from +y, in [0, 2*pi).
float calcAzimuth(float x, float y);

}  // namespace zeq
