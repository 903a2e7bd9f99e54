#include <gtest/gtest.h>

#include <cmath>

#include "render/matrix.h"
#include "support/maths_matchers.h"

namespace orv {
namespace {

using test::near;

constexpr float kTolerance = 1e-5f;
constexpr float kQuarterTurn = 1.5707964f;

// Written row by row, as matrices are read on paper.
Mat4 rows(std::initializer_list<float> values) {
    Mat4 m;
    int i = 0;
    for (const float v : values) {
        m(i % 4, i / 4) = v;
        ++i;
    }
    return m;
}

// An invertible matrix with no zero and no symmetry to hide a swapped index.
const Mat4 kGeneral = rows({2, 1, 0.5f, 3,  //
                            -1, 3, 2, 1,    //
                            0.5f, -2, 4, 2, //
                            1, 0.25f, -1, 1});

TEST(Matrix, ColumnMajorLayout) {
    const Mat4 m = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_EQ(m.m[1], 5.0f);   // column 0, row 1
    EXPECT_EQ(m.m[12], 4.0f);  // column 3, row 0: the translation's x
}

TEST(Matrix, ProductAndTranspose) {
    const Mat4 a = rows({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const Mat4 b = rows({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(product(a, b), rows({7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(product(b, a), rows({1, 2, 0, 0, 3, 7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(product(kGeneral, Mat4::identity()), kGeneral);

    const Mat4 t = transpose(kGeneral);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_EQ(t(c, r), kGeneral(r, c));
    }
    EXPECT_EQ(transpose(t), kGeneral);
}

TEST(Matrix, TranslateAndScaleMultiplyOnTheRight) {
    const Vec3 v{2, -3, 5};
    EXPECT_EQ(translate(Mat4::identity(), v), rows({1, 0, 0, 2, 0, 1, 0, -3, 0, 0, 1, 5, 0, 0, 0, 1}));
    EXPECT_TRUE(near(translate(kGeneral, v), product(kGeneral, translate(Mat4::identity(), v))));

    EXPECT_EQ(scale(Mat4::identity(), v), rows({2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(near(scale(kGeneral, v), product(kGeneral, scale(Mat4::identity(), v))));
}

TEST(Matrix, RotateIsRightHandedAboutTheNormalisedAxis) {
    struct Case {
        Vec3 axis;
        Vec3 from;
        Vec3 to;
    };
    // Axes deliberately not of unit length.
    for (const Case& c : {Case{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}}, Case{{3, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          Case{{0, 0.5f, 0}, {0, 0, 1}, {1, 0, 0}}, Case{{0, -2, 0}, {1, 0, 0}, {0, 0, 1}}}) {
        const Mat4 r = rotate(Mat4::identity(), kQuarterTurn, c.axis);
        EXPECT_TRUE(near(transformDirection(r, c.from), c.to));
        EXPECT_TRUE(near(transformDirection(r, c.axis), c.axis));
    }
    // A third of a turn about the diagonal cycles the axes.
    const Mat4 third = rotate(Mat4::identity(), 2.0943952f, {2, 2, 2});
    EXPECT_TRUE(near(transformDirection(third, {1, 0, 0}), {0, 1, 0}));
    EXPECT_TRUE(near(transformDirection(third, {0, 1, 0}), {0, 0, 1}));

    // On the right of a general matrix, leaving its fourth column alone.
    const Mat4 r = rotate(kGeneral, 0.7f, {1, -2, 0.5f});
    EXPECT_TRUE(near(r, product(kGeneral, rotate(Mat4::identity(), 0.7f, {1, -2, 0.5f}))));
    for (int row = 0; row < 4; ++row) EXPECT_EQ(r(3, row), kGeneral(3, row));
}

TEST(Matrix, Inverse) {
    // T(1, 2, 3) · S(2, 4, 0.5) has the inverse S⁻¹ · T⁻¹.
    const Mat4 m = scale(translate(Mat4::identity(), {1, 2, 3}), {2, 4, 0.5f});
    EXPECT_TRUE(near(inverse(m), rows({0.5f, 0, 0, -0.5f, 0, 0.25f, 0, -0.5f, 0, 0, 2, -6, 0, 0, 0, 1})));

    for (const Mat4& a : {kGeneral, rotate(translate(Mat4::identity(), {4, -1, 2}), 1.1f, {0.3f, 1, -0.2f})}) {
        EXPECT_TRUE(near(product(a, inverse(a)), Mat4::identity(), 1e-4f));
        EXPECT_TRUE(near(product(inverse(a), a), Mat4::identity(), 1e-4f));
        EXPECT_TRUE(near(inverse(inverse(a)), a, 1e-4f));
    }
}

TEST(Matrix, LookAt) {
    EXPECT_TRUE(near(lookAt({0, 0, 5}, {0, 0, -1}, {0, 1, 0}), translate(Mat4::identity(), {0, 0, -5})));

    // The eye goes to the origin and the point ahead onto -z, up stays up.
    const Vec3 eye{1, 2, 3};
    const Mat4 view = lookAt(eye, {3, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(near(transformPoint(view, eye), {0, 0, 0}));
    EXPECT_TRUE(near(transformPoint(view, eye + Vec3{1, 0, 0}), {0, 0, -1}));
    EXPECT_TRUE(near(transformPoint(view, eye + Vec3{0, 1, 0}), {0, 1, 0}));
    EXPECT_TRUE(near(transformPoint(view, eye + Vec3{0, 0, 1}), {1, 0, 0}));
}

TEST(Matrix, Perspective) {
    const Mat4 p = perspective(90.0f * kDegreesToRadians, 2.0f, 0.1f, 100.0f);
    EXPECT_NEAR(p(0, 0), 0.5f, kTolerance);
    EXPECT_NEAR(p(1, 1), 1.0f, kTolerance);
    EXPECT_NEAR(p(2, 2), -100.1f / 99.9f, kTolerance);
    EXPECT_NEAR(p(3, 2), -20.0f / 99.9f, kTolerance);
    EXPECT_EQ(p(2, 3), -1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);

    // The near and far planes land on clip depth -1 and 1.
    for (const auto& [z, depth] : {std::pair{-0.1f, -1.0f}, std::pair{-100.0f, 1.0f}}) {
        const float clipZ = p(2, 2) * z + p(3, 2);
        const float clipW = p(2, 3) * z;
        EXPECT_NEAR(clipZ / clipW, depth, 1e-4f);
    }
}

}  // namespace
}  // namespace orv
