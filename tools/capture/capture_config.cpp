// The capture tool's configuration record. The demo builds its own before
// main() with the messages on standard output; here the messages are held until
// the command line is known to be good, so that --help and a wrong command line
// print nothing else. Being defined here, the library's definition
// (src/config/config_instance.cpp) is not linked into this program.
#include "capture_config.h"

#include <sstream>

#include "config/config.h"

namespace {

std::ostringstream& heldMessages() {
    static std::ostringstream messages;
    return messages;
}

}  // namespace

namespace orv {

const Config config(kConfigPath, heldMessages());

}  // namespace orv

std::string configMessages() { return heldMessages().str(); }
