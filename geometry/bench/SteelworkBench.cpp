// Benchmarks of the steel members and supports: building the 3D model of a
// default girder and support, and developing and building the oval guards and
// the customer's support and bracket plates. Each reports its time as a ratio
// to a reference run in the same process (developing the bench's plain
// rectangular straight).
#include "geometry/bench/FittingBench.h"

namespace {

void BM_BuildGirder(benchmark::State& s) { FittingBenchRun(s, 910, true); }

void BM_DevelopGuard(benchmark::State& s) { FittingBenchRun(s, 803, false); }
void BM_DevelopGuardWithFixings(benchmark::State& s) { FittingBenchRun(s, 804, false); }
void BM_BuildGuard(benchmark::State& s) { FittingBenchRun(s, 804, true); }
void BM_BuildSupport(benchmark::State& s) { FittingBenchRun(s, 838, true); }
void BM_BuildSupportBands(benchmark::State& s) { FittingBenchRun(s, 838, true, {true, 0, 9}); }
void BM_BuildSupportSaddle(benchmark::State& s) { FittingBenchRun(s, 838, true, {true, 0, 19}); }
void BM_DevelopPruvoSupport(benchmark::State& s) { FittingBenchRun(s, 960, false); }
void BM_DevelopPruvoBracket(benchmark::State& s) { FittingBenchRun(s, 961, false); }
void BM_BuildPruvoSupport(benchmark::State& s) { FittingBenchRun(s, 960, true); }

BENCHMARK(BM_BuildGirder);
BENCHMARK(BM_BuildSupport);
BENCHMARK(BM_BuildSupportBands);
BENCHMARK(BM_BuildSupportSaddle);
BENCHMARK(BM_DevelopGuard);
BENCHMARK(BM_DevelopGuardWithFixings);
BENCHMARK(BM_BuildGuard);
BENCHMARK(BM_DevelopPruvoSupport);
BENCHMARK(BM_DevelopPruvoBracket);
BENCHMARK(BM_BuildPruvoSupport);

} // namespace
