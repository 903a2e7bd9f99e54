#include "capture_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

using orv::Vec3;

std::optional<std::vector<float>> parseNumbers(std::string_view text, size_t count, char separator) {
    std::vector<float> values;
    while (values.size() < count) {
        float v = 0.0f;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || !std::isfinite(v)) return std::nullopt;
        values.push_back(v);
        text.remove_prefix(static_cast<size_t>(end - text.data()));
        if (values.size() < count) {
            if (text.empty() || text.front() != separator) return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!text.empty()) return std::nullopt;
    return values;
}

bool wholeIn(float v, float low, float high) { return v >= low && v <= high && std::floor(v) == v; }

// The longest span a recording or a still's history may cover, in seconds: far
// past the minute, short of anything that would run for days.
constexpr float kLongest = 600.0f;

}  // namespace

const char* const kCaptureUsage =
    "usage: orvenna_capture [--t SECONDS] [--e SECONDS] [--size WxH] [--out FILE.png]\n"
    "                       [--camera X,Y,Z,YAW,PITCH | --look-from X,Y,Z --look-at X,Y,Z]\n"
    "                       [--flight SECONDS] [--warmup-frames N] [--fps N]\n"
    "       orvenna_capture --still SECONDS [--size WxH] [--out FILE.png] [--fps N] [camera]\n"
    "       orvenna_capture --video FILE.mp4 | --frames FOLDER\n"
    "                       [--from SECONDS] [--to SECONDS] [--fps N] [--size WxH] [camera]\n"
    "       orvenna_capture --soundtrack FILE.wav [--from SECONDS] [--to SECONDS] [--fps N]\n"
    "       --gl-debug with any of them: the GL driver's debug messages on standard error\n";

std::optional<CaptureOptions> parseCaptureOptions(int argc, char** argv, std::string& problem) {
    CaptureOptions o;
    std::vector<std::string_view> stillOnly;  // flags that make no sense in a recording
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--gl-debug") {  // the one flag without a value
            o.glDebug = true;
            continue;
        }
        if (i + 1 >= argc) {
            problem = "missing value after " + std::string(flag);
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        auto numbers = [&](size_t n, char sep) { return parseNumbers(value, n, sep); };
        std::optional<std::vector<float>> v;
        bool ok = true;
        if (flag == "--t" && (v = numbers(1, ','))) o.t = (*v)[0];
        else if (flag == "--e" && (v = numbers(1, ','))) o.e = (*v)[0];
        else if (flag == "--size" && (v = numbers(2, 'x')) && wholeIn((*v)[0], 1, 8192) && wholeIn((*v)[1], 1, 8192)) {
            o.width = static_cast<int>((*v)[0]);
            o.height = static_cast<int>((*v)[1]);
        } else if (flag == "--out" && !value.empty()) o.out = std::string(value);
        else if (flag == "--camera" && (v = numbers(5, ','))) o.pose = v;
        else if (flag == "--look-from" && (v = numbers(3, ','))) o.lookFrom = Vec3{(*v)[0], (*v)[1], (*v)[2]};
        else if (flag == "--look-at" && (v = numbers(3, ','))) o.lookAt = Vec3{(*v)[0], (*v)[1], (*v)[2]};
        else if (flag == "--warmup-frames" && (v = numbers(1, ',')) && wholeIn((*v)[0], 0, 36000)) o.warmupFrames = static_cast<int>((*v)[0]);
        else if (flag == "--flight" && (v = numbers(1, ',')) && (*v)[0] >= 0.0f && (*v)[0] <= kLongest) o.flight = (*v)[0];
        else if (flag == "--still" && (v = numbers(1, ',')) && (*v)[0] >= 0.0f && (*v)[0] <= kLongest) o.still = (*v)[0];
        else if (flag == "--fps" && (v = numbers(1, ',')) && wholeIn((*v)[0], 1, 240)) o.fps = static_cast<int>((*v)[0]);
        else if (flag == "--video" && !value.empty()) o.video = std::string(value);
        else if (flag == "--frames" && !value.empty()) o.frames = std::string(value);
        else if (flag == "--soundtrack" && !value.empty()) o.soundtrack = std::string(value);
        else if (flag == "--from" && (v = numbers(1, ',')) && (*v)[0] >= 0.0f && (*v)[0] <= kLongest) o.from = (*v)[0];
        else if (flag == "--to" && (v = numbers(1, ',')) && (*v)[0] > 0.0f && (*v)[0] <= kLongest) o.to = (*v)[0];
        else ok = false;
        if (!ok) {
            problem = "bad option or value: " + std::string(flag) + " " + std::string(value);
            return std::nullopt;
        }
        if (flag == "--t" || flag == "--e" || flag == "--out" || flag == "--flight" || flag == "--warmup-frames" ||
            flag == "--still") {
            stillOnly.push_back(flag);
        }
    }
    if (o.lookFrom.has_value() != o.lookAt.has_value()) {
        problem = "--look-from and --look-at go together";
        return std::nullopt;
    }
    if (o.pose && o.lookFrom) {
        problem = "--camera and --look-from set the same pose: give one";
        return std::nullopt;
    }
    if (o.video && o.frames) {
        problem = "--video and --frames are two outputs of a recording: give one";
        return std::nullopt;
    }
    if (o.soundtrack) {
        if (o.recording() || !stillOnly.empty() || o.width || o.fixedCamera()) {
            problem = "--soundtrack renders the sound of a span alone: it takes --from, --to and --fps";
            return std::nullopt;
        }
        if (o.to && *o.to <= o.from) {
            problem = "--to must come after --from";
            return std::nullopt;
        }
        return o;
    }
    if (o.recording()) {
        if (!stillOnly.empty()) {
            problem = std::string(stillOnly.front()) + " is for a still; a recording takes --from, --to and --fps";
            return std::nullopt;
        }
        if (o.to && *o.to <= o.from) {
            problem = "--to must come after --from";
            return std::nullopt;
        }
        if (!o.width) {
            o.width = 1920;
            o.height = 1080;
        }
        if (o.video && (*o.width % 2 != 0 || *o.height % 2 != 0)) {
            problem = "--size: an MP4 in H.264 (yuv420p) needs an even width and height";
            return std::nullopt;
        }
    } else if (o.still) {
        for (const std::string_view flag : stillOnly) {
            if (flag == "--still" || flag == "--out") continue;
            problem = std::string(flag) + ": --still sets t, e, the flight and the warm-up itself";
            return std::nullopt;
        }
    }
    if (!o.width) {
        o.width = 1280;
        o.height = 720;
    }
    return o;
}
