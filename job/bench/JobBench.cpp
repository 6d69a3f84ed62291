// Benchmark of the job file: saving and opening a job of 10,000 straights and
// fittings, measured in MB/s against a plain copy of a file of the same size
// in the same run. Run with scripts/run-bench.sh job.
#include "geometry/bench/VokBenchmark.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/UiMessage.h"
#include "database/VokDatabase.h"
#include "item/ItemStruct.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "persist/ArchiveMonitor.h"
#include "persist/VokFile.h"
#include "testing/patternbench/PatternBench.h"

namespace {

double BenchSeconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}

uint64_t BenchFileSize(const VokText& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(reinterpret_cast<LPCWSTR>(path.CStr()), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void BM_JobSaveAndOpen(benchmark::State& state)
{
    // No message box waits for an answer.
    SetUiQuiet(true);
    InstallPatternBench();
    RegisterDatabaseClasses();
    RegisterJobClasses();
    BenchDatabase database(false);
    // The bench database stands for the main one: opening a job must not
    // go looking for the database folder.
    database.Database().SetArchived(false);
    const std::vector<int32_t> numbers = BoundPatternNumbers();
    if (numbers.empty()) {
        state.SkipWithError("no fittings bound");
        return;
    }
    // Straights and fittings in turn: pattern 1 is the rectangular straight;
    // the last bound number a fitting.
    const bool straightBound = std::find(numbers.begin(), numbers.end(), 1) != numbers.end();
    BenchItem straight(straightBound ? 1 : numbers.front());
    BenchItem fitting(numbers.back());
    ManualNestJob job;
    job.Clear(1);
    const int32_t count = int32_t(state.range(0));
    for (int32_t i = 0; i < count; ++i) {
        ItemStruct* item =
            ItemStruct::Clone((i % 2 ? fitting : straight).GetItem(), false, false);
        item->quantity = 1 + i % 5;
        job.AddItem(item, false, 0, nullptr);
    }
    char16_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    VokText folder(temp);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    folder.AppendFormat(u"JobBench%u/", unsigned(GetCurrentProcessId()));
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.CStr()), nullptr);
    const VokText path = folder + u"Bench.KVJ";
    const VokText copy = folder + u"Copy.KVJ";
    job.SetFileName(path.CStr());
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);

    double jobSeconds = 0, copySeconds = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const double start = BenchSeconds();
        if (!job.Save(nullptr, path.CStr(), 1, -1)) {
            state.SkipWithError("save failed");
            break;
        }
        ManualNestJob read;
        if (!read.OpenFile(nullptr, -1, path.CStr(), nullptr, 0, 0, 0, 0, &quiet)) {
            state.SkipWithError("open failed");
            break;
        }
        const double middle = BenchSeconds();
        CopyFileW(reinterpret_cast<LPCWSTR>(path.CStr()), reinterpret_cast<LPCWSTR>(copy.CStr()),
                  FALSE);
        const double end = BenchSeconds();
        jobSeconds += middle - start;
        copySeconds += end - middle;
        bytes += BenchFileSize(path);
    }
    // Writing and reading move the file's bytes twice.
    const double megabytes = double(bytes) / 1048576.0;
    state.counters["file MB"] = megabytes / double(state.iterations() ? state.iterations() : 1);
    state.counters["job MB/s"] = jobSeconds > 0 ? 2 * megabytes / jobSeconds : 0;
    state.counters["copy MB/s"] = copySeconds > 0 ? 2 * megabytes / copySeconds : 0;
    state.counters["job/copy"] = jobSeconds > 0 ? copySeconds / jobSeconds : 0;
    VokFile::DeleteTree(folder.CStr(), false);
}
BENCHMARK(BM_JobSaveAndOpen)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
