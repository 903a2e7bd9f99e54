// Makes the precompiled gtest header that the test programs share in GCC builds
// (tests/CMakeLists.txt): it is compiled with their flags, so that the header
// it precompiles is valid for them.
#include <gtest/gtest.h>
