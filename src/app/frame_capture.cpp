#include "app/frame_capture.h"

#include "app/frame_loop.h"
#include "render/offscreen_target.h"

namespace orv {

Image renderFrame(FrameLoop& loop, int width, int height) {
    const OffscreenTarget target(width, height);
    loop.frame(/*present=*/false);
    return readFramebuffer(width, height);
}

}  // namespace orv
