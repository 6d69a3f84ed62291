// Benchmarks of the round multi-way fittings: developing and building the 3D
// model of the three-way, the breeches (legs by rise and offset, and by
// angle), the mitred three-way and the reducers with one and four branches
// of default size. Each reports its time as
// a ratio to a reference run in the same process (developing the bench's
// plain rectangular straight), so that results compare across machines.
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopCirc3Way(benchmark::State& state) { FittingBenchRun(state, 72, false, {true}); }
void BM_DevelopCircBreeches(benchmark::State& state) { FittingBenchRun(state, 73, false, {true}); }
void BM_DevelopCircBreechesByAngle(benchmark::State& state) { FittingBenchRun(state, 99, false, {true}); }
void BM_DevelopCircMitred3Way(benchmark::State& state) { FittingBenchRun(state, 344, false, {true}); }
void BM_DevelopCircMitred3WayFivePieces(benchmark::State& state)
{
    FittingBenchRun(state, 344, false, {true, 1, 1});
}
void BM_DevelopCircBranchOnReducer(benchmark::State& state) { FittingBenchRun(state, 52, false, {true}); }
void BM_DevelopCircFourBranchesOnReducer(benchmark::State& state) { FittingBenchRun(state, 92, false, {true}); }
void BM_BuildCircBranchOnReducer(benchmark::State& state) { FittingBenchRun(state, 52, true, {true}); }
void BM_BuildCircFourBranchesOnReducer(benchmark::State& state) { FittingBenchRun(state, 92, true, {true}); }
void BM_BuildCirc3Way(benchmark::State& state) { FittingBenchRun(state, 72, true, {true}); }
void BM_BuildCircBreeches(benchmark::State& state) { FittingBenchRun(state, 73, true, {true}); }
void BM_BuildCircBreechesByAngle(benchmark::State& state) { FittingBenchRun(state, 99, true, {true}); }
void BM_BuildCircMitred3Way(benchmark::State& state) { FittingBenchRun(state, 344, true, {true}); }

BENCHMARK(BM_DevelopCirc3Way);
BENCHMARK(BM_DevelopCircBreeches);
BENCHMARK(BM_DevelopCircBreechesByAngle);
BENCHMARK(BM_DevelopCircMitred3Way);
BENCHMARK(BM_DevelopCircMitred3WayFivePieces);
BENCHMARK(BM_DevelopCircBranchOnReducer);
BENCHMARK(BM_DevelopCircFourBranchesOnReducer);
BENCHMARK(BM_BuildCirc3Way);
BENCHMARK(BM_BuildCircBreeches);
BENCHMARK(BM_BuildCircBreechesByAngle);
BENCHMARK(BM_BuildCircMitred3Way);
BENCHMARK(BM_BuildCircBranchOnReducer);
BENCHMARK(BM_BuildCircFourBranchesOnReducer);

} // namespace
