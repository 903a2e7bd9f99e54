/*
 * Picks the working folder by probing for a regular file named config.txt, first where the process
 * already is and then beside the program, and moves the process only in the second case.
 */
#include "config/data_folder.h"

#include <system_error>

#include "platform/utf8_system.h"

namespace orv {

namespace fs = std::filesystem;

namespace {
constexpr const char* kConfigName = "config.txt";

bool holdsConfig(const fs::path& folder) {
    std::error_code error;
    // With the error code overload, a folder that cannot be examined yields false instead of
    // throwing.
    return fs::is_regular_file(folder / kConfigName, error);
}
}  // namespace

DataFolder enterDataFolder(const fs::path& programFolder, std::ostream& out) {
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (error || holdsConfig(working)) return DataFolder::Working;
    if (!programFolder.empty() && holdsConfig(programFolder)) {
        fs::current_path(programFolder, error);
        // If the change of folder fails, control falls through to the Missing report below.
        if (!error) {
            out << "No " << kConfigName << " in " << utf8FromPath(working) << ": working in the program's folder, "
                << utf8FromPath(programFolder) << std::endl;
            return DataFolder::Program;
        }
    }
    out << "No " << kConfigName << " in " << utf8FromPath(working);
    if (!programFolder.empty()) out << " nor beside the program in " << utf8FromPath(programFolder);
    out << ": start it in the folder that holds config.txt, shaders, models and textures" << std::endl;
    return DataFolder::Missing;
}

}  // namespace orv
