/*
 * Builds the demo's scene once per suite, on a clock fixed at t, with the working folder moved to
 * the data folder and standard output captured until the build returns.
 */
#include "support/demo_scene.h"

#include "app/globals.h"
#include "app/scene_build.h"
#include "platform/clock.h"
#include "support/scoped_current_path.h"
#include "support/source_paths.h"

namespace orv::test {

void buildDemoScene(double t) {
    const ScopedCurrentPath inData(orv::test::dataDir());
    ::testing::internal::CaptureStdout();
    FixedClock buildTime(t);
    buildScene(buildTime);
    ::testing::internal::GetCapturedStdout();
}

void DemoSceneTest::SetUpTestSuite() { buildDemoScene(0.0); }

void DemoSceneTest::TearDownTestSuite() { scene.release(); }

}  // namespace orv::test
