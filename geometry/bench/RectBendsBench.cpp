// Benchmarks of the rectangular bends: developing and building the 3D model
// of a bend of default size for a square-throat, a radius and a mitred-heel
// number, each as a ratio to developing the bench's plain rectangular
// straight in the same process.
#include "geometry/bench/VokBenchmark.h"

#include <chrono>
#include <memory>

#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Runs one unit of work. A new model is made for each build, so its construction and destruction
// count in the time.
void RectBendsBenchOnce(Pattern& pattern, bool model)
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

// Returns the mean wall-clock seconds per run; repeats must be above zero because it is the
// divisor.
double RectBendsBenchSeconds(Pattern& pattern, bool model, int32_t repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < repeats; ++i)
        RectBendsBenchOnce(pattern, model);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

// Measured on the first call and kept for the whole process, so the ratios share one denominator.
// A stored 0 means not yet measured.
double RectBendsBenchReference()
{
    static double seconds = 0;
    if (seconds == 0) {
        BenchItem reference(90001);
        seconds = RectBendsBenchSeconds(*reference.GetPattern(), false, 200);
    }
    return seconds;
}

void RectBendsBenchRun(benchmark::State& state, int32_t number, bool model)
{
    // Declared before the item, so it is destroyed after it.
    BenchDatabase database;
    BenchItem item(number);
    Pattern& pattern = *item.GetPattern();
    const double reference = RectBendsBenchReference();
    for (auto _ : state)
        RectBendsBenchOnce(pattern, model);
    // The ratio uses a separate set of 20 runs, timed with the same function as the reference, not
    // the loop's own timing. An own time of 0.6 ms against a reference of 0.2 ms reports 3; a zero
    // reference reports 0 and avoids the division.
    const double own = RectBendsBenchSeconds(pattern, model, 20);
    state.counters["vsReference"] = reference > 0 ? own / reference : 0;
}

void BM_DevelopSquareThroatBend(benchmark::State& state) { RectBendsBenchRun(state, 3, false); }
void BM_DevelopRadiusBend(benchmark::State& state) { RectBendsBenchRun(state, 23, false); }
void BM_DevelopMitredBend(benchmark::State& state) { RectBendsBenchRun(state, 354, false); }
void BM_BuildSquareThroatBend(benchmark::State& state) { RectBendsBenchRun(state, 3, true); }
void BM_BuildRadiusBend(benchmark::State& state) { RectBendsBenchRun(state, 23, true); }
void BM_BuildMitredBend(benchmark::State& state) { RectBendsBenchRun(state, 354, true); }

BENCHMARK(BM_DevelopSquareThroatBend);
BENCHMARK(BM_DevelopRadiusBend);
BENCHMARK(BM_DevelopMitredBend);
BENCHMARK(BM_BuildSquareThroatBend);
BENCHMARK(BM_BuildRadiusBend);
BENCHMARK(BM_BuildMitredBend);

} // namespace
