/*
 * Compares two vectors component by component within a tolerance and gives gtest a message with
 * both values on a mismatch.
 */
#pragma once
#include <cmath>

#include <gtest/gtest.h>

#include "render/matrix.h"

namespace orv::test {

inline ::testing::AssertionResult near(orv::Vec3 actual, orv::Vec3 expected, float tolerance = 1e-5f) {
    const orv::Vec3 d = actual - expected;
    // A NaN component fails, because a comparison with NaN is false.
    if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace orv::test
