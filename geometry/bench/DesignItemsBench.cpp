// Benchmarks of the design items: developing the design straight with its
// flat development and the two couplings, and building the 3D model of the
// straight, the damper, the grille and the round straight, at default size.
// Each reports its time as a ratio to a reference run in the same process
// (developing the bench's plain rectangular straight).
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopDesignStraight(benchmark::State& state) { FittingBenchRun(state, 507, false, {true, 19, 1}); }
void BM_DevelopRoundCoupling(benchmark::State& state) { FittingBenchRun(state, 1112, false, {true}); }
void BM_DevelopOvalCoupling(benchmark::State& state) { FittingBenchRun(state, 1113, false, {true}); }
void BM_BuildDesignStraight(benchmark::State& state) { FittingBenchRun(state, 507, true, {true}); }
void BM_BuildDesignDamper(benchmark::State& state) { FittingBenchRun(state, 501, true, {true}); }
void BM_BuildDesignGrille(benchmark::State& state) { FittingBenchRun(state, 996, true, {true}); }
void BM_BuildRoundDesignStraight(benchmark::State& state) { FittingBenchRun(state, 522, true, {true}); }

BENCHMARK(BM_DevelopDesignStraight);
BENCHMARK(BM_DevelopRoundCoupling);
BENCHMARK(BM_DevelopOvalCoupling);
BENCHMARK(BM_BuildDesignStraight);
BENCHMARK(BM_BuildDesignDamper);
BENCHMARK(BM_BuildDesignGrille);
BENCHMARK(BM_BuildRoundDesignStraight);

} // namespace
