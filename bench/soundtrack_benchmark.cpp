// The soundtrack's cost: the whole flight's minute rendered offline, on one
// core, as the capture tool and the live player make it. The figure to read is
// the share of real time: the minute should cost at most 2 % of its length.
#include <benchmark/benchmark.h>

#include "app/soundtrack_render.h"
#include "camera/demo_sequence.h"
#include "sound/dsp.h"

namespace {

void RenderWholeMinute(benchmark::State& state) {
    const double seconds = orv::flightSeconds();
    for (auto _ : state) {
        const auto pcm = orv::renderSoundtrack({20.0f, 0.0, seconds, 1.0 / 60.0});
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["audio_s"] = seconds;
    // Seconds of synthesis per second of sound, as a percentage.
    state.counters["percent_of_real_time"] = benchmark::Counter(
        seconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RenderWholeMinute)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
