#pragma once
#include <cstdint>
#include <iostream>
#include <string>
#include <unordered_map>

namespace orv {

// The main configuration, read once from "./config.txt" before anything else runs.
// Every problem with the file is reported on the given stream and the defaults
// stand for whatever the file does not supply; construction never fails.
struct Config {
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    float nearZ = 0.1f;
    float farZ = 100.0f;
    float FOV = 45.0f;  // vertical, degrees
    float leafSwitch = 20.0f;  // scene time (s) at which the season turns
    std::string treeConfigPath = "./treeconfig.txt";
    // glDebug=1: a GL debug context whose messages go to standard error, one
    // line each, for reporting a driver problem. Any number but 0 turns it on.
    bool glDebug = false;
    // soundtrack=0: the demo runs silent. Any number but 0 (the default 1)
    // plays the soundtrack through the default audio device.
    bool soundtrack = true;
    std::unordered_map<std::string, std::string> rawPairs;  // every pair the file held

    Config();  // reads "./config.txt", reporting on standard output
    explicit Config(const std::string& path, std::ostream& out = std::cout);
};

inline constexpr const char* kConfigPath = "./config.txt";

// The one configuration record, built during static initialisation.
extern const Config config;

}  // namespace orv
