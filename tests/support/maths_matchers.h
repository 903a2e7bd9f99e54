#pragma once
// Near-comparisons of the maths types, for EXPECT_TRUE and ASSERT_TRUE: a
// failure names both values (and, for matrices, the first element that differs)
// at the line of the check.
#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "render/matrix.h"

namespace orv::test {

inline ::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    const Vec3 d = actual - expected;
    if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ") within "
                                         << tolerance;
}

inline ::testing::AssertionResult near(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f) {
    for (std::size_t i = 0; i < actual.m.size(); ++i) {
        if (!(std::abs(actual.m[i] - expected.m[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "element " << i << " (column " << i / 4 << ", row " << i % 4
                                                 << ") is " << actual.m[i] << ", not " << expected.m[i] << " within "
                                                 << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace orv::test
