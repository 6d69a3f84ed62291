// Benchmarks of the pattern elements: developing and building the 3D model
// of each element probe of the pattern bench, of the rectangular bends
// (square-throat, radius and mitred-heel numbers of default size), the
// rectangular straights (the plain and the inner-duct number) and the boxes
// (damper box, damper blades, plenum box and grille box of default size).
// Each reports its time as a
// ratio to a reference run in the same process (developing the bench's
// plain rectangular straight), so that results compare across machines.
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopRoundStraight(benchmark::State& state) { FittingBenchRun(state, 90101, false); }
void BM_DevelopOvalStraight(benchmark::State& state) { FittingBenchRun(state, 90102, false); }
void BM_DevelopSegmentBend(benchmark::State& state) { FittingBenchRun(state, 90103, false); }
void BM_DevelopBranchOnRound(benchmark::State& state) { FittingBenchRun(state, 90104, false); }
void BM_BuildRoundStraight(benchmark::State& state) { FittingBenchRun(state, 90101, true); }
void BM_BuildOvalStraight(benchmark::State& state) { FittingBenchRun(state, 90102, true); }
void BM_BuildSegmentBend(benchmark::State& state) { FittingBenchRun(state, 90103, true); }
void BM_BuildBranchOnRound(benchmark::State& state) { FittingBenchRun(state, 90104, true); }

void BM_DevelopRectStraight(benchmark::State& state) { FittingBenchRun(state, 1, false); }
void BM_DevelopInnerDuctStraight(benchmark::State& state) { FittingBenchRun(state, 412, false); }
void BM_BuildRectStraight(benchmark::State& state) { FittingBenchRun(state, 1, true); }
void BM_BuildInnerDuctStraight(benchmark::State& state) { FittingBenchRun(state, 412, true); }

void BM_DevelopSquareThroatBend(benchmark::State& state) { FittingBenchRun(state, 3, false); }
void BM_DevelopRadiusBend(benchmark::State& state) { FittingBenchRun(state, 23, false); }
void BM_DevelopMitredBend(benchmark::State& state) { FittingBenchRun(state, 354, false); }
void BM_DevelopKnockDownRadiusBend(benchmark::State& state) { FittingBenchRun(state, 943, false); }
void BM_DevelopKnockDownSquareBend(benchmark::State& state) { FittingBenchRun(state, 952, false); }
void BM_BuildSquareThroatBend(benchmark::State& state) { FittingBenchRun(state, 3, true); }
void BM_BuildRadiusBend(benchmark::State& state) { FittingBenchRun(state, 23, true); }
void BM_BuildMitredBend(benchmark::State& state) { FittingBenchRun(state, 354, true); }
void BM_DevelopDamperBox(benchmark::State& state) { FittingBenchRun(state, 124, false); }
void BM_BuildDamperBox(benchmark::State& state) { FittingBenchRun(state, 124, true); }
void BM_DevelopDamperBlades(benchmark::State& state) { FittingBenchRun(state, 921, false); }
void BM_BuildDamperBlades(benchmark::State& state) { FittingBenchRun(state, 921, true); }
void BM_DevelopPlenumBox(benchmark::State& state) { FittingBenchRun(state, 926, false); }
void BM_BuildPlenumBox(benchmark::State& state) { FittingBenchRun(state, 926, true); }
void BM_DevelopGrilleBox(benchmark::State& state) { FittingBenchRun(state, 19, false); }
void BM_BuildGrilleBox(benchmark::State& state) { FittingBenchRun(state, 19, true); }
void BM_DevelopRectTaper(benchmark::State& state) { FittingBenchRun(state, 2, false); }
void BM_BuildRectTaper(benchmark::State& state) { FittingBenchRun(state, 2, true); }
void BM_DevelopSquareToRound(benchmark::State& state) { FittingBenchRun(state, 8, false); }
void BM_BuildSquareToRound(benchmark::State& state) { FittingBenchRun(state, 8, true); }

BENCHMARK(BM_DevelopRoundStraight);
BENCHMARK(BM_DevelopOvalStraight);
BENCHMARK(BM_DevelopSegmentBend);
BENCHMARK(BM_DevelopBranchOnRound);
BENCHMARK(BM_BuildRoundStraight);
BENCHMARK(BM_BuildOvalStraight);
BENCHMARK(BM_BuildSegmentBend);
BENCHMARK(BM_BuildBranchOnRound);
BENCHMARK(BM_DevelopSquareThroatBend);
BENCHMARK(BM_DevelopRadiusBend);
BENCHMARK(BM_DevelopMitredBend);
BENCHMARK(BM_DevelopKnockDownRadiusBend);
BENCHMARK(BM_DevelopKnockDownSquareBend);
BENCHMARK(BM_BuildSquareThroatBend);
BENCHMARK(BM_BuildRadiusBend);
BENCHMARK(BM_BuildMitredBend);
BENCHMARK(BM_DevelopRectStraight);
BENCHMARK(BM_DevelopInnerDuctStraight);
BENCHMARK(BM_BuildRectStraight);
BENCHMARK(BM_BuildInnerDuctStraight);
BENCHMARK(BM_DevelopDamperBox);
BENCHMARK(BM_BuildDamperBox);
BENCHMARK(BM_DevelopDamperBlades);
BENCHMARK(BM_BuildDamperBlades);
BENCHMARK(BM_DevelopPlenumBox);
BENCHMARK(BM_BuildPlenumBox);
BENCHMARK(BM_DevelopGrilleBox);
BENCHMARK(BM_BuildGrilleBox);
BENCHMARK(BM_DevelopRectTaper);
BENCHMARK(BM_BuildRectTaper);
BENCHMARK(BM_DevelopSquareToRound);
BENCHMARK(BM_BuildSquareToRound);

} // namespace
