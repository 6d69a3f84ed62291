// Benchmarks of the special patterns: the hose pipe's route and bends and
// the flexible duct's centre line, calculated and built in 3D at their
// default sizes. Each reports its time as a ratio to a reference run in the
// same process (developing the bench's plain rectangular straight).
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopHosePipe(benchmark::State& s) { FittingBenchRun(s, 1108, false); }
void BM_BuildHosePipe(benchmark::State& s) { FittingBenchRun(s, 1108, true); }
void BM_DevelopFlexibleDuct(benchmark::State& s) { FittingBenchRun(s, 873, false); }
void BM_BuildFlexibleDuct(benchmark::State& s) { FittingBenchRun(s, 873, true); }

BENCHMARK(BM_DevelopHosePipe);
BENCHMARK(BM_BuildHosePipe);
BENCHMARK(BM_DevelopFlexibleDuct);
BENCHMARK(BM_BuildFlexibleDuct);

} // namespace
