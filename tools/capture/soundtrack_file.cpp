#include "soundtrack_file.h"

#include <filesystem>
#include <system_error>

#include "app/soundtrack_render.h"
#include "config/config.h"
#include "platform/utf8_system.h"
#include "sound/wav_file.h"

std::string writeSoundtrackFile(const std::string& path, double from, double to, int fps) {
    const std::vector<std::int16_t> pcm =
        orv::renderSoundtrack({orv::config.leafSwitch, from, to, 1.0 / static_cast<double>(fps)});
    const std::string partial = path + ".part";
    std::string error;
    if (orv::sound::writeWav(partial, pcm, error)) {
        std::error_code renamed;
        std::filesystem::rename(orv::pathFromUtf8(partial), orv::pathFromUtf8(path), renamed);
        if (!renamed) return {};
        error = renamed.message();
    }
    std::error_code ignored;
    std::filesystem::remove(orv::pathFromUtf8(partial), ignored);
    return "Cannot write " + path + ": " + error;
}
