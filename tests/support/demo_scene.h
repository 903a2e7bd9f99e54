#pragma once
// The demo's own scene, for the tests that look at the frames it shows.
#include <gtest/gtest.h>

namespace orv::test {

// Builds the demo's scene into the globals as start-up does: from the data
// folder, with the clock at t (where the fireworks' launch movers start). What
// the build prints stays out of the test's output.
void buildDemoScene(double t);

// A suite on the demo's scene built at t = 0, once, after the test program's GL
// window exists; the scene is released when the suite ends.
class DemoSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};

}  // namespace orv::test
