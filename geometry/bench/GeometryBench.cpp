// Micro-benchmarks of the geometry kernel: point transforms, skinning
// between two profiles, and offsetting and containment of flat contours. Run by scripts/run-bench.sh.
#include "geometry/bench/VokBenchmark.h"

#include <cmath>
#include <vector>

#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3DArray.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

std::vector<Point3D> Cloud(int count)
{
    std::vector<Point3D> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.emplace_back(std::sin(i * 0.37) * 500, std::cos(i * 0.11) * 300, i * 0.5);
    return points;
}

Matrix3D Placement()
{
    Matrix3D m;
    m.SetRotationXYZ(12.5, -30, 47);
    m.SetOrigin(Point3D(100, -250, 35));
    return m;
}

void FillRing(Point3DArray& list, int segments, double radius, double z)
{
    for (int i = 0; i <= segments; ++i) {
        double a = 2 * M_PI * (i % segments) / segments;
        list.InsertAt(new Point3D(radius * std::cos(a), radius * std::sin(a), z), -1);
    }
}

void BM_MatrixTransformPoint(benchmark::State& state)
{
    std::vector<Point3D> points = Cloud(static_cast<int>(state.range(0)));
    Matrix3D m = Placement();
    for (auto _ : state) {
        for (Point3D& p : points)
            m.TransformPoint(p);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatrixTransformPoint)->Arg(64)->Arg(4096);

void BM_PointRotateAbout(benchmark::State& state)
{
    std::vector<Point3D> points = Cloud(static_cast<int>(state.range(0)));
    Point3D centre(10, 20, 30);
    for (auto _ : state) {
        for (Point3D& p : points)
            p.RotateAbout(&centre, 3, -7, 11);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PointRotateAbout)->Arg(64)->Arg(4096);

void BM_FacetTransformAndNormal(benchmark::State& state)
{
    Facet3D f;
    f.Set(Point3D(0, 0, 0), Point3D(40, 0, 0), Point3D(40, 30, 5), Point3D(0, 30, 0), 15);
    Matrix3D m = Placement();
    Point3D n;
    for (auto _ : state) {
        f.Transform(m);
        f.GetNormal(n, 1);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FacetTransformAndNormal);

// One skin between two rings of range(0) segments into a fresh model; with
// range(1) the quads are split into triangles.
void BM_SkinBetweenRings(benchmark::State& state)
{
    int segments = static_cast<int>(state.range(0));
    Point3DArray bottom, top;
    FillRing(bottom, segments, 300, 0);
    FillRing(top, segments, 200, 400);
    for (auto _ : state) {
        Pattern3D model;
        bottom.SkinBetween(top, &model, -1, 15, -1, 0, 0, 0, nullptr, 0,
                           static_cast<int32_t>(state.range(1)));
        benchmark::DoNotOptimize(model.Faces().Count());
    }
    state.SetItemsProcessed(state.iterations() * segments);
}
BENCHMARK(BM_SkinBetweenRings)->Args({16, 0})->Args({256, 0})->Args({256, 1});

// Skinning with a seam list, whose lookups run for every step.
void BM_SkinBetweenRingsWithSeams(benchmark::State& state)
{
    int segments = static_cast<int>(state.range(0));
    Point3DArray bottom, top;
    FillRing(bottom, segments, 300, 0);
    FillRing(top, segments, 300, 400);
    DynArray<int32_t> seams;
    for (int i = 0; i <= segments; i += segments / 4)
        seams.InsertAt(i, -1);
    for (auto _ : state) {
        Pattern3D model;
        bottom.SkinBetween(top, &model, -1, 15, -1, 0, 0, 0, nullptr, 0, 0, &seams);
        benchmark::DoNotOptimize(model.Faces().Count());
    }
    state.SetItemsProcessed(state.iterations() * segments);
}
BENCHMARK(BM_SkinBetweenRingsWithSeams)->Arg(256);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

namespace {

// A counter-clockwise star-like contour of n lines around (500, 500).
Island* WavyContour(int n)
{
    Island* island = new Island(Island::Inner);
    Section* section = new Section(u"CT1", 1);
    auto at = [n](int i) {
        const double a = 2 * M_PI * (i % n) / n;
        const double r = 400 + 20 * std::sin(7 * a);
        return Point2D(500 + r * std::cos(a), 500 + r * std::sin(a));
    };
    for (int i = 0; i < n; ++i)
        section->InsertElement(new LineDef(at(i), at(i + 1)));
    island->InsertSection(section);
    return island;
}

void BM_IslandOffset(benchmark::State& state)
{
    Island* island = WavyContour(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Island* ring = island->OffsetCopy(5, ElementCursor::CutProfile);
        benchmark::DoNotOptimize(ring);
        delete ring;
    }
    delete island;
}

void BM_IslandContainsIsland(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Island* outer = WavyContour(n);
    outer->cutSide = Island::Outer;
    Island* inner = outer->OffsetCopy(30, ElementCursor::CutProfile);
    for (auto _ : state) {
        bool crosses = outer->IntersectsIsland(*inner, 0, nullptr, nullptr, nullptr, nullptr, 1);
        bool inside = outer->ContainsPoint(Point2D(500, 500), nullptr);
        benchmark::DoNotOptimize(crosses);
        benchmark::DoNotOptimize(inside);
    }
    delete inner;
    delete outer;
}

} // namespace

BENCHMARK(BM_IslandOffset)->Arg(300);
BENCHMARK(BM_IslandContainsIsland)->Arg(300);

#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/flat/Part.h"

namespace {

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
        list.DeleteAll();
        delete part;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ChainLooseElements)->Arg(250)->Arg(1000);
