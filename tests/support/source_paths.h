#pragma once

#include <string>
#include <string_view>

// Where the tests find the demo's data, their fixtures and the project's other
// files: the source tree the build was configured from. Only
// source_paths.cpp knows those paths, so that every other test file compiles
// to the same object in any checkout (the compiler cache shares them).
namespace orv::test {

std::string sourceDir();                        // the project's root
std::string dataDir();                          // data/
std::string testDir(std::string_view module);   // tests/MODULE

}  // namespace orv::test
