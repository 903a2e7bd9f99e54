#pragma once
// Vector and matrix maths shared by the camera, the draws, the tree and the sky.
//
// Conventions:
//  - single precision throughout;
//  - matrices are 4x4 and column-major: element [c][r] is column c, row r, stored
//    at m[c * 4 + r], the layout GL expects with transpose = GL_FALSE;
//  - right-handed world, y up;
//  - angles are radians inside; degrees become radians by multiplying with
//    kDegreesToRadians;
//  - arguments by value, every operation returns a new value.
#include <array>

namespace orv {

inline constexpr float kDegreesToRadians = 0.017453292f;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(float s, Vec3 v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr Vec3 operator*(Vec3 v, float s) { return {s * v.x, s * v.y, s * v.z}; }
constexpr Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(Vec3 v);
// A zero vector gives non-finite components, as a plain division does.
Vec3 normalize(Vec3 v);

struct Mat4 {
    std::array<float, 16> m{};  // column-major

    float& operator()(int column, int row) { return m[column * 4 + row]; }
    float operator()(int column, int row) const { return m[column * 4 + row]; }
    const float* data() const { return m.data(); }

    static Mat4 identity();
    bool operator==(const Mat4&) const = default;
};

Mat4 product(const Mat4& a, const Mat4& b);  // a · b
inline Mat4 operator*(const Mat4& a, const Mat4& b) { return product(a, b); }
Vec3 transformPoint(const Mat4& m, Vec3 p);      // m · (p, 1), w dropped
Vec3 transformDirection(const Mat4& m, Vec3 v);  // m · (v, 0)

Mat4 translate(const Mat4& m, Vec3 v);                  // m · T(v)
Mat4 rotate(const Mat4& m, float radians, Vec3 axis);   // m · R; axis need not be unit
Mat4 scale(const Mat4& m, Vec3 v);                      // m · S(v)
Mat4 inverse(const Mat4& m);    // cofactors over the determinant; no singularity check
Mat4 transpose(const Mat4& m);

// Standard right-handed look-at from eye toward eye + front with the given up.
Mat4 lookAt(Vec3 eye, Vec3 front, Vec3 up);
// Standard GL perspective, clip depth -1..1. fovRadians is the vertical field of view.
Mat4 perspective(float fovRadians, float aspect, float nearZ, float farZ);

// T(position) · Rx · Ry · Rz · S(scale), rotation in degrees.
Mat4 modelMatrixFor(Vec3 position, Vec3 rotationDegrees, Vec3 scaling);

}  // namespace orv
