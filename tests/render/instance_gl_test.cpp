#include <gtest/gtest.h>

#include <cmath>

#include "render/instance.h"

namespace orv {
namespace {

Instance placed(Vec3 position, Vec3 rotation, Vec3 scale) { return Instance(position, rotation, scale, {}, {}, {}); }

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(InstanceMatrices, RestingInstanceHasIdentityModelAndNormalMatrix) {
    const Instance i = placed({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(i.modelMatrix(), Mat4::identity());
    EXPECT_EQ(i.normalMatrix(), Mat4::identity());
}

TEST(InstanceMatrices, RotationsAreRightHandedAndApplyZThenYThenX) {
    struct Case {
        Vec3 rotation, in, out;
    };
    const Case cases[] = {
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // y first (+z → +x), then x leaves +x alone; the other order would give +x too,
        // so also follow +y: x first would send it to +z and y then to +x.
        {{90, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 90, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation.x << "," << c.rotation.y << "," << c.rotation.z);
        expectNear(transformDirection(placed({0, 0, 0}, c.rotation, {1, 1, 1}).modelMatrix(), c.in), c.out);
    }
}

TEST(InstanceMatrices, ScaleThenRotateThenTranslate) {
    const Instance i = placed({1, 2, 3}, {0, 0, 90}, {2, 1, 1});
    expectNear(transformPoint(i.modelMatrix(), {1, 0, 0}), {1, 4, 3});
}

TEST(InstanceMatrices, MirroredSphereNormalsStayOutward) {
    // The scene's sphere: scale (−3, 3, 3). A surface point and its normal map to
    // a point and a normal that still point away from the centre.
    const Instance i = placed({0, 0, 0}, {0, 0, 0}, {-3, 3, 3});
    const Vec3 n = normalize({1, 1, 1});
    const Vec3 worldPoint = transformPoint(i.modelMatrix(), 5.0f * n);
    const Vec3 worldNormal = normalize(transformDirection(i.normalMatrix(), n));
    expectNear(worldNormal, normalize(worldPoint));
}

}  // namespace
}  // namespace orv
