// The capture tool's configuration record. The demo builds its own before
// main() with the messages on standard output; here the messages are held until
// the command line is known to be good, so that --help and a wrong command line
// print nothing else. Being defined here, the library's definition
// (src/config/config_instance.cpp) is not linked into this program.
#include "capture_config.h"

#include <sstream>
#include <system_error>

#include "config/config.h"
#include "config/data_folder.h"
#include "platform/program_folder.h"
#include "platform/utf8_system.h"

namespace {

std::ostringstream& heldMessages() {
    static std::ostringstream messages;
    return messages;
}

std::ostringstream& heldFolderLine() {
    static std::ostringstream line;
    return line;
}

std::filesystem::path currentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error);
}

// Before the configuration, in this order: where the tool was started (its
// output paths are relative to it), then the folder with the demo's files.
const std::filesystem::path startFolder = currentFolder();
const orv::DataFolder dataFolder = orv::enterDataFolder(orv::programFolder(), heldFolderLine());

}  // namespace

namespace orv {

const Config config(kConfigPath, heldMessages());

}  // namespace orv

std::string configMessages() { return heldMessages().str(); }

std::string dataFolderMessage() { return heldFolderLine().str(); }

std::string fromStartFolder(const std::string& path) {
    const std::filesystem::path given = orv::pathFromUtf8(path);
    if (dataFolder != orv::DataFolder::Program || given.is_absolute() || startFolder.empty()) return path;
    return orv::utf8FromPath(startFolder / given);
}

orv::Config captureConfig(const CaptureOptions& options) {
    orv::Config settings = orv::config;
    if (options.antialiasing) settings.antialiasing = *options.antialiasing;
    if (options.shadows) settings.shadows = *options.shadows;
    return settings;
}
