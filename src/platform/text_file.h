#pragma once
#include <fstream>
#include <string>

namespace orv {

// Opens a file for reading as text. False when it cannot be opened or cannot be
// read at all: some systems open a directory without complaint and fail only at
// the first read, which must count as "could not open" too.
bool openTextFile(std::ifstream& in, const std::string& path);

}  // namespace orv
