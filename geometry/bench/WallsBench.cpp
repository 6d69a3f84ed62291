// Benchmarks of the walls and building parts: developing the partition wall
// and building the 3D models of the wall, the door set, the window, the
// straight and curved partition tees and the arch of default size. Each
// reports its time as a ratio to a reference run in the same process
// (developing the bench's plain rectangular straight).
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopPartitionWall(benchmark::State& s) { FittingBenchRun(s, 1107, false); }
void BM_BuildPartitionWall(benchmark::State& s) { FittingBenchRun(s, 1107, true); }
void BM_BuildDoorSet(benchmark::State& s) { FittingBenchRun(s, 1135, true); }
void BM_BuildWindow(benchmark::State& s) { FittingBenchRun(s, 1169, true); }
void BM_BuildStraightPartitionTee(benchmark::State& s) { FittingBenchRun(s, 1187, true); }
void BM_BuildCurvedPartitionTee(benchmark::State& s) { FittingBenchRun(s, 1185, true); }
void BM_BuildArch(benchmark::State& s) { FittingBenchRun(s, 1152, true); }

BENCHMARK(BM_DevelopPartitionWall);
BENCHMARK(BM_BuildPartitionWall);
BENCHMARK(BM_BuildDoorSet);
BENCHMARK(BM_BuildWindow);
BENCHMARK(BM_BuildStraightPartitionTee);
BENCHMARK(BM_BuildCurvedPartitionTee);
BENCHMARK(BM_BuildArch);

} // namespace
