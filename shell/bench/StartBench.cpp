// Benchmark of the program's start: from starting the process of a fresh
// installation to its main window's first paint with a job, beside the start
// of an empty Winelib program with one window in the same run. Run
// with scripts/run-bench.sh shell on an X display (xvfb-run -a ...).
#include "geometry/bench/VokBenchmark.h"

#include <windows.h>

#include <string>

#include "testing/road/RoadProgram.h"

namespace {

double BenchSeconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}

// The main window with its pages and a job; the intro screen may still
// show over it.
bool FrameShown(RoadProgram& program)
{
    return program.FindChild(u"SysTabControl32") &&
           program.MainCaption().find(u" (") != std::u16string::npos;
}

// Seconds from starting the empty program to its window standing painted;
// negative when it did not start.
double EmptyProgramStart(const std::u16string& commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const double start = BenchSeconds();
    if (!CreateProcessW(nullptr, const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(commandLine.c_str())),
                        nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    HWND window = nullptr;
    while (!window && WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT)
        window = FindWindowW(reinterpret_cast<LPCWSTR>(u"EmptyWindow"), nullptr);
    WaitForInputIdle(process.hProcess, 60000);
    const double seconds = window ? BenchSeconds() - start : -1;
    if (window)
        PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return seconds;
}

void BM_ProgramStart(benchmark::State& state)
{
    char16_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(module), MAX_PATH);
    std::u16string folder(module);
    folder = folder.substr(0, folder.find_last_of(u"\\/") + 1);
    const std::u16string empty = u"\"" + folder + u"EmptyWindow.exe.so\"";

    RoadProgram program;
    const std::string problem = program.Install();
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    double programSeconds = 0;
    double emptySeconds = 0;
    for (auto _ : state) {
        const double reference = EmptyProgramStart(empty);
        if (reference < 0) {
            state.SkipWithError("the empty program did not show its window");
            return;
        }
        const double start = BenchSeconds();
        if (!program.Start() || !program.WaitForMainWindow(60000) ||
            !program.WaitFor(FrameShown, 60000)) {
            state.SkipWithError("the main window did not show");
            return;
        }
        // The first paint is done once the program waits for input again.
        program.WaitForInputIdle(60000);
        const double seconds = BenchSeconds() - start;
        state.SetIterationTime(seconds);
        programSeconds += seconds;
        emptySeconds += reference;
        if (!program.CloseAndWait(30000)) {
            state.SkipWithError("the program did not close");
            return;
        }
    }
    state.counters["empty ms"] = 1000 * emptySeconds / double(state.iterations());
    state.counters["program/empty"] = emptySeconds > 0 ? programSeconds / emptySeconds : 0;
}
BENCHMARK(BM_ProgramStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
