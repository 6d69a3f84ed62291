// Benchmarks of the cladding and wall panels and the pipework tees:
// developing the cladding panel and the wall panel, and building the 3D
// models of all four, at default size. Each reports its time as a ratio to
// a reference run in the same process (developing the bench's plain
// rectangular straight), so that results compare across machines.
#include "geometry/bench/FittingBench.h"

namespace {

void BM_DevelopCladdingPanel(benchmark::State& state) { FittingBenchRun(state, 966, false, {true}); }
void BM_DevelopCladdingPanelTabs(benchmark::State& state)
{
    FittingBenchRun(state, 966, false, {true, 15, 2});
}
void BM_DevelopWallPanel(benchmark::State& state) { FittingBenchRun(state, 1186, false, {true}); }
void BM_BuildCladdingPanel(benchmark::State& state) { FittingBenchRun(state, 966, true, {true}); }
void BM_BuildWallPanel(benchmark::State& state) { FittingBenchRun(state, 1186, true, {true}); }
void BM_BuildTeeCoupling(benchmark::State& state) { FittingBenchRun(state, 1111, true, {true}); }
void BM_BuildTeeCouplingSpigot(benchmark::State& state)
{
    FittingBenchRun(state, 1111, true, {true, 8, 1});
}
void BM_BuildCircTeeReducers(benchmark::State& state) { FittingBenchRun(state, 2967, true, {true}); }

BENCHMARK(BM_DevelopCladdingPanel);
BENCHMARK(BM_DevelopCladdingPanelTabs);
BENCHMARK(BM_DevelopWallPanel);
BENCHMARK(BM_BuildCladdingPanel);
BENCHMARK(BM_BuildWallPanel);
BENCHMARK(BM_BuildTeeCoupling);
BENCHMARK(BM_BuildTeeCouplingSpigot);
BENCHMARK(BM_BuildCircTeeReducers);

} // namespace
