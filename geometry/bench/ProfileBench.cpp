// Benchmarks of the profile operations at four sizes: building islands from
// thousands of loose elements, and the finishing and kerf runs on the built
// outline.
#include "geometry/bench/BenchSummary.h"

#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

// These settings go into the shared database and are not put back, so each benchmark here calls
// this first and does not depend on what ran before it.
void UseJoinSetup()
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    setup.unitSystem = SetupInfo::UnitsMetric;
    setup.joinGap = 0.01;
    setup.joinGapLarge = 1.0;
    setup.joinLoose = 1;
}

// An outline of `lines` short lines and `holes` round holes of two arcs
// each, one island per element, shuffled, every third reversed. The plate
// grows with the line count, 1000 x 500 for 2000 lines, so that the lines
// keep their length; the holes stand on a grid over it.
void LoosePlate(Part& part, int lines, int holes)
{
    std::vector<Def*> elements;
    const double grow = lines / 2000.0;
    const double w = 1000 * grow, h = 500 * grow, perimeter = 2 * (w + h);
    // Turns a distance along the perimeter into a point, starting at (0, 0) and going up the left
    // side, along the top, down the right side and back along the bottom. With 2000 lines, w is
    // 1000 and h is 500, so s = 600 gives (100, 500) and s = 1600 gives (1000, 400).
    auto at = [&](double s) {
        if (s < h)
            return Point2D(0, s);
        if (s < h + w)
            return Point2D(s - h, h);
        if (s < 2 * h + w)
            return Point2D(w, h - (s - h - w));
        return Point2D(w - (s - 2 * h - w), 0);
    };
    for (int i = 0; i < lines; ++i) {
        const Point2D a = at(perimeter * i / lines);
        // The modulo makes the last line end at at(0), exactly where the first one begins, so the
        // outline closes without a rounding gap.
        const Point2D b = at(perimeter * ((i + 1) % lines) / lines);
        elements.push_back(i % 3 ? new LineDef(a, b) : new LineDef(b, a));
    }
    // Below 200 lines the product truncates to 0, which would divide by zero in the grid formula,
    // hence the minimum of one column. With 10 columns, hole 12 falls in column 2 of row 1,
    // centred at (240, 150).
    const int columns = int(10 * grow) > 0 ? int(10 * grow) : 1;
    for (int k = 0; k < holes; ++k) {
        const double cx = 50 + 95 * (k % columns), cy = 50 + 100 * (k / columns);
        // Both arcs run from 0 to 180 degrees but in opposite directions, so they form the upper
        // and lower halves of one circle. They share start and end, so one must be turned round
        // before the two can chain.
        elements.push_back(new ArcDef(cx, cy, 10, 0, 180, 0));
        elements.push_back(new ArcDef(cx, cy, 10, 0, 180, 1));
    }
    // The fixed seed gives the same shuffle in each iteration and each run, so timings compare
    // like with like.
    std::mt19937 random(11);
    for (size_t i = elements.size() - 1; i > 0; --i)
        std::swap(elements[i], elements[random() % (i + 1)]);
    for (Def* d : elements) {
        Island* island = new Island(Island::Central);
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(d);
        island->InsertSection(s);
        part.InsertIsland(island);
    }
}

// Returns the first island cut on the outside, or null if there is none. The pointer comes from
// the part, so the part must outlive its use.
Island* Outline(Part& part)
{
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (island && island->cutSide == Island::Outer)
            return island;
    }
    return nullptr;
}

// Building changes the plate, so each iteration needs a fresh one; making and destroying it happen
// with the timer paused.
void BM_ChainLoosePlate(benchmark::State& state)
{
    UseJoinSetup();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Part> part(new Part());
        LoosePlate(*part, int(state.range(0)), int(state.range(1)));
        state.ResumeTiming();
        IslandBuilder builder(part.get());
        builder.MarkAllForRepair();
        benchmark::DoNotOptimize(builder.BuildIslands());
        state.PauseTiming();
        part.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChainLoosePlate)->Apply(VOK_SCALED(2000, 50))->Unit(benchmark::kMillisecond);

// Each pass overwrites result, so the check after the loop judges the last one and costs no
// measured time.
void BM_ProcessLoosePlate(benchmark::State& state)
{
    UseJoinSetup();
    int32_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Part> part(new Part());
        LoosePlate(*part, int(state.range(0)), int(state.range(1)));
        state.ResumeTiming();
        IslandBuilder builder(part.get());
        builder.MarkAllForRepair();
        result = builder.Process(1);
        state.PauseTiming();
        part.reset();
        state.ResumeTiming();
    }
    if (result != IslandBuilder::ResultRan)
        state.SkipWithError("the island-building run reported a fault");
}
BENCHMARK(BM_ProcessLoosePlate)->Apply(VOK_SCALED(2000, 50))->Unit(benchmark::kMillisecond);

// The outline of range(0) lines with an allowance on every Section, then its kerf.
void BM_FinishAndKerfOutline(benchmark::State& state)
{
    // The outline is built once, outside the timing. Finishing and kerf alter an island, so each
    // iteration works on its own clone.
    UseJoinSetup();
    Part part;
    LoosePlate(part, int(state.range(0)), 0);
    IslandBuilder builder(&part);
    builder.MarkAllForRepair();
    builder.Process(1);
    Island* built = Outline(part);
    if (!built) {
        state.SkipWithError("no outline was built");
        return;
    }
    MachineInfo machine;
    // CT1 is the section name LoosePlate uses, and the value 2 is the cut whose half enters the
    // size check below.
    machine.AddTool(u"Plasma", u"CT1")->SetItem(u"TI04", 2);
    Box2D box;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Island> island(Island::Clone(*built));
        for (int32_t s = 0; s < island->Count(); ++s)
            island->SectionAt(s)->SetAllowance(5, 0);
        state.ResumeTiming();
        IslandProcessor finishing;
        finishing.InitWith(1, nullptr, 0, 0);
        finishing.FinishingRun(island.get(), 1);
        IslandProcessor kerf;
        kerf.InitWith(0, &machine, 0, 0);
        kerf.KerfRun(island.get(), 0, nullptr, 100, 0);
        state.PauseTiming();
        // The runs have moved the elements, so the cached box is dropped before measuring. The
        // result is kept in box, which outlives the clone.
        island->ClearBoxCache(1);
        island->GetBounds(box, IslandProcessor::ContourFilter);
        island.reset();
        state.ResumeTiming();
    }
    // Allowance 5 and half the cut outward on every side.
    const double h = 500 * state.range(0) / 2000.0;
    // The allowance of 5 plus half the cut, 1, makes 6. For 2000 lines the box must therefore
    // start at x = -6 and reach y = 506.
    if (std::fabs(box.MinX() + 6) > 1e-6 || std::fabs(box.MaxY() - h - 6) > 1e-6)
        state.SkipWithError("the finished outline has the wrong size");
}
BENCHMARK(BM_FinishAndKerfOutline)->Apply(VOK_SCALED(2000))->Unit(benchmark::kMillisecond);

} // namespace
