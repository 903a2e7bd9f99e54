#pragma once
// The command line every asset generator shares: one output path, or --help.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orv::gen {

// The exit status of a wrong command line, as the other tools have it.
inline constexpr int kUsageStatus = 2;

// The path to write to; or nothing, with status set to what main returns: 0
// after the help (on standard output), kUsageStatus after the usage (on
// standard error). An argument that starts with '-' is an option, never a
// path, so that a mistyped option does not become a file of that name.
inline std::optional<std::string> outputPath(int argc, char** argv, const char* usage, const char* help,
                                             int& status) {
    const std::string_view arg = argc == 2 ? std::string_view(argv[1]) : std::string_view();
    if (arg == "--help" || arg == "-h") {
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        status = 0;
        return std::nullopt;
    }
    if (argc != 2 || arg.empty() || arg.front() == '-') {
        if (argc == 2 && !arg.empty() && arg.front() == '-') {
            std::fprintf(stderr, "unknown option %s\n", argv[1]);
        }
        std::fputs(usage, stderr);
        std::fputs("(--help for more)\n", stderr);
        status = kUsageStatus;
        return std::nullopt;
    }
    return std::string(arg);
}

}  // namespace orv::gen
