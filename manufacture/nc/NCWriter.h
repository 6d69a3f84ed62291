// NCWriter: turns nested sheets into NC programs. For each sheet it picks the
// machine (and the other machines of its group), loads the machine's
// post-processor plug-in, names the program file and issues the
// post-processor calls of the sheet's program: frame, parts, islands, moves.
#ifndef VOK_MANUFACTURE_NC_NCWRITER_H
#define VOK_MANUFACTURE_NC_NCWRITER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "geometry/flat/Part.h"
#include "manufacture/nc/PostProcessorHost.h"

class DataPasser;
class ArcDef;
class TextDef;
class CutOrderList;
class Def;
class Island;
class LibraryHandle;
class MachineGroup;
class MachineInfo;
class NCFileSettings;
class Nest;
class Section;
class SheetArchive;
class StoredPart;
class ToolInfo;
class ToolWork;

// A tool the writer could not use: "No Tool" or the tool's name, for the
// sheet's material and gauge on a machine.
class ToolProblem
{
public:
    ToolProblem(int32_t material, int32_t gauge, const char16_t* problem, const char16_t* machine);
    bool SameAs(const ToolProblem& other) const;

    int32_t material;
    int32_t gauge;
    VokText problem;
    VokText machine;
};

// The job's share in a run: its fields for the program's job line and the
// NC number counters per sheet kind (1 flat, 8 shear, 12 tube).
class NCJobData
{
public:
    // J1, PROJECT, NAME, J2, DATE, J3, REFERENCE, J4, J5, J6, J7.
    VokText fields[11];
    int32_t firstFlatNumber = 0;
    int32_t lastFlat = 0;
    int32_t lastShear = 0;
    int32_t lastTube = 0;
    int32_t& LastNumber(int32_t sheetKind);
};

// Where a run shows its progress; the progress dialog adapts to it.
class NCWriterProgress
{
public:
    virtual ~NCWriterProgress() {}
    virtual void SetText(const char16_t* text) = 0;
    virtual void SetRangePos(int32_t total, int32_t position) = 0;
};

// A record of a part as first written, for recognising its repeats.
class NCSubroutine
{
public:
    Part* part = nullptr;   // owned copy
    Point2D position;
    ~NCSubroutine();
};

// A place on an island: the element at a section index and element index.
struct ElementPosition {
    Island* island;
    int32_t section;
    int32_t element;
    bool operator==(const ElementPosition& o) const
    {
        return island == o.island && section == o.section && element == o.element;
    }
};

// Removes the listed files; 1 when at least one went. The list is emptied.
int32_t DeleteListedFiles(DynPtrArray<VokText>& files);

class NCWriter
{
public:
    // The most passes of one island, whatever the post-processor asks for.
    static constexpr int32_t MaxToolPasses = 32;

    // The overwrite question: answers IDYES or IDNO; applyToAll is ticked by
    // the user. Replaceable so that a run without a screen answers itself.
    typedef int32_t (*OverwriteAsker)(const char16_t* text, const char16_t* caption, int32_t* applyToAll);
    static OverwriteAsker SetOverwriteAsker(OverwriteAsker asker);

    // Batch: the sheets of the settings' kind, in the order given; Run writes them.
    NCWriter(NCJobData* job, const DynPtrArray<SheetArchive>& sheets, NCFileSettings* settings,
             int32_t useSheetNumbers);
    // One sheet at once for the current machine of its kind; the passer
    // (may be null) goes to the plug-in. outputPath, when given, replaces the
    // save-as question.
    NCWriter(SheetArchive* sheet, NCFileSettings* settings, int32_t useSheetNumbers, DataPasser* passer,
             const char16_t* outputPath);
    // One stored part as a sheet of its own, for the current profile-cutting
    // machine; path (in and out) is the program's file: a given folder is
    // kept, an empty path takes the machine's.
    NCWriter(StoredPart* part, int32_t latheFlag, NCFileSettings* settings, int32_t useSheetNumbers, VokText& path);
    ~NCWriter();
    NCWriter(const NCWriter&) = delete;
    NCWriter& operator=(const NCWriter&) = delete;

    // 1 when stopped.
    int32_t Run(int32_t* stop, NCWriterProgress* progress);
    int32_t WriteSheetForMachine(int32_t* stop, NCWriterProgress* progress, int32_t* yesToAll, int32_t sheetIndex,
                                 const VokText& fileName, int32_t machineCount, int32_t materialChanges,
                                 int32_t gaugeChanges);
    // 1 when a program was written.
    int32_t WriteProgram(int32_t* stop, const VokText& fileName, const VokText& path, int32_t lastSheet,
                         int32_t firstSheet, int32_t materialChanges, int32_t gaugeChanges);
    int32_t WriteFlatSheet(int32_t* stop, const VokText& fileName, const VokText& path, int32_t lastSheet,
                           int32_t firstSheet, int32_t materialChanges, int32_t gaugeChanges);

    // ---- services --------------------------------------------------------
    MachineGroup* FindMachineGroup(MachineInfo* machine);
    bool ConfirmOverwrite(int32_t* yesToAll, int32_t* stop, const VokText& path);
    VokText OutputPath(const VokText& name);
    bool OpenPostProcessor(MachineInfo* machine, bool showErrors, DataPasser* passer);
    VokText SheetFileName(SheetArchive* sheet);
    // The sheet's cut order; without sections the first section is made of
    // every step in order. several: the sheet is cut in more than one section.
    CutOrderList* SheetCutOrder(SheetArchive* sheet, int32_t& several);
    // Mode 0: sheets without a machine take the current machine of their kind.
    // True when every sheet has a machine afterwards.
    bool AssignSheetMachines(int32_t mode);
    // The scratch part holds (shares, never owns) the islands first..last of
    // the list (last < 0: to the end); the number it holds.
    int32_t FillScratchPart(const char16_t* name, DynPtrArray<Island>& islands, int32_t first, int32_t last);
    int32_t PartStart(Part& part, const Point2D& position);
    VokText JobLine();
    void WriteSheetHeader(const Box2D& box);

    // ---- islands and moves -------------------------------------------------
    // 0 when no tool was found for the island (nothing written).
    int32_t WriteIsland(int32_t* stop, Island* island, const VokText& partName, int32_t clearPlan);
    int32_t WriteIslandPass(int32_t* stop, Island* island);
    ToolInfo* SelectSectionTool(Section* section);
    // Leads whose lengths are left to the tool are applied again with it; 1 when done.
    int32_t ApplyToolLeads(Island* island, ToolInfo* tool);
    Point2D OriginOffset();
    Point2D MapPosition(const Point2D& point);
    double TraverseTo(double x, double y);
    double LineTo(double x, double y);
    double ArcTo(Def* arc);
    double CircleTo(Def* circle);
    double ArcAsChords(ArcDef& arc, double tolerance);
    // Marks a text element; its marking length, 0 when nothing was marked.
    double WriteText(TextDef* text);
    double PierceAt(const Point2D& point);
    double ToolLowerTime();
    double PierceTime();
    double ToolRaiseTime();
    int32_t StartFromCutOrder(Point2D& point);
    double FeedRate();
    void CountCut(double length);
    void AddToolProblem(const char16_t* problem);
    // ---- special cuts and tool changes ------------------------------------------
    bool ToolDisabled(const VokText& code);
    bool IsNoToolCode(const VokText& code);
    bool StitchUnsupported(const VokText& previous, const VokText& code);
    bool StitchTransition(const VokText& previous, const VokText& next, Section* section);
    bool ToolChangeNeeded(const VokText& previous, const VokText& next, Section* section);
    int32_t DropStitches(Island* island);
    int32_t SmallHoleToMark(Island* island);
    int32_t RoundCorners(Island* island);
    int32_t Vaporise(int32_t* stop, Island* island, const VokText& partName);
    int32_t FirstSheetToolNumber(SheetArchive* sheet);
    // Turn in degrees (0-180) between two elements; 2147483647 without one.
    static double CornerAngle(Def* before, Def* after);

    // ---- height control ------------------------------------------------------
    // Fills the five position lists for the island, splitting its elements at
    // the planned points; true when a freeze or disable point was planned.
    bool PlanHeightControl(Island* island, int32_t clear);
    // The height-control calls due at the element; the lists move on at their head.
    void HeightCallsAt(Island* island, int32_t section, int32_t element);

    // Writes the parts of the expanded nest in order; islands without a tool
    // are counted, never shown as written.
    int32_t WriteSheetParts(int32_t* stop);

    // ---- state -------------------------------------------------------------
    MachineInfo* machine;
    VokText log;
    DynPtrArray<Island> writtenIslands;     // owning
    Island* currentIsland;
    Nest* nest;
    DynPtrArray<SheetArchive> sheets;       // not owning
    PostProcessorHost host;
    LibraryHandle* plugin;
    int32_t useSheetNumbers;
    int32_t subroutines;
    int32_t feature8;
    int32_t feature75;
    DynPtrArray<NCSubroutine> subroutineList;   // owning
    int32_t partStarted;
    int32_t batch;
    int32_t subroutineNumber;
    Part scratchPart;
    double sheetWidth;
    double sheetHeight;
    int32_t currentToolIndex;
    VokText currentToolName;
    VokText lastSelectedToolName;
    NCFileSettings* fileSettings;
    int32_t programsWritten;
    int32_t lathe;
    double latheRadius;
    int32_t feature19;
    VokText pendingText;
    Point2D pendingPosition;
    Point2D currentPosition;
    ToolWork* toolWork;
    DynPtrArray<ToolProblem> toolProblems;   // owning
    NCJobData* job;
    SheetArchive* sheet;
    // The sheet the one-part constructor made for its part (owned).
    SheetArchive* partSheet;
    // The part whose islands are being written (not owned).
    Part* partBeingWritten;
    // Islands of the last program that had no tool and were not cut.
    int32_t islandsWithoutTool;
    // Islands whose passes were cut short at MaxToolPasses.
    int32_t passesCapped;
    DynArray<ElementPosition> heightEnable;
    DynArray<ElementPosition> heightDisable;
    DynArray<ElementPosition> heightFreeze;
    DynArray<ElementPosition> heightThaw;
    DynArray<ElementPosition> ignoreSwitchOff;
    // Neighbours of the element being written, for transitions and chords.
    Def* moveBefore;
    Def* moveAfter;
    int32_t moveBeforeKerf;
    int32_t moveAfterKerf;
    Section* moveSection;
    Island* moveIsland;
    // The result of the last WriteProgram.
    int32_t lastProgramWritten;
    // The sheet's program name before the batch run renamed it, so that every
    // machine of its group removes its own program of that name.
    VokText previousName;
    int32_t hasPreviousName;

private:
    void Clear();
    int32_t MachineKindOf(int32_t sheetKind) const;
};

#endif
