/*
 * Prepares one bench item, runs it in the benchmark loop, then times it again by its own clock to
 * set it against the reference. Both the loop and the clocked runs go through the same single
 * pass, which either develops the pattern or builds a fresh 3D model. The reference time is kept
 * for the whole process.
 */
#include "geometry/bench/FittingBench.h"

#include <chrono>
#include <memory>

#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/PatternBench.h"

namespace {

void FittingBenchOnce(Pattern& pattern, bool model)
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

double FittingBenchSeconds(Pattern& pattern, bool model, int32_t repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < repeats; ++i)
        FittingBenchOnce(pattern, model);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

// The reference: developing the plain rectangular straight of the bench.
double FittingBenchReference()
{
    static double seconds = 0;
    // Zero means not yet measured; later calls reuse the first average of 200 runs.
    if (seconds == 0) {
        BenchItem reference(90001);
        seconds = FittingBenchSeconds(*reference.GetPattern(), false, 200);
    }
    return seconds;
}

} // namespace

void FittingBenchRun(benchmark::State& state, int32_t number, bool model,
                     const FittingBenchSetUp& setUp)
{
    BenchDatabase database;
    BenchItem item(number);
    Pattern& pattern = *item.GetPattern();
    if (setUp.connectors)
        pattern.SetUpConnectors();
    if (setUp.option >= 0)
        pattern.GetOptionValue(setUp.option) = setUp.value;
    const double reference = FittingBenchReference();
    for (auto _ : state)
        FittingBenchOnce(pattern, model);
    // A separate average of 20 runs, in seconds like the reference: 0.003 against 0.001 reports 3.
    const double own = FittingBenchSeconds(pattern, model, 20);
    state.counters["vsReference"] = reference > 0 ? own / reference : 0;
}
