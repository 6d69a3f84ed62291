// Benchmark of the shop user's road on the shipped configuration, without the
// waits of the user interface: three fittings off their service buttons,
// developed, nested on sheets, cut into NC programs through the plasma
// cutter's plug-in, written as DXF, and the job saved and opened again. The
// whole road runs beside each of its steps measured alone, and the summary
// sets the road's time against the sum of the steps'. Run with
// scripts/run-bench.sh config.
#include "geometry/bench/VokBenchmark.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/ProgramPaths.h"
#include "config/StarterConfig.h"
#include "core/UiMessage.h"
#include "database/VokDatabase.h"
#include "database/services/ButtonItemRequest.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "item/ItemStruct.h"
#include "job/document/JobClasses.h"
#include "job/document/JobSheetNesting.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/nc/NCFileSettings.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetArchive.h"
#include "persist/ArchiveMonitor.h"

namespace {

// Program path kinds: the database, the NC programs and the item library.
const int kDatabasePath = 9, kCncPath = 8, kItemsPath = 36;

VokText FolderOf(const char* path)
{
    VokText folder;
    for (const char* p = path; *p; ++p)
        folder.AppendChar(char16_t(static_cast<unsigned char>(*p)));
    if (folder.CStr()[0] == u'/')
        folder = VokText(u"Z:") + folder;
    folder.EnsureLast(u'/', false);
    return folder;
}

// The shipped configuration's database in use, its NC programs and the
// files of the road written into a scratch folder.
class ShopBench
{
public:
    ShopBench()
    {
        SetUiQuiet(true);
        RegisterDatabaseClasses();
        StarterConfig::RegisterItemWriting();
        RegisterJobClasses();
        if (!ProgramPaths::Instance()->IsLoaded())
            ProgramPaths::Instance()->ReadPaths();
        const VokText config = FolderOf(VOK_STARTER_CONFIG);
        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        scratch = VokText(temp);
        scratch.ReplaceChar(u'\\', u'/');
        scratch.EnsureLast(u'/', false);
        scratch.AppendFormat(u"ShopRoadBench%u/", unsigned(GetCurrentProcessId()));
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(scratch.CStr()), nullptr);
        ProgramPaths::Instance()->Override(kDatabasePath, (config + u"DATABASE").CStr(), false);
        ProgramPaths::Instance()->Override(kItemsPath, (config + u"ITEMS").CStr(), false);
        ProgramPaths::Instance()->Override(kCncPath, scratch.CStr(), false);
        VokDatabase::SetCurrent(&database);
        loaded = database.LoadAll(nullptr);
        ServicingInfo* services = database.services;
        service = loaded && services ? services->services.GetAt(0) : nullptr;
        used = service ? services->GetTemplate(service->templateId) : nullptr;
    }

    bool Ready() const { return used != nullptr; }

    VokDatabase database;
    ServiceType* service = nullptr;
    SystemDef* used = nullptr;
    VokText scratch;
    bool loaded = false;
};

ShopBench& Bench()
{
    static ShopBench bench;
    return bench;
}

// One run of the road: its job and where it stands.
struct Road
{
    ManualNestJob job;
    DynPtrArray<ItemStruct> items{false};
    int32_t programs = 0;
    int32_t dxfFiles = 0;
};

// The steps, in the road's order; each false when it could not be done.
bool TakeOff(Road& road)
{
    ShopBench& bench = Bench();
    road.job.Clear(1);
    for (const char16_t* code : {u"R-BEND", u"R-SQUARE-TO-ROUND", u"C-STRAIGHT"}) {
        VokText message;
        ItemStruct* item = bench.service->CreateItemForButton(ButtonItemRequest(code), bench.used, &message);
        if (!item)
            return false;
        item->quantity = 1;
        road.job.AddItem(item, false, 0, nullptr);
        road.items.InsertAt(item, -1);
    }
    return true;
}

bool Develop(Road& road)
{
    for (int32_t i = 0; i < road.items.Count(); ++i)
        if (!road.items.Items()[i]->UpdateItem(false, 0) || road.items.Items()[i]->storedParts.Count() == 0)
            return false;
    return true;
}

bool Nest(Road& road)
{
    JobSheetNesting nesting(road.job, Bench().database);
    return nesting.Run(road.items) > 0 && road.job.sheetArchives.Count() > 0;
}

bool Cut(Road& road)
{
    DynPtrArray<SheetArchive> sheets(false);
    for (int32_t i = 0; i < road.job.sheetArchives.Count(); ++i)
        if (SheetArchive* sheet = dynamic_cast<SheetArchive*>(road.job.sheetArchives.Items()[i]))
            sheets.InsertAt(sheet, -1);
    NCJobData jobData;
    NCFileSettings settings;
    NCWriter writer(&jobData, sheets, &settings, 0);
    int32_t stop = 0;
    const bool ok = writer.Run(&stop, nullptr) == 0;
    road.programs = writer.programsWritten;
    return ok && road.programs > 0;
}

bool WriteDxf(Road& road)
{
    road.dxfFiles = 0;
    for (int32_t i = 0; i < road.items.Count(); ++i) {
        VokText base = Bench().scratch;
        base.AppendFormat(u"item%i", int(i + 1));
        road.dxfFiles += road.items.Items()[i]->WriteDxfFiles(base.CStr(), true, false);
    }
    return road.dxfFiles > 0;
}

bool SaveAndOpen(Road& road)
{
    const VokText path = Bench().scratch + u"Road.KVJ";
    if (!road.job.Save(nullptr, path.CStr(), 1, -1))
        return false;
    ManualNestJob reread;
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    return reread.OpenFile(nullptr, -1, path.CStr(), nullptr, 0, 1, 0, 0, &quiet) &&
           reread.items.Count() == road.job.items.Count() &&
           reread.sheetArchives.Count() == road.job.sheetArchives.Count();
}

typedef bool (*RoadStep)(Road&);
const RoadStep kSteps[] = {TakeOff, Develop, Nest, Cut, WriteDxf, SaveAndOpen};
const char* const kStepNames[] = {"take-off", "develop", "nest", "cut", "dxf", "save and open"};
const int kStepCount = int(sizeof kSteps / sizeof kSteps[0]);

// Runs the steps from..to-1 on the road; false, with the state told which
// step failed, when one could not be done.
bool RunSteps(Road& road, int from, int to, benchmark::State& state)
{
    for (int s = from; s < to; ++s)
        if (!kSteps[s](road)) {
            state.SkipWithError(kStepNames[s]);
            return false;
        }
    return true;
}

// The whole road, from the take-off to the reopened job.
void BM_ShopRoad(benchmark::State& state)
{
    if (!Bench().Ready()) {
        state.SkipWithError("the shipped configuration did not load");
        return;
    }
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    for (auto _ : state) {
        Road road;
        if (!RunSteps(road, 0, kStepCount, state))
            return;
        state.PauseTiming();
        road.items.Clear();
        road.job.Clear(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopRoad)->Unit(benchmark::kMillisecond);

// One step alone: the steps before it are run untimed.
void BM_ShopRoadStep(benchmark::State& state)
{
    const int step = int(state.range(0));
    state.SetLabel(kStepNames[step]);
    if (!Bench().Ready()) {
        state.SkipWithError("the shipped configuration did not load");
        return;
    }
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    for (auto _ : state) {
        state.PauseTiming();
        Road road;
        if (!RunSteps(road, 0, step, state))
            return;
        state.ResumeTiming();
        if (!RunSteps(road, step, step + 1, state))
            return;
        state.PauseTiming();
        road.items.Clear();
        road.job.Clear(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopRoadStep)->DenseRange(0, kStepCount - 1)->Unit(benchmark::kMillisecond);

// The console report with the road set against the sum of its steps.
class RoadReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto whole = seconds.find("BM_ShopRoad");
        double sum = 0;
        int found = 0;
        for (int s = 0; s < kStepCount; ++s) {
            const auto step = seconds.find("BM_ShopRoadStep/" + std::to_string(s));
            if (step != seconds.end()) {
                sum += step->second;
                ++found;
            }
        }
        if (whole == seconds.end() || found != kStepCount || sum <= 0)
            return;
        std::printf("\nThe shop road: %.1f ms; the sum of its %d steps measured alone: %.1f ms; "
                    "road / sum = %.2f\n",
                    whole->second * 1000.0, kStepCount, sum * 1000.0, whole->second / sum);
    }

private:
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RoadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
