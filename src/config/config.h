#pragma once
#include <cstdint>
#include <iostream>
#include <string>
#include <unordered_map>

namespace orv {

// The main configuration, read once from "./config.txt" before anything else runs.
// Every problem with the file is reported on the given stream and the defaults
// stand for whatever the file does not supply; construction never fails.
// The projection's defaults, which also stand in for values that cannot draw.
inline constexpr float kDefaultNearZ = 0.1f;
inline constexpr float kDefaultFarZ = 100.0f;
inline constexpr float kDefaultFOV = 45.0f;

// The sample counts "antialiasing" takes; 0 draws one sample a pixel.
bool isSampleCount(std::int32_t samples);

struct Config {
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    float nearZ = kDefaultNearZ;  // above 0
    float farZ = kDefaultFarZ;    // above nearZ
    float FOV = kDefaultFOV;      // vertical, degrees, between 0 and 180
    float leafSwitch = 20.0f;  // scene time (s) at which the season turns
    std::string treeConfigPath = "./treeconfig.txt";
    // glDebug=1: a GL debug context whose messages go to standard error, one
    // line each, for reporting a driver problem. Any number but 0 turns it on.
    bool glDebug = false;
    // soundtrack=0: the demo runs silent. Any number but 0 (the default 1)
    // plays the soundtrack through the default audio device.
    bool soundtrack = true;
    // antialiasing=N: N samples per pixel (0 none, 2, 4 or 8) for the whole
    // scene, the leaves' edges following their texture's alpha.
    std::int32_t antialiasing = 0;
    // shadows=1: the sun casts the tree's shadow onto the planet and the tree.
    bool shadows = false;
    std::unordered_map<std::string, std::string> rawPairs;  // every pair the file held

    Config();  // reads "./config.txt", reporting on standard output
    explicit Config(const std::string& path, std::ostream& out = std::cout);
};

inline constexpr const char* kConfigPath = "./config.txt";

// The one configuration record, built during static initialisation.
extern const Config config;

}  // namespace orv
