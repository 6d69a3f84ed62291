// Benchmarks of the round fittings: developing and building the 3D model of
// the round straight, the straight with openings, the segmented bend and the
// concentric and offset reducers of default size. Each reports its time as a
// ratio to a reference run in the same process (developing the bench's plain
// rectangular straight), so that results compare across machines.
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopCircStraight(benchmark::State& state) { FittingBenchRun(state, 40, false, {true}); }
void BM_DevelopCircStraightOpenings(benchmark::State& state) { FittingBenchRun(state, 78, false, {true}); }
void BM_DevelopCircBend(benchmark::State& state) { FittingBenchRun(state, 61, false, {true}); }
void BM_DevelopCircReducer(benchmark::State& state) { FittingBenchRun(state, 51, false, {true}); }
void BM_DevelopCircOffsetReducer(benchmark::State& state) { FittingBenchRun(state, 71, false, {true}); }
void BM_BuildCircStraight(benchmark::State& state) { FittingBenchRun(state, 40, true, {true}); }
void BM_BuildCircStraightOpenings(benchmark::State& state) { FittingBenchRun(state, 78, true, {true}); }
void BM_BuildCircBend(benchmark::State& state) { FittingBenchRun(state, 61, true, {true}); }
void BM_BuildCircReducer(benchmark::State& state) { FittingBenchRun(state, 51, true, {true}); }
void BM_BuildCircOffsetReducer(benchmark::State& state) { FittingBenchRun(state, 71, true, {true}); }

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
