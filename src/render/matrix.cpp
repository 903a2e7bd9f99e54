/*
 * Implements the vector and matrix operations that place objects and set up the camera. The
 * transform builders multiply on the right of the matrix they are given, so in a chain of calls
 * the last one acts first on a point. modelMatrixFor relies on this to chain translation,
 * rotations and scale, while lookAt and perspective fill their matrices directly. Nothing here
 * keeps state or reports errors: degenerate input comes out as infinities or NaN.
 */
#include "render/matrix.h"

#include <cmath>

namespace orv {

float length(Vec3 v) { return std::sqrt(dot(v, v)); }

Vec3 normalize(Vec3 v) {
    const float len = length(v);
    return {v.x / len, v.y / len, v.z / len};
}

// A new Mat4 is all zeros, so only the diagonal needs writing.
Mat4 Mat4::identity() {
    Mat4 r;
    r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = 1.0f;
    return r;
}

// Column c of the result is a applied to column c of b, so b acts first on a point.
Mat4 product(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r(c, row) = a(0, row) * b(c, 0) + a(1, row) * b(c, 1) + a(2, row) * b(c, 2) +
                        a(3, row) * b(c, 3);
        }
    }
    return r;
}

// The bottom row of m is not read, so the result is complete only for affine matrices; a
// perspective matrix would also need the divide by w.
Vec3 transformPoint(const Mat4& m, Vec3 p) {
    return {m(0, 0) * p.x + m(1, 0) * p.y + m(2, 0) * p.z + m(3, 0),
            m(0, 1) * p.x + m(1, 1) * p.y + m(2, 1) * p.z + m(3, 1),
            m(0, 2) * p.x + m(1, 2) * p.y + m(2, 2) * p.z + m(3, 2)};
}

// Leaves out column 3, so moving an object does not alter its directions. The length is not
// restored: a scale in m scales the result too.
Vec3 transformDirection(const Mat4& m, Vec3 v) {
    return {m(0, 0) * v.x + m(1, 0) * v.y + m(2, 0) * v.z,
            m(0, 1) * v.x + m(1, 1) * v.y + m(2, 1) * v.z,
            m(0, 2) * v.x + m(1, 2) * v.y + m(2, 2) * v.z};
}

// Only column 3 changes, to m · (v, 1). The offset is therefore measured in m's own axes: with m a
// scale by 2 and v = (1, 0, 0), the origin moves by 2.
Mat4 translate(const Mat4& m, Vec3 v) {
    Mat4 r = m;
    for (int row = 0; row < 4; ++row) {
        r(3, row) = m(0, row) * v.x + m(1, row) * v.y + m(2, row) * v.z + m(3, row);
    }
    return r;
}

// The axis is normalized here, so its length has no effect, but a zero axis fills the rotation
// with NaN.
Mat4 rotate(const Mat4& m, float radians, Vec3 axis) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const Vec3 a = normalize(axis);
    const Vec3 t = (1.0f - c) * a;

    // R = cos·I + (1 − cos)·a·aᵀ + sin·[a]×, as 3x3 columns.
    float rot[3][3];
    // For 90 degrees about z, c = 0, s = 1 and a = (0, 0, 1), so the first column becomes (0, 1,
    // 0): x turns toward y, counter-clockwise.
    rot[0][0] = c + t.x * a.x;
    rot[0][1] = t.x * a.y + s * a.z;
    rot[0][2] = t.x * a.z - s * a.y;
    rot[1][0] = t.y * a.x - s * a.z;
    rot[1][1] = c + t.y * a.y;
    rot[1][2] = t.y * a.z + s * a.x;
    rot[2][0] = t.z * a.x + s * a.y;
    rot[2][1] = t.z * a.y - s * a.x;
    rot[2][2] = c + t.z * a.z;

    Mat4 r = m;
    // Reads from m and writes to r, since each new column mixes all three old ones. Column 3 keeps
    // the copied translation.
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 4; ++row) {
            r(col, row) = m(0, row) * rot[col][0] + m(1, row) * rot[col][1] + m(2, row) * rot[col][2];
        }
    }
    return r;
}

// Multiplies each axis column by its own factor and leaves column 3 alone, so scaling does not
// move the object's origin.
Mat4 scale(const Mat4& m, Vec3 v) {
    Mat4 r = m;
    for (int row = 0; row < 4; ++row) {
        r(0, row) = m(0, row) * v.x;
        r(1, row) = m(1, row) * v.y;
        r(2, row) = m(2, row) * v.z;
    }
    return r;
}

Mat4 transpose(const Mat4& m) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) r(c, row) = m(row, c);
    }
    return r;
}

// Fills inv with the transposed cofactors first and divides by the determinant last. A matrix that
// flattens space, such as a scale with a zero component, has determinant 0 and yields non-finite
// elements.
Mat4 inverse(const Mat4& mat) {
    const auto& m = mat.m;
    Mat4 out;
    auto& inv = out.m;
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Row 0 of the cofactor result times column 0 of m is the determinant, so no further minors
    // are needed. For a scale of (2, 1, 1), inv[0] is 1 and det is 2, giving 0.5.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    for (float& v : inv) v /= det;
    return out;
}

// Here front is a direction, not a target point. It must not be parallel to up: their cross
// product would be zero and normalizing it gives NaN. The vector u needs no normalizing, as s and
// f are perpendicular unit vectors.
Mat4 lookAt(Vec3 eye, Vec3 front, Vec3 up) {
    const Vec3 f = normalize(front);
    const Vec3 s = normalize(cross(f, up));
    const Vec3 u = cross(s, f);
    Mat4 r = Mat4::identity();
    // The camera axes form the rows, and the dot products carry eye to the origin. Since f is
    // negated, the point eye + f lands at z = -1, in front of a camera looking down -z.
    r(0, 0) = s.x;  r(1, 0) = s.y;  r(2, 0) = s.z;  r(3, 0) = -dot(s, eye);
    r(0, 1) = u.x;  r(1, 1) = u.y;  r(2, 1) = u.z;  r(3, 1) = -dot(u, eye);
    r(0, 2) = -f.x; r(1, 2) = -f.y; r(2, 2) = -f.z; r(3, 2) = dot(f, eye);
    return r;
}

// The -1 in column 2 puts -z into w, which makes distant things smaller after the divide. With
// nearZ 1 and farZ 3, r(2, 2) is -2 and r(3, 2) is -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3
// / 3 = 1. Equal planes or a zero aspect divide by zero.
Mat4 perspective(float fovRadians, float aspect, float nearZ, float farZ) {
    const float tanHalf = std::tan(fovRadians * 0.5f);
    Mat4 r;
    r(0, 0) = 1.0f / (tanHalf * aspect);
    r(1, 1) = 1.0f / tanHalf;
    r(2, 2) = -(nearZ + farZ) / (farZ - nearZ);
    r(2, 3) = -1.0f;
    r(3, 2) = -(2.0f * farZ * nearZ) / (farZ - nearZ);
    return r;
}

// Reads in reverse for a point: it is scaled first, then turned about z, y and x, and moved last.
// Swapping any two calls changes where rotated or unevenly scaled objects end up.
Mat4 modelMatrixFor(Vec3 position, Vec3 rotationDegrees, Vec3 scaling) {
    Mat4 m = translate(Mat4::identity(), position);
    m = rotate(m, rotationDegrees.x * kDegreesToRadians, {1.0f, 0.0f, 0.0f});
    m = rotate(m, rotationDegrees.y * kDegreesToRadians, {0.0f, 1.0f, 0.0f});
    m = rotate(m, rotationDegrees.z * kDegreesToRadians, {0.0f, 0.0f, 1.0f});
    return orv::scale(m, scaling);
}

}  // namespace orv
