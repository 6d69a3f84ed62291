// Benchmarks of the design items: developing the design straight with its
// flat development and the two couplings, and building the 3D model of the
// straight, the damper, the grille and the round straight, at default size.
// Each reports its time as a ratio to a reference run in the same process
// (developing the bench's plain rectangular straight).
#include "geometry/bench/VokBenchmark.h"

#include <chrono>
#include <memory>

#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/PatternBench.h"

namespace {

void DesignBenchOnce(Pattern& pattern, bool model)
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

double DesignBenchSeconds(Pattern& pattern, bool model, int32_t repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < repeats; ++i)
        DesignBenchOnce(pattern, model);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

double DesignBenchReference()
{
    static double seconds = 0;
    if (seconds == 0) {
        BenchItem reference(90001);
        seconds = DesignBenchSeconds(*reference.GetPattern(), false, 200);
    }
    return seconds;
}

// flatOption: the straight's option 19 set to develop it flat.
void DesignBenchRun(benchmark::State& state, int32_t number, bool model, bool flatOption)
{
    BenchDatabase database;
    BenchItem item(number);
    Pattern& pattern = *item.GetPattern();
    pattern.SetUpConnectors();
    if (flatOption)
        pattern.GetOptionValue(19) = 1;
    const double reference = DesignBenchReference();
    for (auto _ : state)
        DesignBenchOnce(pattern, model);
    const double own = DesignBenchSeconds(pattern, model, 20);
    state.counters["vsReference"] = reference > 0 ? own / reference : 0;
}

void BM_DevelopDesignStraight(benchmark::State& state) { DesignBenchRun(state, 507, false, true); }
void BM_DevelopRoundCoupling(benchmark::State& state) { DesignBenchRun(state, 1112, false, false); }
void BM_DevelopOvalCoupling(benchmark::State& state) { DesignBenchRun(state, 1113, false, false); }
void BM_BuildDesignStraight(benchmark::State& state) { DesignBenchRun(state, 507, true, false); }
void BM_BuildDesignDamper(benchmark::State& state) { DesignBenchRun(state, 501, true, false); }
void BM_BuildDesignGrille(benchmark::State& state) { DesignBenchRun(state, 996, true, false); }
void BM_BuildRoundDesignStraight(benchmark::State& state) { DesignBenchRun(state, 522, true, false); }

BENCHMARK(BM_DevelopDesignStraight);
BENCHMARK(BM_DevelopRoundCoupling);
BENCHMARK(BM_DevelopOvalCoupling);
BENCHMARK(BM_BuildDesignStraight);
BENCHMARK(BM_BuildDesignDamper);
BENCHMARK(BM_BuildDesignGrille);
BENCHMARK(BM_BuildRoundDesignStraight);

} // namespace
