// FittingBench: times developing, or building the 3D model of, one fitting of
// the pattern bench at its default size, and reports the time as a ratio to a
// reference run in the same process (developing the bench's plain
// rectangular straight), so that results compare across machines.
#ifndef VOK_GEOMETRY_BENCH_FITTINGBENCH_H
#define VOK_GEOMETRY_BENCH_FITTINGBENCH_H

#include <cstdint>

#include "geometry/bench/VokBenchmark.h"

// What is set on the fitting before it is timed.
struct FittingBenchSetUp
{
    bool connectors = false;   // the item's connectors set up first
    int32_t option = -1;       // an option set to value, or none
    double value = 0;
};

void FittingBenchRun(benchmark::State& state, int32_t number, bool model,
                     const FittingBenchSetUp& setUp = FittingBenchSetUp());

#endif
