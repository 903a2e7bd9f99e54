/*
 * Renders a span's sound in memory, then writes it as a WAV file that gets its final name last.
 */
#include "soundtrack_file.h"

#include "app/soundtrack_render.h"
#include "config/config.h"
#include "platform/output_file.h"
#include "platform/utf8_system.h"
#include "sound/wav_file.h"

std::string writeSoundtrackFile(const std::string& path, double from, double to, int fps) {
    const std::vector<std::int16_t> pcm =
        orv::renderSoundtrack({orv::config.leafSwitch, from, to, 1.0 / static_cast<double>(fps)});
    orv::OutputFile file(orv::pathFromUtf8(path));
    std::string error;
    // commit runs only after a complete write; whichever step fails gives its reason in error.
    if (orv::sound::writeWav(orv::utf8FromPath(file.temporaryPath()), pcm, error) && file.commit(error)) return {};
    return "Cannot write " + path + ": " + error;
}
