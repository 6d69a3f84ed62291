/*
 * Writes NC programs either as a batch through Run or as a single program straight from a
 * constructor. Both ways load the machine's post-processor, prepare the sheet for that machine,
 * build its nest, write the program, and then release the nest and unload the module, in that
 * order. The members machine, sheet, nest and plugin carry the current target between these steps,
 * so the helpers depend on what was set before them. A batch run gathers its complaints in log and
 * shows them once at the end.
 */
#include "manufacture/nc/NCWriter.h"

#include <windows.h>

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/flat/Nest.h"
#include "manufacture/machines/MachineGroup.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nc/DataPasser.h"
#include "manufacture/nc/LibraryHandle.h"
#include "manufacture/nc/NCFileSettings.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/NestingOptions.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/SheetSection.h"
#include "manufacture/sheets/ToolWork.h"

namespace {

// The box offers only Yes and No and applyToAll is cleared, so with this asker each existing file
// is asked about separately.
int32_t NcwDefaultAsker(const char16_t* text, const char16_t* caption, int32_t* applyToAll)
{
    *applyToAll = 0;
    // Without a screen to ask on, an existing program is never overwritten.
    if (IsUiQuiet())
        return IDNO;
    return UiMessageBox(text, caption, MB_YESNO | MB_ICONWARNING);
}

// Shared by all writers, and never null, because SetOverwriteAsker puts the default in place of
// null.
NCWriter::OverwriteAsker g_overwriteAsker = &NcwDefaultAsker;

bool NcwFileExists(const VokText& path)
{
    // Attributes can be read for a folder too, so a folder of that name also counts as existing.
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.CStr())) != INVALID_FILE_ATTRIBUTES;
}

// The settings number their kinds 1 for flat, 12 for tube and 8 for shear. Any other pairing is
// false, which keeps the sheet out of the run.
bool NcwSameKind(int32_t sheetKind, int32_t settingsKind)
{
    return (sheetKind == SheetArchive::KindFlat && settingsKind == 1) ||
           (sheetKind == SheetArchive::KindTube && settingsKind == 12) ||
           (sheetKind == SheetArchive::KindShear && settingsKind == 8);
}

} // namespace

// Null texts become empty ones, so SameAs can compare without checks.
ToolProblem::ToolProblem(int32_t materialIndex, int32_t gaugeIndex, const char16_t* text, const char16_t* machineName)
    : material(materialIndex), gauge(gaugeIndex), problem(text ? text : u""), machine(machineName ? machineName : u"")
{
}

// Upper and lower case are ignored, so a tool or machine name spelt in another case is still the
// same problem.
bool ToolProblem::SameAs(const ToolProblem& other) const
{
    return material == other.material && gauge == other.gauge && problem.EqualsNoCase(other.problem.CStr()) &&
           machine.EqualsNoCase(other.machine.CStr());
}

// Hands out the counter itself, so the caller can advance it in place. A kind that is neither tube
// nor shear uses the flat counter.
int32_t& NCJobData::LastNumber(int32_t sheetKind)
{
    return sheetKind == SheetArchive::KindTube ? lastTube : (sheetKind == SheetArchive::KindShear ? lastShear : lastFlat);
}

NCSubroutine::~NCSubroutine() { delete part; }

// Returns the asker in force before, so a caller can put it back; null restores the default.
NCWriter::OverwriteAsker NCWriter::SetOverwriteAsker(OverwriteAsker asker)
{
    OverwriteAsker old = g_overwriteAsker;
    g_overwriteAsker = asker ? asker : &NcwDefaultAsker;
    return old;
}

// Each constructor calls this before anything else, because the plain members have no initial
// values of their own. The destructor deletes partSheet, so that pointer has to be null even when
// a constructor returns early.
void NCWriter::Clear()
{
    machine = nullptr;
    currentIsland = nullptr;
    nest = nullptr;
    plugin = nullptr;
    useSheetNumbers = 0;
    subroutines = 0;
    feature8 = 0;
    feature75 = 0;
    partStarted = 0;
    batch = 0;
    subroutineNumber = -1;
    sheetWidth = 0;
    sheetHeight = 0;
    currentToolIndex = -1;
    fileSettings = nullptr;
    programsWritten = 0;
    lathe = 0;
    latheRadius = 0;
    feature19 = 0;
    toolWork = nullptr;
    job = nullptr;
    sheet = nullptr;
    partBeingWritten = nullptr;
    partSheet = nullptr;
    moveBefore = nullptr;
    moveAfter = nullptr;
    moveBeforeKerf = 0;
    moveAfterKerf = 0;
    moveSection = nullptr;
    moveIsland = nullptr;
    islandsWithoutTool = 0;
    passesCapped = 0;
    lastProgramWritten = 0;
    hasPreviousName = 0;
}

NCWriter::NCWriter(NCJobData* jobData, const DynPtrArray<SheetArchive>& list, NCFileSettings* settings,
                   int32_t useNumbers)
    : writtenIslands(true), sheets(false), subroutineList(true), toolProblems(true)
{
    Clear();
    batch = 1;
    job = jobData;
    fileSettings = settings;
    useSheetNumbers = useNumbers;
    // Without settings no sheet is taken and the list stays empty.
    for (int32_t i = 0; settings && i < list.Count(); ++i) {
        SheetArchive* s = list.Items()[i];
        if (s && NcwSameKind(s->kind, settings->kind))
            sheets.InsertAt(s, -1);
    }
}

NCWriter::NCWriter(SheetArchive* one, NCFileSettings* settings, int32_t useNumbers, DataPasser* passer,
                   const char16_t* outputPath)
    : writtenIslands(true), sheets(false), subroutineList(true), toolProblems(true)
{
    Clear();
    sheet = one;
    fileSettings = settings;
    useSheetNumbers = useNumbers;
    VokDatabase* db = VokDatabase::Get();
    MachineInfo* current = db && one ? db->GetMachine(one->MachineKind(), false) : nullptr;
    // On this early return lastProgramWritten is still 0 from Clear, which tells the caller that
    // nothing was written.
    if (!current || !settings || !OpenPostProcessor(current, true, passer))
        return;
    MachiningOptions options;
    one->PrepareForMachine(machine, &options);
    one->BuildNest(5, machine, nullptr);
    // Borrowed from the sheet: it ends with ReleaseBuiltNest and has to be cleared along with it.
    nest = one->builtNest;
    VokText name = SheetFileName(one);
    VokText path = outputPath && *outputPath ? VokText(outputPath) : OutputPath(name);
    int32_t stop = 0;
    // The only sheet is both last and first, and no other follows, so neither material nor gauge
    // changes.
    lastProgramWritten = WriteProgram(&stop, name, path, 1, 1, 0, 0);
    // The number taken is kept for the next program.
    settings->Save();
    one->ReleaseBuiltNest();
    nest = nullptr;
    host.Unload();
    // The library belongs to host, so the pointer is of no use after Unload.
    plugin = nullptr;
}

NCWriter::NCWriter(StoredPart* stored, int32_t latheFlag, NCFileSettings* settings, int32_t useNumbers, VokText& path)
    : writtenIslands(true), sheets(false), subroutineList(true), toolProblems(true)
{
    Clear();
    fileSettings = settings;
    useSheetNumbers = useNumbers;
    lathe = latheFlag;
    VokDatabase* db = VokDatabase::Get();
    MachineInfo* current = db ? db->GetMachine(0, false) : nullptr;
    if (!stored || !stored->part || !settings || !current || !OpenPostProcessor(current, true, nullptr))
        return;
    // A flat sheet of the part's bounds with the part where it lies.
    Part* part = stored->part;
    part->Invalidate(true, true, true);
    Box2D bounds;
    part->GetBounds(bounds, 0xAC);
    Part* plate = new (std::nothrow) Part();
    if (!plate)
        return;
    Island* outline = new (std::nothrow) Island(Island::Outer);
    Section* edges = new (std::nothrow) Section(u"NT0", 0);
    if (outline && edges) {
        // Five points for four lines, with the first repeated so that the outline closes: up the
        // left side, along the top, down the right side and back along the bottom.
        const double xy[5][2] = {{bounds.MinX(), bounds.MinY()}, {bounds.MinX(), bounds.MaxY()},
                                 {bounds.MaxX(), bounds.MaxY()}, {bounds.MaxX(), bounds.MinY()},
                                 {bounds.MinX(), bounds.MinY()}};
        for (int32_t i = 0; i < 4; ++i)
            edges->InsertElement(new (std::nothrow) LineDef(xy[i][0], xy[i][1], xy[i + 1][0], xy[i + 1][1], 0));
        outline->InsertSection(edges);
        plate->InsertIsland(outline);
    } else {
        // One of the two may have been created while the other failed; deleting null does nothing.
        delete outline;
        delete edges;
    }
    Point2D offset(0, 0);
    // Clear left batch at 0, so here homeAtSheetCorner decides. With bounds starting at (10, 20)
    // the offset is (-10, -20), and the same offset goes into the part's position below, so plate
    // and part stay together.
    if (batch || machine->homeAtSheetCorner) {
        offset = Point2D(-bounds.MinX(), -bounds.MinY());
        plate->Move(offset);
    }
    partSheet = new (std::nothrow) SheetArchive(stored->material, stored->gauge, plate, nullptr, nullptr);
    if (!partSheet)
        return;
    // Written, not nested: the item's stock stays as it is.
    partSheet->nestGroup.AddPosition(stored, Point2D(bounds.MinX() + offset.X(), bounds.MinY() + offset.Y()), 0, 0,
                                     1, 0, 1);
    sheet = partSheet;
    MachiningOptions options;
    partSheet->PrepareForMachine(machine, &options);
    partSheet->BuildNest(5, machine, nullptr);
    nest = partSheet->builtNest;
    VokText name = SheetFileName(partSheet);
    VokText generated = OutputPath(name);
    if (path.IsEmpty()) {
        path = generated;
    } else if (!path.EqualsNoCase(generated.CStr())) {
        // The given folder with the machine's file name.
        int32_t cut = 0;
        // Leaves cut just behind the last separator, or at 0 when the path names no folder.
        for (int32_t i = 0; i < path.Length(); ++i)
            if (path.CStr()[i] == u'\\' || path.CStr()[i] == u'/')
                cut = i + 1;
        int32_t nameStart = 0;
        for (int32_t i = 0; i < generated.Length(); ++i)
            if (generated.CStr()[i] == u'\\' || generated.CStr()[i] == u'/')
                nameStart = i + 1;
        // With D:\out\a.nc given and C:\nc\0007.nc generated, the result is D:\out\0007.nc. A path
        // without a separator leaves the bare file name. The caller sees the result, as path is a
        // reference.
        VokText joined = cut > 0 ? path.Mid(1, cut) : VokText(u"");
        joined.AppendStr(generated.CStr() + nameStart);
        path = joined;
    }
    int32_t stop = 0;
    lastProgramWritten = WriteProgram(&stop, name, path, 1, 1, 0, 0);
    settings->Save();
    partSheet->ReleaseBuiltNest();
    nest = nullptr;
    host.Unload();
    plugin = nullptr;
}

// The members are destroyed after this body, so the borrowed islands have to be out of the scratch
// part by then.
NCWriter::~NCWriter()
{
    host.Unload();
    plugin = nullptr;
    // The scratch part only borrows its islands.
    scratchPart.islands.RemoveRange(0, scratchPart.islands.Count(), false);
    delete partSheet;
}

// A file that cannot be deleted is passed over, and its entry is dropped with the others.
int32_t DeleteListedFiles(DynPtrArray<VokText>& files)
{
    int32_t removed = 0;
    for (int32_t i = 0; i < files.Count(); ++i) {
        VokText* path = files.Items()[i];
        if (path && DeleteFileW(reinterpret_cast<LPCWSTR>(path->CStr())))
            removed = 1;
    }
    files.DeleteAll();
    return removed;
}

CutOrderList* NCWriter::SheetCutOrder(SheetArchive* s, int32_t& several)
{
    several = 0;
    if (!s)
        return nullptr;
    CutOrderList& order = s->CurrentNestGroup().CutOrder;
    // Existing sections are used as they are; this is also the way taken on a later call, once the
    // section below has been added.
    if (s->SectionCount() > 0) {
        several = s->SectionCount() > 1 ? 1 : 0;
        return &order;
    }
    // A sheet without a part gets a section with an empty box.
    Box2D plate(0, 0, 0, 0);
    if (s->sheetPart) {
        s->sheetPart->Invalidate(true, true, true);
        s->sheetPart->GetBounds(plate, 0xAC);
    }
    // Lists each step of the cut order by its index: three steps give 0, 1, 2. With this single
    // section several stays 0.
    if (s->AddSection(plate) >= 0)
        for (int32_t i = 0; i < order.GetCount(); ++i)
            s->SectionAt(0)->wholePositions.InsertAt(i, -1);
    return &order;
}

bool NCWriter::AssignSheetMachines(int32_t mode)
{
    VokDatabase* db = VokDatabase::Get();
    bool all = true;
    for (int32_t i = 0; i < sheets.Count(); ++i) {
        SheetArchive* s = sheets.Items()[i];
        if (!s || s->SheetMachine())
            continue;
        // In any mode other than 0 nothing is assigned, and the function only reports whether a
        // machine is missing.
        MachineInfo* current = db && mode == 0 ? db->GetMachine(s->MachineKind(), false) : nullptr;
        if (current) {
            MachiningOptions options;
            s->PrepareForMachine(current, &options);
        }
        // Asked again instead of assumed, so a sheet that still has no machine after the
        // preparation is noticed.
        if (!s->SheetMachine())
            all = false;
    }
    return all;
}

int32_t NCWriter::FillScratchPart(const char16_t* name, DynPtrArray<Island>& islands, int32_t first, int32_t last)
{
    // The false takes the islands out without deleting them; they belong to another list.
    scratchPart.islands.RemoveRange(0, scratchPart.islands.Count(), false);
    scratchPart.name = name ? name : u"";
    partStarted = 1;
    // An end beyond the list is cut back to its last island. For five islands, first 2 and last -1
    // give the islands 2 to 4; an empty list gives last -1 and the loop does not run.
    if (last < 0 || last >= islands.Count())
        last = islands.Count() - 1;
    for (int32_t i = first < 0 ? 0 : first; i <= last; ++i)
        if (Island* island = islands.Items()[i])
            scratchPart.islands.InsertAt(island, -1);
    scratchPart.Invalidate(true, true, true);
    return scratchPart.Count();
}

// Translates a sheet kind into the numbering of MachineInfo's kind: 3 for shear, 1 for tube, 0 for
// the rest. Run uses it to pass over machines of a group that cannot take the sheet.
int32_t NCWriter::MachineKindOf(int32_t sheetKind) const
{
    return sheetKind == SheetArchive::KindShear ? 3 : (sheetKind == SheetArchive::KindTube ? 1 : 0);
}

// Without sheet numbers the settings supply the next number. Otherwise the sheet's own number
// comes first, then the job's counter in a batch, and 1 if there is neither. Calls can advance a
// counter, so call it once per program name; fileSettings must be set.
VokText NCWriter::SheetFileName(SheetArchive* s)
{
    int32_t number = 1;
    if (!useSheetNumbers)
        number = fileSettings->TakeNextNumber(1);
    else if (s && s->ncNumber >= 0)
        number = s->ncNumber;
    else if (batch && job) {
        // The counter is raised before use: a last flat number of 41 gives this sheet 42 and
        // stores 42.
        int32_t& last = job->LastNumber(s ? s->kind : SheetArchive::KindFlat);
        last += 1;
        number = last;
    }
    return fileSettings->FormatNumber(number);
}

int32_t NCWriter::Run(int32_t* stop, NCWriterProgress* progress)
{
    if (progress) {
        progress->SetText(UiText(934));
        progress->SetRangePos(1, 0);
    }
    log = VokText(u"");
    toolProblems.DeleteAll();
    programsWritten = 0;
    int32_t yesToAll = 0;
    const int32_t count = sheets.Count();
    // The stop flag is looked at before each sheet, so a sheet already begun is finished first.
    for (int32_t i = 0; i < count && !*stop; ++i) {
        sheet = sheets.Items()[i];
        if (!sheet || !NcwSameKind(sheet->kind, fileSettings->kind))
            continue;
        // The last sheet has no successor, so both change flags are 0 for it.
        SheetArchive* next = i + 1 < count ? sheets.Items()[i + 1] : nullptr;
        int32_t materialChanges = next && next->materialIndex != sheet->materialIndex;
        int32_t gaugeChanges = next && next->gaugeIndex != sheet->gaugeIndex;
        MachineInfo* own = sheet->SheetMachine();
        // Only a sheet that already has a number and a part can have an earlier program name.
        hasPreviousName = sheet->ncNumber >= 0 && sheet->sheetPart ? 1 : 0;
        previousName = hasPreviousName ? sheet->sheetPart->name : VokText(u"");
        // Taken once per sheet, outside the machine loop, so all machines of the group write under
        // the same number.
        VokText name = SheetFileName(sheet);
        MachineGroup* group = FindMachineGroup(own);
        int32_t machineCount = group ? group->MachineCount() : 1;
        if (group) {
            for (int32_t m = 0; m < group->MachineCount(); ++m) {
                MachineInfo* other = group->GetMachine(m);
                // The sheet's own machine is left out here because it follows after the loop;
                // machines of another kind cannot take the sheet.
                if (!other || other == own || other->kind != MachineKindOf(sheet->kind))
                    continue;
                machine = other;
                WriteSheetForMachine(stop, progress, &yesToAll, i, name, machineCount, materialChanges, gaugeChanges);
            }
        }
        // Its own machine comes last, so the sheet's final preparation is for that machine and not
        // for another of the group.
        machine = own;
        if (own)
            WriteSheetForMachine(stop, progress, &yesToAll, i, name, machineCount, materialChanges, gaugeChanges);
    }
    // The tools the machines lacked, once each.
    for (int32_t i = 0; i < toolProblems.Count(); ++i) {
        ToolProblem* problem = toolProblems.Items()[i];
        if (!problem)
            continue;
        VokText line;
        line.Format(u"%s: %s (%i/%i)\n", problem->machine.CStr(), problem->problem.CStr(), problem->material,
                    problem->gauge);
        log.AppendStr(line.CStr());
    }
    // In quiet mode no box appears, but log keeps its text for the caller to read.
    if (!log.IsEmpty() && !IsUiQuiet()) {
        VokText text;
        text.Format(u"%s\n%s\n%s\n\n%s", UiText(1671), UiText(4757), UiText(4758), log.CStr());
        UiMessageBox(text.CStr(), UiText(274), MB_OK | MB_ICONEXCLAMATION);
    }
    return *stop ? 1 : 0;
}

// Returns 1 on every path; whether a program was written is found in lastProgramWritten.
int32_t NCWriter::WriteSheetForMachine(int32_t* stop, NCWriterProgress* progress, int32_t* yesToAll,
                                       int32_t sheetIndex, const VokText& fileName, int32_t machineCount,
                                       int32_t materialChanges, int32_t gaugeChanges)
{
    if (!OpenPostProcessor(machine, true, nullptr))
        return 1;
    // Switched on before writing, so the entries the module lacks can be collected after the
    // program.
    plugin->SetListMissing(true);
    int32_t first = fileSettings->nextSheetNumber;
    // The range includes both ends: first number 10 and four sheets give 10 to 13.
    plugin->PPLSheetRange(first, first + sheets.Count() - 1);
    if (progress) {
        VokText text;
        text.Format(u"%s %s\n%s\n %s\n\n%s", UiText(542), UiText(543), machine->name.CStr(),
                    host.Description().CStr(), host.Name().CStr());
        progress->SetText(text.CStr());
    }
    MachiningOptions options;
    sheet->PrepareForMachine(machine, &options);
    sheet->BuildNest(5, machine, nullptr);
    nest = sheet->builtNest;
    VokText path = OutputPath(fileName);
    // A declined overwrite skips only the writing; the nest and the module are still released
    // below.
    if (ConfirmOverwrite(yesToAll, stop, path)) {
        lastProgramWritten = WriteProgram(stop, fileName, path, sheetIndex == sheets.Count() - 1, sheetIndex == 0,
                                          materialChanges, gaugeChanges);
        // A program missing because the user stopped is not reported as a failure.
        if (!lastProgramWritten && !*stop) {
            VokText line;
            line.Format(u"%s: %s\n", fileName.CStr(), UiText(555));
            log.AppendStr(line.CStr());
        }
    }
    if (islandsWithoutTool > 0) {
        VokText line;
        line.Format(u"%s: %i %s\n", fileName.CStr(), islandsWithoutTool, u"contours without a tool, not cut");
        log.AppendStr(line.CStr());
    }
    if (passesCapped > 0) {
        VokText line;
        line.Format(u"%s: %i %s %i\n", fileName.CStr(), passesCapped, u"contours stopped at tool pass",
                    MaxToolPasses);
        log.AppendStr(line.CStr());
    }
    // The nest was built for this machine, so it is released before the next machine of the group
    // builds its own.
    sheet->ReleaseBuiltNest();
    nest = nullptr;
    if (!*stop) {
        // Counts machines dealt with, including declined overwrites, so that progress moves on.
        // Five sheets and a group of three make a total of 15.
        programsWritten += 1;
        if (progress)
            progress->SetRangePos(sheets.Count() * machineCount, programsWritten);
    }
    // Has to be read before Unload, which takes the plug-in away.
    VokText missing = plugin->MissingEntries();
    if (!missing.IsEmpty()) {
        VokText line;
        line.Format(u"%s %s: %s %s\n", UiText(768), fileName.CStr(), UiText(542), plugin->FileName().CStr());
        log.AppendStr(line.CStr());
    }
    host.Unload();
    plugin = nullptr;
    return 1;
}

int32_t NCWriter::WriteProgram(int32_t* stop, const VokText& fileName, const VokText& path, int32_t lastSheet,
                               int32_t firstSheet, int32_t materialChanges, int32_t gaugeChanges)
{
    if (!sheet)
        return 0;
    // Shear and tube sheets have program writers of their own.
    if (sheet->kind == SheetArchive::KindTube || sheet->kind == SheetArchive::KindShear)
        return 0;
    return WriteFlatSheet(stop, fileName, path, lastSheet, firstSheet, materialChanges, gaugeChanges);
}

// ---- services ---------------------------------------------------------------

MachineGroup* NCWriter::FindMachineGroup(MachineInfo* m)
{
    VokDatabase* db = VokDatabase::Get();
    // Null is a normal answer: Run then writes for the sheet's own machine alone.
    if (!m || !db || !fileSettings || !fileSettings->writeNcForGroup)
        return nullptr;
    for (int32_t g = 0; g < db->machineGroups.GroupCount(); ++g) {
        MachineGroup* group = db->machineGroups.GetGroup(g);
        if (!group)
            continue;
        // Machines are matched by name, ignoring case, and the first group that lists the name is
        // used.
        for (int32_t i = 0; i < group->machineNames.Count(); ++i) {
            VokText* name = group->machineNames.Items()[i];
            if (name && name->EqualsNoCase(m->name.CStr()))
                return group;
        }
    }
    return nullptr;
}

// True means the file may be written. Yes with the tick answers for the rest of the run, No with
// the tick stops the run, and a plain No skips this one program. Both pointers may be null, and
// the tick then has no lasting effect.
bool NCWriter::ConfirmOverwrite(int32_t* yesToAll, int32_t* stop, const VokText& path)
{
    if ((yesToAll && *yesToAll) || !NcwFileExists(path))
        return true;
    VokText text;
    text.Format(u"%s \"%s\" ?", UiText(8113), path.CStr());
    int32_t all = 0;
    int32_t answer = g_overwriteAsker(text.CStr(), UiText(8096), &all);
    if (answer == IDYES) {
        if (all && yesToAll)
            *yesToAll = 1;
        return true;
    }
    if (all && stop)
        *stop = 1;
    return false;
}

// Uses the current machine, so machine must be set before; without one the bare name is returned.
VokText NCWriter::OutputPath(const VokText& name)
{
    return machine ? machine->FileName(name.CStr()) : VokText(name);
}

// Takes over the passer: it is deleted here if there is no machine, and otherwise handed to the
// host. A module loaded earlier is unloaded first, and machine is set even when loading fails.
bool NCWriter::OpenPostProcessor(MachineInfo* m, bool showErrors, DataPasser* passer)
{
    host.Unload();
    plugin = nullptr;
    machine = m;
    if (!m) {
        delete passer;
        return false;
    }
    // Only the machine's own module, from the machine's folder: a module that
    // does not load leaves the machine without a post-processor.
    VokText file(m->postProcessor);
    const char16_t* p = file.CStr();
    // A name is bare unless it starts with a separator or a drive letter and colon. With the
    // folder D:\mach, post.dll becomes D:\mach\post.dll, while C:\post.dll stays as it is.
    bool bare = file.Length() < 2 || !(p[0] == u'/' || p[0] == u'\\' || (file.Length() >= 3 && p[1] == u':'));
    if (bare && !m->folder.IsEmpty() && !file.IsEmpty()) {
        VokText full(m->folder);
        // The folder was checked for being empty above, so there is a last character to read.
        char16_t last = full.CStr()[full.Length() - 1];
        if (last != u'\\' && last != u'/')
            full.AppendStr(u"\\");
        full.AppendStr(file.CStr());
        file = full;
    }
    if (!host.Load(file.IsEmpty() ? nullptr : file.CStr(), m->folder.CStr(), showErrors, passer))
        return false;
    // Borrowed from host and valid until the next Unload.
    plugin = host.Library();
    return plugin != nullptr;
}
