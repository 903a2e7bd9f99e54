#pragma once
// The tree tool's command line: the command, its files and options, and the
// help texts.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::treetool {

struct Options {
    std::string command;
    bool help = false;  // the help of command, or of the tool when there is none
    std::vector<std::string> files;
    bool json = false;
    bool instanced = false;
    bool green = false;
    int width = 800;
    int height = 800;
    std::optional<std::filesystem::path> data;
    std::optional<std::uint64_t> seed;
};

// The options, or nothing with the problem described.
std::optional<Options> parseOptions(int argc, char** argv, std::string& problem);

// The problem and the usage lines on standard error; the exit status of bad usage.
int printUsage(std::string_view problem);

// The help of one command, or of the whole tool for an empty command; status 0.
int printHelp(std::string_view command);

// The file name's extension from its last dot, in lower case ("" without one).
std::string lowercaseExtension(const std::string& file);

}  // namespace orv::treetool
