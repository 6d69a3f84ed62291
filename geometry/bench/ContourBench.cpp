// Benchmarks of contour operations at four sizes: offsetting an island and
// testing whether one island contains another, each beside Clipper on the
// same contour flattened into a polygon, and chaining loose elements.
#include "geometry/bench/BenchSummary.h"

#include <cmath>
#include <vector>

#include "geometry/bench/ClipperReference.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/islands/IslandBuilder.h"

namespace {

// Arcs are flattened to chords that stay within this of the arc.
const double ChordError = 0.01;

// A counter-clockwise wavy contour of n elements around its centre, every
// other one an arc bulging outwards, about 8 mm each whatever n is: the
// contour grows with n and keeps its shape.
Island* WavyContour(int n, Point2D& centre)
{
    const double scale = n / 300.0;
    const double r0 = 400 * scale, c = 500 * scale;
    centre = Point2D(c, c);
    Island* island = new Island(Island::Inner);
    Section* section = new Section(u"CT1", 1);
    auto at = [&](int i) {
        const double a = 2 * M_PI * (i % n) / n;
        const double r = r0 + 20 * scale * std::sin(7 * a);
        return Point2D(c + r * std::cos(a), c + r * std::sin(a));
    };
    for (int i = 0; i < n; ++i) {
        const Point2D a = at(i), b = at(i + 1);
        if (i % 2 == 0) {
            section->InsertElement(new LineDef(a, b));
            continue;
        }
        // The bulge's peak half a millimetre out from the chord's middle.
        const double dx = b.X() - a.X(), dy = b.Y() - a.Y(), len = std::sqrt(dx * dx + dy * dy);
        const Point2D peak((a.X() + b.X()) / 2 + 0.5 * dy / len, (a.Y() + b.Y()) / 2 - 0.5 * dx / len);
        ArcDef* arc = new ArcDef();
        arc->SetThroughThreePoints(a, peak, b);
        section->InsertElement(arc);
    }
    island->InsertSection(section);
    return island;
}

// The contour's vertices, each arc flattened within ChordError.
clipperref::Polygon Flattened(Island& island)
{
    clipperref::Polygon polygon;
    ElementCursor walk(ElementCursor::CutProfile, &island, 0);
    if (!walk.IsValid())
        return polygon;
    do {
        Def* d = walk.Current();
        DynArray<Point2D> points;
        if (d->kind == Def::KindArc) {
            const double r = static_cast<ArcDef*>(d)->radius;
            const double step = 2 * std::acos(1 - ChordError / r) * 180 / M_PI;
            d->AppendVertices(points, &step);
        } else {
            points.InsertAt(d->StartPoint(), -1);
            points.InsertAt(d->EndPoint(), -1);
        }
        // Each element's end is the next one's start.
        for (int32_t i = 0; i + 1 < points.Count(); ++i) {
            polygon.push_back(points.At(i).X());
            polygon.push_back(points.At(i).Y());
        }
    } while (!walk.Next());
    return polygon;
}

void BM_IslandOffset(benchmark::State& state)
{
    Point2D centre;
    Island* island = WavyContour(int(state.range(0)), centre);
    for (auto _ : state) {
        Island* ring = island->OffsetCopy(5, ElementCursor::CutProfile);
        if (!ring) {
            state.SkipWithError("the offset collapsed");
            break;
        }
        benchmark::DoNotOptimize(ring);
        delete ring;
    }
    delete island;
}
BENCHMARK(BM_IslandOffset)->Apply(VOK_SCALED(300));

void BM_IslandOffset_Clipper(benchmark::State& state)
{
    Point2D centre;
    Island* island = WavyContour(int(state.range(0)), centre);
    const clipperref::Polygon polygon = Flattened(*island);
    delete island;
    state.counters["vertices"] = double(polygon.size() / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(clipperref::Offset(polygon, 5));
}
BENCHMARK(BM_IslandOffset_Clipper)->Apply(VOK_SCALED(300));

// An outer contour, clockwise as outer contours run, and the one 30 inside it.
struct NestedContours {
    Point2D centre;
    Island* outer;
    Island* inner;

    explicit NestedContours(int n) : centre(), outer(WavyContour(n, centre)), inner(nullptr)
    {
        // Off the vertices that lie straight across from the centre.
        centre += Point2D(0.37, 0.21);
        outer->cutSide = Island::Outer;
        inner = outer->OffsetCopy(30, ElementCursor::CutProfile);
        outer->Reverse(1);
    }
    ~NestedContours()
    {
        delete inner;
        delete outer;
    }
};

void BM_IslandContainsIsland(benchmark::State& state)
{
    NestedContours c(int(state.range(0)));
    if (!c.inner) {
        state.SkipWithError("no inner contour");
        return;
    }
    for (auto _ : state) {
        const bool crosses = c.outer->IntersectsIsland(*c.inner, 0, nullptr, nullptr, nullptr, nullptr, 1);
        const bool inside = c.outer->ContainsPoint(c.centre, nullptr);
        if (crosses || !inside) {
            state.SkipWithError("the inner contour is not inside");
            break;
        }
    }
}
BENCHMARK(BM_IslandContainsIsland)->Apply(VOK_SCALED(300));

void BM_IslandContainsIsland_Clipper(benchmark::State& state)
{
    NestedContours c(int(state.range(0)));
    if (!c.inner) {
        state.SkipWithError("no inner contour");
        return;
    }
    const clipperref::Polygon outer = Flattened(*c.outer), inner = Flattened(*c.inner);
    state.counters["vertices"] = double((outer.size() + inner.size()) / 2);
    for (auto _ : state) {
        if (!clipperref::Contains(outer, inner, c.centre.X(), c.centre.Y())) {
            state.SkipWithError("Clipper finds the inner contour outside");
            break;
        }
    }
}
BENCHMARK(BM_IslandContainsIsland_Clipper)->Apply(VOK_SCALED(300));

// A part of n loose squares on a grid, one line per island, shuffled and
// every other line drawn backwards.
Part* LooseSquares(int n, DynPtrArray<Island>& list)
{
    Part* part = new Part();
    std::vector<LineDef*> lines;
    for (int k = 0; k < n; ++k) {
        const double x = (k % 50) * 20.0, y = (k / 50) * 20.0;
        const double p[4][2] = {{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}};
        for (int i = 0; i < 4; ++i) {
            const double* a = p[i];
            const double* b = p[(i + 1) % 4];
            lines.push_back((lines.size() % 2) ? new LineDef(b[0], b[1], a[0], a[1], 0)
                                               : new LineDef(a[0], a[1], b[0], b[1], 0));
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        LineDef* line = lines[(i * 7919) % lines.size()];
        Island* island = new Island(Island::Outer);
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(line);
        island->InsertSection(s);
        part->InsertIsland(island);
        list.InsertAt(island, -1);
    }
    return part;
}

// range(0) squares of four lines each.
void BM_ChainLooseElements(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DynPtrArray<Island> list;
        Part* part = LooseSquares(static_cast<int>(state.range(0)), list);
        state.ResumeTiming();
        IslandBuilder builder(part);
        builder.ChainElements(list, 1);
        benchmark::DoNotOptimize(part->Count());
        state.PauseTiming();
        if (part->Count() != state.range(0))
            state.SkipWithError("the squares were not chained one island each");
        list.DeleteAll();
        delete part;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChainLooseElements)->Apply(VOK_SCALED(250))->Unit(benchmark::kMillisecond);

} // namespace
