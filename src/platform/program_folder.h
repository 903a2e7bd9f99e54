#pragma once
#include <filesystem>

namespace orv {

// The folder of the running program's executable, or an empty path when the
// system does not say.
std::filesystem::path programFolder();

}  // namespace orv
