#pragma once
// The soundtrack of a span of the timeline as a WAV file.
#include <string>

// Renders [from, to) (e, seconds) as the demo plays it at `fps` frames a
// second, written under a temporary name beside `path` and renamed when whole;
// false, with the reason on standard error, when it cannot be written.
bool writeSoundtrackFile(const std::string& path, double from, double to, int fps);
