// Benchmarks of nesting: building the cut order of a sheet of 500 islands and
// more, beside a plain sort of the same steps as the reference, and linear
// nesting of lengths with the bars used against the lower bound.
#include "geometry/bench/BenchSummary.h"

#include <cmath>
#include <memory>
#include <random>

#include "database/VokDatabase.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/LinearNest.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/NestGroup.h"

namespace {

Island* BenchRectangle(double x0, double y0, double x1, double y1)
{
    Island* island = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(x0, y0, x0, y1, 0));
    s->InsertElement(new LineDef(x0, y1, x1, y1, 0));
    s->InsertElement(new LineDef(x1, y1, x1, y0, 0));
    s->InsertElement(new LineDef(x1, y0, x0, y0, 0));
    island->InsertSection(s);
    return island;
}

Island* BenchHole(double cx, double cy, double r)
{
    Island* island = new Island(Island::Inner);
    Section* s = new Section(u"CT1", 2);
    s->InsertElement(new CircleDef(cx, cy, r, 0, 0));
    island->InsertSection(s);
    return island;
}

// Parts of 80 x 40 in a grid, each an outline and a hole: two steps and one
// part position per part, in a shuffled order. The grid is 25 x 10 for 250
// parts and keeps its proportions as it grows.
struct BenchSheet {
    Part islands;
    NestGroup group;

    explicit BenchSheet(int parts)
    {
        std::mt19937 random(5);
        std::vector<int> order(parts);
        for (int i = 0; i < parts; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        const int columns = int(std::lround(25 * std::sqrt(parts / 250.0)));
        for (int k : order) {
            const double x = 10 + (k % columns) * 98.0, y = 10 + (k / columns) * 120.0;
            group.Positions.InsertAt(new PartPosition(nullptr, Point2D(x, y), 0), -1);
            Island* outer = BenchRectangle(x, y, x + 80, y + 40);
            Island* hole = BenchHole(x + 40, y + 20, 10);
            for (Island* island : {outer, hole}) {
                islands.InsertIsland(island);
                group.CutOrder.AddPosition(group.NewLink(), island);
                CutOrderPos* step = group.CutOrder.Positions.Last();
                step->AttachedIsle = island;
                step->PartIndex = group.Positions.Count() - 1;
            }
        }
    }
};

MachineInfo& BenchMachine()
{
    static MachineInfo machine;
    machine.cutOrderMethod = 1;
    machine.nestPageChoice = 1;
    machine.tableWidth = 3000;
    machine.tableHeight = 1500;
    return machine;
}

// A sheet of range(0) islands.
void BM_CutOrderBuild(benchmark::State& state)
{
    VokDatabase::Get()->setup.unitSystem = SetupInfo::UnitsMetric;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchSheet> sheet(new BenchSheet(int(state.range(0) / 2)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(sheet->group.CutOrder.BuildCutOrder(&BenchMachine(), &sheet->group));
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutOrderBuild)->Apply(VOK_SCALED(500))->Unit(benchmark::kMillisecond);

// The reference: the same steps only sorted by their left edge.
void BM_CutOrderSortReference(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchSheet> sheet(new BenchSheet(int(state.range(0) / 2)));
        state.ResumeTiming();
        sheet->group.CutOrder.SortByLeft();
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutOrderSortReference)->Apply(VOK_SCALED(500))->Unit(benchmark::kMillisecond);

// 120 lengths drawn from 20 to 100 for a stock of 150, from a fixed seed.
void BM_LinearNestUniform(benchmark::State& state)
{
    VokDatabase::Get()->setup.unitSystem = SetupInfo::UnitsMetric;
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(20, 100);
    std::vector<double> lengths;
    double sum = 0;
    for (int i = 0; i < 120; ++i) {
        lengths.push_back(pick(random));
        sum += lengths.back();
    }
    int32_t bars = 0;
    for (auto _ : state) {
        LinearNest nest;
        nest.AddStock(150, 2147483647);
        for (size_t i = 0; i < lengths.size(); ++i)
            nest.AddElements(lengths[i], int32_t(i), 1);
        bars = nest.Run();
        benchmark::DoNotOptimize(bars);
    }
    const double lowerBound = std::ceil(sum / 150);
    state.counters["bars"] = bars;
    state.counters["lower_bound"] = lowerBound;
    state.counters["bars_over_bound"] = bars / lowerBound;
}
BENCHMARK(BM_LinearNestUniform)->Unit(benchmark::kMillisecond);

} // namespace
