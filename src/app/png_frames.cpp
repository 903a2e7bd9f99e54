/*
 * Saves a recording as numbered PNG images in a folder. openPngFrames checks the target and has
 * create() make a sibling folder under the partial name; write() then adds one image per frame,
 * and finish() moves the folder to its final name, or abandon() deletes it. The frames thus appear
 * under the final name together, after the last write.
 */
#include "app/png_frames.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/frame_capture.h"
#include "app/video_encoder.h"
#include "platform/utf8_system.h"

namespace orv {

namespace {

namespace fs = std::filesystem;

class PngFrames final : public FrameSink {
public:
    PngFrames(std::string folder, int width, int height)
        : folder_(std::move(folder)), partial_(partialName(folder_)), width_(width), height_(height) {}

    bool create() {
        std::error_code error;
        fs::remove_all(pathFromUtf8(partial_), error);  // left by an earlier run that was cut short
        fs::create_directory(pathFromUtf8(partial_), error);
        if (error) {
            std::cerr << "Cannot make the folder " << partial_ << ": " << error.message() << '\n';
            return false;
        }
        return true;
    }

    bool write(const std::uint8_t* rows) override {
        char name[32];
        // Index 7 gives frame-000007.png. The count moves on even when the write fails, but the
        // recording then ends.
        std::snprintf(name, sizeof name, kFramePattern, next_++);
        return writePng(imageFromGlRows(rows, width_, height_), utf8FromPath(pathFromUtf8(partial_) / name));
    }

    bool finish() override {
        std::error_code error;
        const fs::path folder = pathFromUtf8(folder_);
        // fs::remove takes only an empty folder, so files put there since the check survive and
        // the rename reports the error.
        if (fs::exists(folder, error)) fs::remove(folder, error);  // empty: checked at the start
        fs::rename(pathFromUtf8(partial_), folder, error);
        if (error) {
            std::cerr << "Could not rename " << partial_ << " to " << folder_ << ": " << error.message() << '\n';
            return false;
        }
        return true;
    }

    void abandon() override {
        std::error_code ignored;
        fs::remove_all(pathFromUtf8(partial_), ignored);
    }

private:
    std::string folder_;
    std::string partial_;
    int width_;
    int height_;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<FrameSink> openPngFrames(const std::string& folderName, int width, int height) {
    fs::path path = pathFromUtf8(folderName);
    // Without this, partialName would turn "frames/" into "frames/.part", inside the target
    // instead of beside it.
    if (!path.has_filename()) path = path.parent_path();  // "frames/" names the folder "frames"
    const std::string folder = utf8FromPath(path);
    std::error_code error;
    if (fs::exists(path, error) && !(fs::is_directory(path, error) && fs::is_empty(path, error))) {
        std::cerr << "Will not write frames into " << folder << ": it exists and is not an empty folder\n";
        return nullptr;
    }
    auto frames = std::make_unique<PngFrames>(folder, width, height);
    if (!frames->create()) return nullptr;
    return frames;
}

}  // namespace orv
