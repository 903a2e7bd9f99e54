#pragma once
// The tree tool's commands, each given its command line; each returns the
// program's exit status.
#include <filesystem>
#include <string>

#include "tool_options.h"
#include "tree_report.h"

namespace orv::treetool {

// The demo's data folder for the command: --data, else the current directory
// when it holds the demo's models, else the program's folder when it does (the
// package), else the data folder of the sources the tool was built from.
std::filesystem::path dataFolder(const Options& o);
TreeModels readModels(const std::filesystem::path& data);
// Says that the tree file cannot be read; the exit status for it.
int cannotRead(const std::string& path);

int check(const Options& o);
int exportObj(const Options& o);
int exportGlb(const Options& o);
int preview(const Options& o);
int view(const Options& o);

}  // namespace orv::treetool
