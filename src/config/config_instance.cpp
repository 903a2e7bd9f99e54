#include "config/config.h"

namespace orv {

// Built before main() runs, so its messages are the first lines of output.
const Config config;

}  // namespace orv
