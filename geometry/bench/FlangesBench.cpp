// Benchmarks of the flanges: developing and building the 3D model of the
// round, eccentric and bridged flange rings and the rectangular flange frame
// of default size, and the bridged ring and the frame in two pieces. Each
// reports its time as a ratio to a reference run in the same process
// (developing the bench's plain rectangular straight).
#include "geometry/bench/VokBenchmark.h"

#include <chrono>
#include <memory>

#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/PatternBench.h"

namespace {

void FlangeBenchOnce(Pattern& pattern, bool model)
{
    if (model) {
        std::unique_ptr<Pattern3D> built(new Pattern3D(&pattern));
        pattern.Build3D(built.get());
        benchmark::DoNotOptimize(built.get());
    } else {
        pattern.Develop();
        benchmark::DoNotOptimize(pattern.parts);
    }
}

double FlangeBenchSeconds(Pattern& pattern, bool model, int32_t repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < repeats; ++i)
        FlangeBenchOnce(pattern, model);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

double FlangeBenchReference()
{
    static double seconds = 0;
    if (seconds == 0) {
        BenchItem reference(90001);
        seconds = FlangeBenchSeconds(*reference.GetPattern(), false, 200);
    }
    return seconds;
}

// pieces 0 keeps the default; else the piece or split option is set to it.
void FlangeBenchRun(benchmark::State& state, int32_t number, bool model, int32_t option,
                    double value)
{
    BenchDatabase database;
    BenchItem item(number);
    Pattern& pattern = *item.GetPattern();
    if (option >= 0)
        pattern.GetOptionValue(option) = value;
    const double reference = FlangeBenchReference();
    for (auto _ : state)
        FlangeBenchOnce(pattern, model);
    const double own = FlangeBenchSeconds(pattern, model, 20);
    state.counters["vsReference"] = reference > 0 ? own / reference : 0;
}

void BM_DevelopRoundFlange(benchmark::State& s) { FlangeBenchRun(s, 205, false, -1, 0); }
void BM_DevelopEccentricFlange(benchmark::State& s) { FlangeBenchRun(s, 207, false, -1, 0); }
void BM_DevelopBridgedFlange(benchmark::State& s) { FlangeBenchRun(s, 974, false, -1, 0); }
void BM_DevelopBridgedFlangeInTwo(benchmark::State& s) { FlangeBenchRun(s, 974, false, 0, 2); }
void BM_DevelopRectFlange(benchmark::State& s) { FlangeBenchRun(s, 216, false, -1, 0); }
void BM_DevelopRectFlangeSplit(benchmark::State& s) { FlangeBenchRun(s, 216, false, 4, 1); }
void BM_BuildRoundFlange(benchmark::State& s) { FlangeBenchRun(s, 205, true, -1, 0); }
void BM_BuildBridgedFlange(benchmark::State& s) { FlangeBenchRun(s, 974, true, -1, 0); }
void BM_BuildRectFlange(benchmark::State& s) { FlangeBenchRun(s, 216, true, -1, 0); }

BENCHMARK(BM_DevelopRoundFlange);
BENCHMARK(BM_DevelopEccentricFlange);
BENCHMARK(BM_DevelopBridgedFlange);
BENCHMARK(BM_DevelopBridgedFlangeInTwo);
BENCHMARK(BM_DevelopRectFlange);
BENCHMARK(BM_DevelopRectFlangeSplit);
BENCHMARK(BM_BuildRoundFlange);
BENCHMARK(BM_BuildBridgedFlange);
BENCHMARK(BM_BuildRectFlange);

} // namespace
