// Micro-benchmarks of the geometry kernel: point transforms and skinning
// between two profiles; and the benchmark program's main. Run by scripts/run-bench.sh.
#include "geometry/bench/BenchSummary.h"

#include <cmath>
#include <vector>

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
    // The repetitions of every benchmark run shuffled among the others', so
    // that the fastest run of each size comes from spells of the machine
    // spread over the whole run, not from the one spell its runs shared;
    // a flag given on the command line still decides.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    vokbench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

