// Feeds arbitrary bytes to the main configuration reader as a config file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("orvenna_fuzz_config_" + std::to_string(std::rand()) + ".txt")).string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream out;
    const orv::Config config(path, out);
    // Every report is a complete line.
    const std::string text = out.str();
    if (text.rfind("Loading config.\n", 0) != 0 || text.back() != '\n') __builtin_trap();
    return 0;
}
