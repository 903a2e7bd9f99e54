#pragma once
// GL tests run on the real driver: one hidden 4.6 core window per test program,
// created before the first test by the main this library gives each GL test
// program. Any GL_DEBUG_TYPE_ERROR the driver reports during a test becomes a
// test failure.

struct GLFWwindow;

namespace orv::test {

// The hidden window of this test program (current on the main thread).
GLFWwindow* glTestWindow();

// Runs fn with GL debug errors expected: they are counted rather than failed.
// Returns the number of errors reported.
template <typename Fn>
int countGlErrorsDuring(Fn&& fn);

void beginExpectingGlErrors();
int endExpectingGlErrors();

template <typename Fn>
int countGlErrorsDuring(Fn&& fn) {
    beginExpectingGlErrors();
    fn();
    return endExpectingGlErrors();
}

}  // namespace orv::test
