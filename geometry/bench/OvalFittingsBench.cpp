// Benchmarks of the oval fittings: developing and building the 3D model of
// the oval straight, the segmented bend (plain and four-piece), the reducer
// and the branches on a straight (with and without the far-end reducer, on
// a round body and round branches) of default size, each as a ratio to the
// reference run of FittingBench.
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopOvalFittingStraight(benchmark::State& state) { FittingBenchRun(state, 101, false, {true}); }
void BM_DevelopOvalFittingBend(benchmark::State& state) { FittingBenchRun(state, 109, false, {true}); }
void BM_DevelopOvalFittingFourPieceBend(benchmark::State& state) { FittingBenchRun(state, 106, false, {true}); }
void BM_DevelopOvalFittingReducer(benchmark::State& state) { FittingBenchRun(state, 102, false, {true}); }
void BM_DevelopOvalFittingBranches(benchmark::State& state) { FittingBenchRun(state, 831, false, {true}); }
void BM_DevelopOvalFittingBranchesReducer(benchmark::State& state) { FittingBenchRun(state, 889, false, {true}); }
void BM_DevelopOvalFittingBranchOnRound(benchmark::State& state) { FittingBenchRun(state, 355, false, {true}); }
void BM_DevelopOvalFittingRoundBranches(benchmark::State& state) { FittingBenchRun(state, 359, false, {true}); }
void BM_BuildOvalFittingStraight(benchmark::State& state) { FittingBenchRun(state, 101, true, {true}); }
void BM_BuildOvalFittingBend(benchmark::State& state) { FittingBenchRun(state, 109, true, {true}); }
void BM_BuildOvalFittingFourPieceBend(benchmark::State& state) { FittingBenchRun(state, 106, true, {true}); }
void BM_BuildOvalFittingReducer(benchmark::State& state) { FittingBenchRun(state, 102, true, {true}); }
void BM_BuildOvalFittingBranches(benchmark::State& state) { FittingBenchRun(state, 831, true, {true}); }
void BM_BuildOvalFittingBranchesReducer(benchmark::State& state) { FittingBenchRun(state, 889, true, {true}); }

BENCHMARK(BM_DevelopOvalFittingStraight);
BENCHMARK(BM_DevelopOvalFittingBend);
BENCHMARK(BM_DevelopOvalFittingFourPieceBend);
BENCHMARK(BM_DevelopOvalFittingReducer);
BENCHMARK(BM_DevelopOvalFittingBranches);
BENCHMARK(BM_DevelopOvalFittingBranchesReducer);
BENCHMARK(BM_DevelopOvalFittingBranchOnRound);
BENCHMARK(BM_DevelopOvalFittingRoundBranches);
BENCHMARK(BM_BuildOvalFittingStraight);
BENCHMARK(BM_BuildOvalFittingBend);
BENCHMARK(BM_BuildOvalFittingFourPieceBend);
BENCHMARK(BM_BuildOvalFittingReducer);
BENCHMARK(BM_BuildOvalFittingBranches);
BENCHMARK(BM_BuildOvalFittingBranchesReducer);

} // namespace
