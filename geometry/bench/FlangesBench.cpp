// Benchmarks of the flanges: developing and building the 3D model of the
// round, eccentric and bridged flange rings and the rectangular flange frame
// of default size, and the bridged ring and the frame in two pieces. Each
// reports its time as a ratio to a reference run in the same process
// (developing the bench's plain rectangular straight).
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopRoundFlange(benchmark::State& s) { FittingBenchRun(s, 205, false); }
void BM_DevelopEccentricFlange(benchmark::State& s) { FittingBenchRun(s, 207, false); }
void BM_DevelopBridgedFlange(benchmark::State& s) { FittingBenchRun(s, 974, false); }
void BM_DevelopBridgedFlangeInTwo(benchmark::State& s) { FittingBenchRun(s, 974, false, {false, 0, 2}); }
void BM_DevelopRectFlange(benchmark::State& s) { FittingBenchRun(s, 216, false); }
void BM_DevelopRectFlangeSplit(benchmark::State& s) { FittingBenchRun(s, 216, false, {false, 4, 1}); }
void BM_BuildRoundFlange(benchmark::State& s) { FittingBenchRun(s, 205, true); }
void BM_BuildBridgedFlange(benchmark::State& s) { FittingBenchRun(s, 974, true); }
void BM_BuildRectFlange(benchmark::State& s) { FittingBenchRun(s, 216, true); }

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
