#pragma once
#include <filesystem>
#include <ostream>

namespace orv {

// The demo opens every file relative to the folder it starts in. Started
// elsewhere (a shortcut whose "Start in" is another folder, a double-click
// inside a zip), it would show a black or magenta scene with the reasons in a
// console behind the window.
enum class DataFolder {
    Working,  // config.txt is in the working folder: nothing changes
    Program,  // it is beside the program, which is now the working folder
    Missing,  // neither: the working folder stays, and a line says where to start
};

// Chooses the folder the demo works in, and writes one line on `out` when it
// is not the working folder as it was.
DataFolder enterDataFolder(const std::filesystem::path& programFolder, std::ostream& out);

}  // namespace orv
