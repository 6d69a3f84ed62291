// The console report of the benchmark program, with a summary at its end: how
// much longer the largest of four sizes takes than the smallest, and how the
// program's contour operations compare with Clipper's on the same contour.
#ifndef VOK_GEOMETRY_BENCH_BENCHSUMMARY_H
#define VOK_GEOMETRY_BENCH_BENCHSUMMARY_H

#include "geometry/bench/VokBenchmark.h"

#include <map>
#include <string>
#include <vector>

namespace vokbench {

// Adds the sizes x1, x4, x16 and x64 of the arguments as instances, each
// repeated a few times; the summary takes the fastest run of each size.
void AddScaledSizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& base);

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Measure {
        std::string args;
        double seconds;
    };
    // Per family, the fastest measure of each size.
    std::map<std::string, std::vector<Measure>> families;
    std::vector<std::string> order;
};

} // namespace vokbench

// The four sizes of a benchmark: BENCHMARK(f)->Apply(VOK_SCALED(300)).
#define VOK_SCALED(...) [](benchmark::internal::Benchmark* b) { vokbench::AddScaledSizes(b, {__VA_ARGS__}); }

#endif
