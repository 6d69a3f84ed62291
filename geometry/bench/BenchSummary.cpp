#include "geometry/bench/BenchSummary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Families measured against Clipper carry this suffix on the reference's name.
const char ClipperSuffix[] = "_Clipper";
// n log n over a factor of 64 stays below this growth.
const double GrowthLimit = 100;
const double ClipperLimit = 3;
const int ScaledRepetitions = 5;

int64_t FirstArg(const std::string& args)
{
    return std::strtoll(args.c_str(), nullptr, 10);
}

} // namespace

void vokbench::AddScaledSizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& base)
{
    for (int64_t factor = 1; factor <= 64; factor *= 4) {
        std::vector<int64_t> args(base);
        for (int64_t& a : args)
            a *= factor;
        b->Args(args);
    }
    // The growth compares the fastest of a few runs of each size.
    b->Repetitions(ScaledRepetitions);
}

void vokbench::SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations <= 0)
            continue;
        const std::string& name = run.run_name.function_name;
        if (!families.count(name))
            order.push_back(name);
        // Of the repetitions of one size the fastest counts: the others
        // measure what else the machine was doing as well.
        const double seconds = run.real_accumulated_time / double(run.iterations);
        std::vector<Measure>& measures = families[name];
        bool repeated = false;
        for (Measure& m : measures) {
            if (m.args == run.run_name.args) {
                if (seconds < m.seconds)
                    m.seconds = seconds;
                repeated = true;
            }
        }
        if (!repeated)
            measures.push_back(Measure{run.run_name.args, seconds});
    }
}

void vokbench::SummaryReporter::Finalize()
{
    // The runs of all sizes come shuffled together: the summary lists the
    // families by name and each family's sizes from the smallest.
    std::sort(order.begin(), order.end());
    for (auto& family : families) {
        std::stable_sort(family.second.begin(), family.second.end(), [](const Measure& a, const Measure& b) {
            return FirstArg(a.args) < FirstArg(b.args);
        });
    }
    bool header = false;
    for (const std::string& name : order) {
        const std::vector<Measure>& m = families[name];
        if (m.size() != 4 || FirstArg(m[0].args) <= 0 ||
            FirstArg(m[3].args) != 64 * FirstArg(m[0].args))
            continue;
        if (!header) {
            std::printf("\nGrowth from x1 to x64 (time of x64 / time of x1; n log n stays below %.0f):\n",
                        GrowthLimit);
            header = true;
        }
        const double growth = m[3].seconds / m[0].seconds;
        std::printf("  %-40s %-14s %8.1f  %s\n", name.c_str(), (m[0].args + " .. " + m[3].args).c_str(),
                    growth, growth < GrowthLimit ? "ok" : "too fast a growth");
    }
    header = false;
    const size_t suffix = sizeof(ClipperSuffix) - 1;
    for (const std::string& name : order) {
        if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, ClipperSuffix) != 0)
            continue;
        const std::string ours = name.substr(0, name.size() - suffix);
        if (!families.count(ours))
            continue;
        const std::vector<Measure>& references = families[name];
        for (size_t r = 0; r < references.size(); ++r) {
            const Measure& reference = references[r];
            for (const Measure& own : families[ours]) {
                if (own.args != reference.args)
                    continue;
                if (!header) {
                    std::printf("\nAgainst Clipper on the flattened contour (our time / Clipper's):\n");
                    header = true;
                }
                const double ratio = own.seconds / reference.seconds;
                // The limit holds for the first size, the island of today.
                std::printf("  %-40s %-14s %8.2f  %s\n", ours.c_str(), own.args.c_str(), ratio,
                            r > 0 ? "" : (ratio <= ClipperLimit ? "ok" : "over the limit of 3"));
            }
        }
    }
    std::fflush(stdout);
    ConsoleReporter::Finalize();
}
