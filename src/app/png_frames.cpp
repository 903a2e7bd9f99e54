#include "app/png_frames.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/frame_capture.h"
#include "app/video_encoder.h"

namespace orv {

namespace {

namespace fs = std::filesystem;

class PngFrames final : public FrameSink {
public:
    PngFrames(std::string folder, int width, int height)
        : folder_(std::move(folder)), partial_(partialName(folder_)), width_(width), height_(height) {}

    bool create() {
        std::error_code error;
        fs::remove_all(partial_, error);  // left by an earlier run that was cut short
        fs::create_directory(partial_, error);
        if (error) {
            std::cerr << "Cannot make the folder " << partial_ << ": " << error.message() << '\n';
            return false;
        }
        return true;
    }

    bool write(const std::uint8_t* rows) override {
        char name[32];
        std::snprintf(name, sizeof name, kFramePattern, next_++);
        return writePng(imageFromGlRows(rows, width_, height_), (fs::path(partial_) / name).string());
    }

    bool finish() override {
        std::error_code error;
        if (fs::exists(folder_, error)) fs::remove(folder_, error);  // empty: checked at the start
        fs::rename(partial_, folder_, error);
        if (error) {
            std::cerr << "Could not rename " << partial_ << " to " << folder_ << ": " << error.message() << '\n';
            return false;
        }
        return true;
    }

    void abandon() override {
        std::error_code ignored;
        fs::remove_all(partial_, ignored);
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
    fs::path path(folderName);
    if (!path.has_filename()) path = path.parent_path();  // "frames/" names the folder "frames"
    const std::string folder = path.string();
    std::error_code error;
    if (fs::exists(folder, error) && !(fs::is_directory(folder, error) && fs::is_empty(folder, error))) {
        std::cerr << "Will not write frames into " << folder << ": it exists and is not an empty folder\n";
        return nullptr;
    }
    auto frames = std::make_unique<PngFrames>(folder, width, height);
    if (!frames->create()) return nullptr;
    return frames;
}

}  // namespace orv
