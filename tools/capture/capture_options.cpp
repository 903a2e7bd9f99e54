/*
 * Turns the command line into a CaptureOptions in two stages. The first walks the arguments,
 * checks the form and range of each value and stores it, and notes in two lists which flags belong
 * to a still and which to pictures. The second looks at the whole set, so a conflict is found
 * whatever order the flags came in, and then fills in the frame size and checks what supersampling
 * makes of it. A failure returns nothing and leaves one sentence in problem for the caller to
 * print.
 */
#include "capture_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config.h"

namespace {

using orv::Vec3;

// Reads exactly count numbers with one separator between neighbours and nothing else around them.
// With 'x' and a count of 2, "1280x720" gives {1280, 720}, while "1280x", "1280x720x1" and "
// 1280x720" give nothing. from_chars ignores the locale, so the decimal mark is a point
// everywhere.
std::optional<std::vector<float>> parseNumbers(std::string_view text, size_t count, char separator) {
    std::vector<float> values;
    while (values.size() < count) {
        float v = 0.0f;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // from_chars also accepts "inf" and "nan". Some flags, such as --t and --camera, have no
        // range check after this, so they have to be stopped here.
        if (ec != std::errc{} || !std::isfinite(v)) return std::nullopt;
        values.push_back(v);
        text.remove_prefix(static_cast<size_t>(end - text.data()));
        // A separator is required only while another number is due; after the last one the rest is
        // left for the check below the loop.
        if (values.size() < count) {
            if (text.empty() || text.front() != separator) return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!text.empty()) return std::nullopt;
    return values;
}

// Both ends are included and fractions fail, so casting an accepted value to int loses nothing:
// for --fps, 29.97 is refused and 6e1 is taken as 60.
bool wholeIn(float v, float low, float high) { return v >= low && v <= high && std::floor(v) == v; }

// The longest span a recording or a still's history may cover, in seconds: far
// past the minute, short of anything that would run for days.
constexpr float kLongest = 600.0f;

// The widest or highest frame a supersampled capture draws: what every current
// graphics driver can make a framebuffer of.
constexpr int kLargestDrawn = 16384;

}  // namespace

// A const at namespace scope is private to its source file unless declared extern first; the
// header included above does that for this text and the next.
const char* const kCaptureUsage =
    "usage: orvenna_capture [--t SECONDS] [--e SECONDS] [--size WxH] [--out FILE.png]\n"
    "                       [--camera X,Y,Z,YAW,PITCH | --look-from X,Y,Z --look-at X,Y,Z]\n"
    "                       [--flight SECONDS] [--warmup-frames N] [--fps N]\n"
    "       orvenna_capture --still SECONDS [--size WxH] [--out FILE.png] [--fps N] [camera]\n"
    "       orvenna_capture --video FILE.mp4 | --frames FOLDER\n"
    "                       [--from SECONDS] [--to SECONDS] [--fps N] [--size WxH] [camera]\n"
    "       orvenna_capture --soundtrack FILE.wav [--from SECONDS] [--to SECONDS] [--fps N]\n"
    "       --antialiasing N, --shadows 0|1, --supersample S with a still or a recording\n"
    "       --gl-debug with any of them: the GL driver's debug messages on standard error\n"
    "       orvenna_capture --help\n";

// The limits and defaults here are plain text. They repeat kLongest, the ranges in
// parseCaptureOptions and the defaults of CaptureOptions, so a change to one of those needs a
// change here too.
const char* const kCaptureHelp =
    "\n"
    "Renders what the demo shows without waiting for it. Run it in the demo's data\n"
    "folder (it reads config.txt, shaders, models and textures from there), or\n"
    "anywhere when it sits in that folder itself, as in the Windows package. The\n"
    "paths it writes are relative to the folder it was started in, and the folders\n"
    "they go in must exist. SECONDS is 0 to 600.\n"
    "\n"
    "A still (without --video, --frames or --soundtrack):\n"
    "  --t SECONDS            scene time: light, colours, leaf texture (default 10)\n"
    "  --e SECONDS            time since the frame loop began: fireworks, falling\n"
    "                         leaves (default: --t)\n"
    "  --out FILE.png         the picture (default frame.png)\n"
    "  --flight SECONDS       the scripted flight playing for SECONDS at the frame\n"
    "                         (default: the camera at its starting pose)\n"
    "  --warmup-frames N      frames run before the captured one, 1/fps apart, 0 to\n"
    "                         36000 (default 0)\n"
    "  --still SECONDS        the very frame a recording shows at SECONDS: sets t, e,\n"
    "                         the flight and the warm-up itself (default: off)\n"
    "A recording, of every frame from --from to --to as the demo plays at --fps:\n"
    "  --video FILE.mp4       an MP4 with its soundtrack, through ffmpeg (none by default)\n"
    "  --frames FOLDER        numbered PNG frames and soundtrack.wav instead\n"
    "  --from SECONDS         start of the span (default 0)\n"
    "  --to SECONDS           end of the span (default: the end of the flight, 64)\n"
    "The soundtrack alone, without a window:\n"
    "  --soundtrack FILE.wav  the span's sound, --from to --to at --fps (none by default)\n"
    "Any of them:\n"
    "  --fps N                frames a second, 1 to 240 (default 60)\n"
    "  --size WxH             each 1 to 8192 (default 1280x720 for a still,\n"
    "                         1920x1080 for a recording; even for an MP4)\n"
    "  --camera X,Y,Z,YAW,PITCH          a fixed camera (default: the flight's)\n"
    "  --look-from X,Y,Z --look-at X,Y,Z a fixed camera looking at a point\n"
    "  --gl-debug             the GL driver's debug messages on standard error (off)\n"
    "A still or a recording:\n"
    "  --antialiasing N       samples a pixel, 0 (none), 2, 4 or 8 (default: config.txt's\n"
    "                         antialiasing)\n"
    "  --shadows 0|1          the tree's shadow off or on (default: config.txt's shadows)\n"
    "  --supersample S        each frame drawn S times as wide and as high and\n"
    "                         filtered down, 1 to 4 (default 1): S·S times the work\n"
    "  -h, --help             this help\n"
    "\n"
    "Examples (in data/):\n"
    "  ../build/tools/orvenna_capture --still 57 --out ../finale.png\n"
    "  ../build/tools/orvenna_capture --video ../finale.mp4 --from 50 --to 62 --size 1280x720\n"
    "  ../build/tools/orvenna_capture --soundtrack ../minute.wav\n"
    "  ../build/tools/orvenna_capture --still 14 --supersample 2 --out ../blossom.png\n"
    "\n"
    "Exit status: 0 written; 1 failed (start-up, GL, writing or encoding); 2 bad\n"
    "usage; 3 ffmpeg missing, PNG frames written instead of the MP4; 130\n"
    "interrupted (Ctrl-C), nothing written.\n";

namespace {

// Tells a misspelt flag from a good flag with a bad value, so that each gets its own message. A
// new flag that takes a value must be listed here as well as in the chain of parseCaptureOptions;
// --gl-debug, --help and -h are handled before this is asked.
bool known(std::string_view flag) {
    for (const char* f : {"--t", "--e", "--size", "--out", "--camera", "--look-from", "--look-at", "--warmup-frames",
                          "--flight", "--still", "--fps", "--video", "--frames", "--soundtrack", "--from", "--to",
                          "--antialiasing", "--shadows", "--supersample"}) {
        if (flag == f) return true;
    }
    return false;
}

}  // namespace

// problem is written only when nothing is returned. A flag given twice keeps its last value, since
// each branch simply overwrites the field.
std::optional<CaptureOptions> parseCaptureOptions(int argc, char** argv, std::string& problem) {
    CaptureOptions o;
    std::vector<std::string_view> stillOnly;  // flags that make no sense in a recording
    std::vector<std::string_view> drawn;      // flags of the pictures, which the sound alone does not take
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--gl-debug") {  // the one flag without a value
            o.glDebug = true;
            continue;
        }
        // Help ends the parsing at once: later arguments and the checks on combinations are
        // skipped, though an error earlier on the line has already won. Width and height are still
        // unset in what is returned, so the caller must look at help before using them.
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            return o;
        }
        if (!known(flag)) {
            problem = "unknown option " + std::string(flag);
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            problem = "missing value after " + std::string(flag);
            return std::nullopt;
        }
        // The next argument is the value whatever it starts with, because a coordinate may be
        // negative, as in --look-at -3,2,0.
        const std::string_view value = argv[++i];
        auto numbers = [&](size_t n, char sep) { return parseNumbers(value, n, sep); };
        std::optional<std::vector<float>> v;
        bool ok = true;
        // Each condition tests the flag, the parse and the range in that order, and && stops at
        // the first failure, so *v is never read when it is empty. A known flag with a bad value
        // matches no branch and reaches the last else.
        if (flag == "--t" && (v = numbers(1, ','))) o.t = (*v)[0];
        else if (flag == "--e" && (v = numbers(1, ','))) o.e = (*v)[0];
        else if (flag == "--size" && (v = numbers(2, 'x')) && wholeIn((*v)[0], 1, 8192) && wholeIn((*v)[1], 1, 8192)) {
            // Width and height are set together or not at all, which lets the checks further down
            // test width alone.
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
        else if (flag == "--antialiasing" && (v = numbers(1, ',')) && wholeIn((*v)[0], 0, 8) &&
                 orv::isSampleCount(static_cast<std::int32_t>((*v)[0]))) {
            // The range was tested before the cast in the condition, since converting a float too
            // large for the integer type is undefined; isSampleCount then decides among the whole
            // numbers 0 to 8.
            o.antialiasing = static_cast<int>((*v)[0]);
        } else if (flag == "--shadows" && (value == "0" || value == "1")) o.shadows = value == "1";
        else if (flag == "--supersample" && (v = numbers(1, ',')) && wholeIn((*v)[0], 1, 4)) {
            o.supersample = static_cast<int>((*v)[0]);
        } else ok = false;
        if (!ok) {
            problem = "bad option or value: " + std::string(flag) + " " + std::string(value);
            return std::nullopt;
        }
        // What counts is that the flag was given, not its value: --supersample 1 equals the
        // default and is still refused beside --soundtrack.
        if (flag == "--antialiasing" || flag == "--shadows" || flag == "--supersample") drawn.push_back(flag);
        // --still is in this list too, so that a recording refuses it; the check for stills below
        // lets it through again.
        if (flag == "--t" || flag == "--e" || flag == "--out" || flag == "--flight" || flag == "--warmup-frames" ||
            flag == "--still") {
            stillOnly.push_back(flag);
        }
    }
    if (o.lookFrom.has_value() != o.lookAt.has_value()) {
        problem = "--look-from and --look-at go together";
        return std::nullopt;
    }
    // The pair is known to be complete by now, so lookFrom stands for both halves.
    if (o.pose && o.lookFrom) {
        problem = "--camera and --look-from set the same pose: give one";
        return std::nullopt;
    }
    if (o.video && o.frames) {
        problem = "--video and --frames are two outputs of a recording: give one";
        return std::nullopt;
    }
    // This comes before the other modes because sound alone has no frame: anything that sets a
    // picture, a size or a camera is refused. --gl-debug is in neither list and passes.
    if (o.soundtrack) {
        if (o.recording() || !stillOnly.empty() || !drawn.empty() || o.width || o.fixedCamera()) {
            problem = "--soundtrack renders the sound of a span alone: it takes --from, --to and --fps";
            return std::nullopt;
        }
        if (o.to && *o.to <= o.from) {
            problem = "--to must come after --from";
            return std::nullopt;
        }
        // No size is filled in on this path; width and height stay empty.
        return o;
    }
    if (o.recording()) {
        if (!stillOnly.empty()) {
            problem = std::string(stillOnly.front()) + " is for a still; a recording takes --from, --to and --fps";
            return std::nullopt;
        }
        // Equal times are refused as well, as the span would be empty. Without --to the end is the
        // flight's, so SpanRecorder::openOutput makes that comparison.
        if (o.to && *o.to <= o.from) {
            problem = "--to must come after --from";
            return std::nullopt;
        }
        // The recording's default must be in place before the even-size check reads it, and before
        // the still's default below could apply.
        if (!o.width) {
            o.width = 1920;
            o.height = 1080;
        }
        // yuv420p keeps one colour sample for each block of 2x2 pixels, so an odd side would leave
        // half a block. PNG frames have no such limit.
        if (o.video && (*o.width % 2 != 0 || *o.height % 2 != 0)) {
            problem = "--size: an MP4 in H.264 (yuv420p) needs an even width and height";
            return std::nullopt;
        }
    } else if (o.still) {
        // --still works out the moment and everything leading to it, so only --out may join it
        // from this list. --fps and --size are not in the list and remain free.
        for (const std::string_view flag : stillOnly) {
            if (flag == "--still" || flag == "--out") continue;
            problem = std::string(flag) + ": --still sets t, e, the flight and the warm-up itself";
            return std::nullopt;
        }
    }
    // Only a still can get here without a size, since a recording has been given its own.
    if (!o.width) {
        o.width = 1280;
        o.height = 720;
    }
    // The longer side decides: 8192 at 2 makes 16384 and passes, at 3 it makes 24576 and fails.
    // The product is at most 8192 * 4, far from overflowing an int.
    if (std::max(*o.width, *o.height) * o.supersample > kLargestDrawn) {
        problem = "--supersample " + std::to_string(o.supersample) + ": " + std::to_string(*o.width) + "x" +
                  std::to_string(*o.height) + " drawn that much larger is over " + std::to_string(kLargestDrawn) +
                  " pixels a side";
        return std::nullopt;
    }
    return o;
}
