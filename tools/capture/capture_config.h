#pragma once
// The capture tool's start-up before main(): the data folder it works in and
// what reading config.txt reported.
#include <filesystem>
#include <string>

#include "capture_options.h"
#include "config/config.h"

// What reading config.txt reported, which the demo prints first.
std::string configMessages();

// The line that says the tool works in its own folder, or where to start it;
// empty when it works where it was started.
std::string dataFolderMessage();

// A path from the command line as the user meant it: relative to the folder
// the tool was started in, even when it then works in its own folder.
std::string fromStartFolder(const std::string& path);

// config.txt's settings with the finished look the command line asks for.
orv::Config captureConfig(const CaptureOptions& options);
