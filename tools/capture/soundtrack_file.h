#pragma once
// The soundtrack of a span of the timeline as a WAV file.
#include <string>

// Renders [from, to) (e, seconds) as the demo plays it at `fps` frames a
// second, written under a temporary name beside `path` and renamed when whole.
// Returns what went wrong ("Cannot write PATH: REASON"), empty when written.
std::string writeSoundtrackFile(const std::string& path, double from, double to, int fps);
