#pragma once

#include "platform/clock.h"

namespace orv {

// Builds every scene resource, each by the feature that owns it, in the order
// that matters: the first texture turns on the image decoder's vertical flip
// before the sky decodes its faces, and the tree string exists before the turtle
// runs. Needs the GL context current. The fireworks' launch movers start at
// the clock's time.
void buildScene(Clock& clock);

}  // namespace orv
