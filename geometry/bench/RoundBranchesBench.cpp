// Benchmarks of the round branches and saddles on a straight: developing and
// building the 3D model of each at its default size, timed against the
// bench's reference run in the same process.
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopCircBranch(benchmark::State& state) { FittingBenchRun(state, 48, false, {true}); }
void BM_DevelopCircBranchPair(benchmark::State& state) { FittingBenchRun(state, 50, false, {true}); }
void BM_DevelopCircBranchReducer(benchmark::State& state) { FittingBenchRun(state, 160, false, {true}); }
void BM_DevelopCircSaddle(benchmark::State& state) { FittingBenchRun(state, 62, false, {true}); }
void BM_DevelopCircSaddlePair(benchmark::State& state) { FittingBenchRun(state, 832, false, {true}); }
void BM_BuildCircBranch(benchmark::State& state) { FittingBenchRun(state, 48, true, {true}); }
void BM_BuildCircBranchPair(benchmark::State& state) { FittingBenchRun(state, 50, true, {true}); }
void BM_BuildCircBranchReducer(benchmark::State& state) { FittingBenchRun(state, 160, true, {true}); }
void BM_BuildCircSaddle(benchmark::State& state) { FittingBenchRun(state, 62, true, {true}); }
void BM_BuildCircSaddlePair(benchmark::State& state) { FittingBenchRun(state, 832, true, {true}); }

BENCHMARK(BM_DevelopCircBranch);
BENCHMARK(BM_DevelopCircBranchPair);
BENCHMARK(BM_DevelopCircBranchReducer);
BENCHMARK(BM_DevelopCircSaddle);
BENCHMARK(BM_DevelopCircSaddlePair);
BENCHMARK(BM_BuildCircBranch);
BENCHMARK(BM_BuildCircBranchPair);
BENCHMARK(BM_BuildCircBranchReducer);
BENCHMARK(BM_BuildCircSaddle);
BENCHMARK(BM_BuildCircSaddlePair);

} // namespace
