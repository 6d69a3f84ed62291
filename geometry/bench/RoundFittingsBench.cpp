// Benchmarks of the round fittings: developing and building the 3D model of
// the round straight, the straight with openings, the segmented bend and the
// concentric and offset reducers of default size. Each reports its time as a
// ratio to a reference run in the same process (developing the bench's plain
// rectangular straight), so that results compare across machines.
#include "geometry/bench/VokBenchmark.h"

#include <chrono>
#include <memory>

#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/PatternBench.h"

namespace {

void RoundBenchOnce(Pattern& pattern, bool model)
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

double RoundBenchSeconds(Pattern& pattern, bool model, int32_t repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < repeats; ++i)
        RoundBenchOnce(pattern, model);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

double RoundBenchReference()
{
    static double seconds = 0;
    if (seconds == 0) {
        BenchItem reference(90001);
        seconds = RoundBenchSeconds(*reference.GetPattern(), false, 200);
    }
    return seconds;
}

void RoundBenchRun(benchmark::State& state, int32_t number, bool model)
{
    BenchDatabase database;
    BenchItem item(number);
    Pattern& pattern = *item.GetPattern();
    pattern.SetUpConnectors();
    const double reference = RoundBenchReference();
    for (auto _ : state)
        RoundBenchOnce(pattern, model);
    const double own = RoundBenchSeconds(pattern, model, 20);
    state.counters["vsReference"] = reference > 0 ? own / reference : 0;
}

void BM_DevelopCircStraight(benchmark::State& state) { RoundBenchRun(state, 40, false); }
void BM_DevelopCircStraightOpenings(benchmark::State& state) { RoundBenchRun(state, 78, false); }
void BM_DevelopCircBend(benchmark::State& state) { RoundBenchRun(state, 61, false); }
void BM_DevelopCircReducer(benchmark::State& state) { RoundBenchRun(state, 51, false); }
void BM_DevelopCircOffsetReducer(benchmark::State& state) { RoundBenchRun(state, 71, false); }
void BM_BuildCircStraight(benchmark::State& state) { RoundBenchRun(state, 40, true); }
void BM_BuildCircStraightOpenings(benchmark::State& state) { RoundBenchRun(state, 78, true); }
void BM_BuildCircBend(benchmark::State& state) { RoundBenchRun(state, 61, true); }
void BM_BuildCircReducer(benchmark::State& state) { RoundBenchRun(state, 51, true); }
void BM_BuildCircOffsetReducer(benchmark::State& state) { RoundBenchRun(state, 71, true); }

BENCHMARK(BM_DevelopCircStraight);
BENCHMARK(BM_DevelopCircStraightOpenings);
BENCHMARK(BM_DevelopCircBend);
BENCHMARK(BM_DevelopCircReducer);
BENCHMARK(BM_DevelopCircOffsetReducer);
BENCHMARK(BM_BuildCircStraight);
BENCHMARK(BM_BuildCircStraightOpenings);
BENCHMARK(BM_BuildCircBend);
BENCHMARK(BM_BuildCircReducer);
BENCHMARK(BM_BuildCircOffsetReducer);

} // namespace
