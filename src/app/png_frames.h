#pragma once
// A recording as numbered PNG files in a folder, for a machine without ffmpeg
// or for other tools: frame-000000.png, frame-000001.png, ...
#include <memory>
#include <string>

#include "app/recording.h"

namespace orv {

// The file name pattern of the frames, as ffmpeg's image reader takes it.
inline constexpr const char* kFramePattern = "frame-%06d.png";

// Writes into a temporary folder beside `folder`, which takes the folder's name
// at the end; null, with a message on standard error, when the folder exists
// and is not empty (nothing of the user's is replaced) or cannot be made.
std::unique_ptr<FrameSink> openPngFrames(const std::string& folder, int width, int height);

}  // namespace orv
