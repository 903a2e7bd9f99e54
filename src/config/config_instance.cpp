#include "config/config.h"

#include "platform/utf8_system.h"

namespace orv {

namespace {
// First, in this file, so that a console shows the configuration's messages,
// which name files, in UTF-8 too.
const Utf8Console utf8Console;
}  // namespace

// Built before main() runs, so its messages are the first lines of output.
const Config config;

}  // namespace orv
