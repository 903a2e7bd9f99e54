#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/gl_test_environment.h"

namespace {

TEST(GlContext, IsFourSixCore) {
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(major * 10 + minor, 46);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST(GlContext, DebugOutputReportsErrors) {
    const int errors = orv::test::countGlErrorsDuring([] { glEnable(0xDEAD); });
    EXPECT_EQ(errors, 1);
}

}  // namespace
