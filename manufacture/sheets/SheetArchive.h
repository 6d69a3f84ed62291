// SheetArchive: one nested sheet of a job: the stock it is cut from, the
// parts placed on it with their cut order, the cuts that divide it, the
// options it is cut with and its link to the remnant stock. Before NC output
// the sheet is prepared for its machine: its nest is built (shared by a use
// count), streamlined, divided into sections, and its trims, cross cuts and
// shear cuts are worked out.
#ifndef VOK_MANUFACTURE_SHEETS_SHEETARCHIVE_H
#define VOK_MANUFACTURE_SHEETS_SHEETARCHIVE_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestingOptions.h"
#include "persist/Storable.h"

class DatabaseConverter;
class MachineInfo;
class Nest;
class Part;
class ProgressMonitor;
class RemnantInfo;
class SheetCut;
class SheetSection;
class ShearCut;
class StoredPart;
class ToolWork;
class VokFile;

class SheetArchive : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 21070001;
    // Sheet kinds.
    static constexpr int32_t KindFlat = 1;
    static constexpr int32_t KindShear = 8;
    static constexpr int32_t KindTube = 12;
    // stateFlags: the sheet is hidden in the job's sheet view.
    static constexpr uint32_t StateHidden = 2;

    SheetArchive();
    // Takes the three objects over.
    SheetArchive(int32_t material, int32_t gauge, Part* sheet, Nest* built, Nest* occupied);
    ~SheetArchive() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- record ---------------------------------------------------------
    int32_t MapDatabase(DatabaseConverter& converter);
    // Names the sheet part; with parse the sheet number from the name's
    // digits; the machine's name joins the machine names once.
    int32_t SetName(const char16_t* name, bool parse, MachineInfo* machine);
    bool RemoveMachineName(const char16_t* name);
    VokText GetName() const;
    bool IsBuilt() const { return useCount > 0; }
    // Undoes one BuildNest; the last release deletes the built nest.
    int32_t ReleaseBuiltNest();
    // A copy with its own part name (the original's name and a number), so
    // that writing the copy's program leaves the original's alone.
    SheetArchive* Clone() const;
    // The name of a new remnant: the material's name and the number; empty
    // without a remnant folder.
    VokText MakeRemnantName(int32_t number) const;
    // The remnant file of the name, when the sheet is a remnant sheet.
    VokText RemnantPath(const char16_t* name) const;
    // The remnant number counter in "STOCK.INI" of the remnant folder, held
    // under its lock between the two calls: the lock (null when it could not
    // be taken, id then 0) and the number the next remnant takes.
    static VokFile* LockStockId(void* window, int32_t& id);
    static void StoreStockId(VokFile*& lock, int32_t id, bool increment);
    // Reads a remnant file into the sheet and its record (may be null); the
    // sheet and record change only when the whole file was read, whether or
    // not errors are reported. 1 when read.
    int32_t LoadRemnantFile(const char16_t* path, RemnantInfo* info, int32_t reportErrors);
    // Takes one remnant from the stock of the sheet's remnant file, under
    // the file's lock; 1 when taken.
    int32_t TakeRemnant(void* window);
    void DeleteRipShearPart();
    void SetRipShearPart(Part* part);

    // ---- queries and measures ----------------------------------------------
    bool IsFlatSheet() const { return kind == KindFlat; }
    bool IsShearSheet() const { return kind == KindShear; }
    bool IsTube() const { return kind == KindTube; }
    int32_t MachineKind() const { return kind == KindShear ? 3 : (kind == KindTube ? 1 : 0); }
    bool IsRemnantSheet() const { return !sourceRemnant.IsEmpty() || !offcutRemnant.IsEmpty(); }
    int32_t HasStateFlag(uint32_t bits) const { return (stateFlags & bits) ? 1 : 0; }
    int32_t SetStateFlag(bool on, uint32_t bits);
    int32_t PartCount() const;
    int32_t CutPartCount() const;
    int32_t HasContent() const;
    int32_t SheetCutCount() const { return nestGroup.CutOrder.SheetCuts.Count(); }
    PartPosition* PositionAt(int32_t i) const { return nestGroup.PositionAt(i); }
    StoredPart* StoredPartAt(int32_t i) const;
    int32_t HasEqualPosition(const PartPosition& position) const;
    int32_t SameLayout(const SheetArchive* other) const;
    MachineInfo* SheetMachine() const;
    int32_t RemovePosition(int32_t index, int32_t returnStock);
    int32_t HoldsPart(const Part* part) const;
    // The derived nest group while it holds a part position, else the nest group.
    NestGroup& CurrentNestGroup();
    int32_t SectionCount();
    SheetSection* SectionAt(int32_t i);
    void DeleteSections();
    void ClearSections();
    double SheetArea() const;
    double SheetBoxArea() const;
    int32_t IsNearlyRectangular() const;
    double PartsArea();
    double OccupiedArea(bool test);
    double Utilisation(bool withOccupied);
    double UnusablePercent(const Size2D& remnantSize);
    Box2D SheetBounds() const;
    Box2D& UsableBox(Box2D& out, bool applyMargin) const;
    double StripWidth() const;
    Box2D& PartsBounds(Box2D& out, bool skipFlagged);
    Box2D& OccupiedBounds(Box2D& out, bool withParts);
    Size2D UsedSize();
    double UsedArea();

    // ---- tool work -------------------------------------------------------------
    ToolWork* GetToolWork() const;
    void SetToolWork(ToolWork* work);
    void DeleteToolWork();
    VokText ToolWorkName() const;
    double TotalToolTime(bool withTraverse) const;
    double TotalCutDistance() const;
    double TraverseDistance() const;
    double TraverseTime() const;
    double TotalDistance() const { return TraverseDistance() + TotalCutDistance(); }
    int32_t ResetNcState();

    // ---- layout for a machine -----------------------------------------------------
    int32_t TorchCount() const;
    Box2D& TorchStripBox(Box2D& out, int32_t strip) const;
    void UpdateMultiTorch(MachineInfo* machine);
    int32_t PlaceAtSheetCorner(MachineInfo* machine);
    void ReplaceMissingCutTypes(MachineInfo* machine);
    VokText ToolNameList(MachineInfo* machine);
    double StripOffset(double freeHeight) const;
    Part* SteppedOutline(int32_t force, MachineInfo* machine);
    static int32_t SplitNameComponents(const ShearCut& cut, DynPtrArray<VokText>& out);
    int32_t MoveContents(const Point2D& offset, int32_t force);
    void ResetMultiTorch();

    // ---- preparation for NC output ------------------------------------------------
    // Builds or shares the built nest; 0 when a nest of another mode is kept.
    int32_t BuildNest(int32_t mode, MachineInfo* machine, ProgressMonitor* progress);
    void PrepareForMachine(MachineInfo* machine, MachiningOptions* options);
    int32_t BuildCutPlan(MachineInfo* machine);
    int32_t BuildSections(MachineInfo* machine);
    int32_t AddSection(const Box2D& box);
    void DivideIntoSections(MachineInfo* machine, const Box2D& box);
    void SortSections(MachineInfo* machine);
    // With the streamline option: cuts the common lines of the nest once
    // into derivedNestGroup; without it derivedNestGroup is emptied.
    int32_t StreamlineNest(MachineInfo* machine, ProgressMonitor* progress);
    static void CommonLineDistances(MachineInfo* machine, double& gap, double& tolerance);
    // The work the built nest takes, counted into the cleared tool work as
    // the NC writer counts it: per tool its cut length and one hit per
    // lowering, and the traverse between cuts from the origin. 0 without a
    // built nest or tool work.
    int32_t RecordToolWork(MachineInfo* machine);

    // ---- rip shears, cross cuts and shear cuts ---------------------------------------
    int32_t BuildRipShears(MachineInfo* machine);
    int32_t BuildBeforeRipShears(MachineInfo* machine, Box2D& sheetBox, const Box2D& usedBox);
    int32_t AddRipShears(MachineInfo* machine, Box2D& sheetBox, Box2D& usedBox, bool horizontal,
                         bool vertical, int32_t after);
    void BuildGridCuts(MachineInfo* machine);
    int32_t ComputeSheetCuts(int32_t force);
    int32_t ComputeSheetCut(SheetCut& cut, int32_t force, Part* parts);
    void ClearAllSheetCutPieces();
    void DeleteSheetCuts();
    int32_t AddSheetCut(SheetCut* cut);
    int32_t BuildShearCuts(MachineInfo* machine);
    void GroupShearCuts();
    int32_t MergeSecondaryShears();
    void NameShearCuts();
    int32_t ExtendSecondaryShears(double y, int32_t which);
    int32_t SortShearGroups();
    void DeleteShearCuts();

    int32_t useCount;
    int32_t materialIndex;
    int32_t gaugeIndex;
    NestGroup nestGroup;
    NestGroup derivedNestGroup;             // never stored
    Part* sheetPart;                        // owned, may be null
    Nest* builtNest;                        // owned, may be null; never stored
    Nest* occupiedNest;                     // owned, may be null
    int32_t kind;
    DynPtrArray<ShearCut> shearCuts;        // owning
    uint32_t stateFlags;
    MultiTorchOptions multiTorch;
    FlangedSheetInfo flangedSheet;
    int32_t buildMode;
    int32_t partNumberOffset;               // never stored
    int32_t jobInfoIndex;
    int32_t sheetNumber;
    // Number of the sheet's last NC program; -1 before the first.
    int32_t ncNumber = -1;                  // never stored
    VokText sourceRemnant;
    VokText offcutRemnant;
    int32_t remnantStockUpdated;
    Point2D referencePoint;
    int32_t referenceShifted;
    Point2D referenceShift;
    int32_t remnantWithoutFile;
    DynPtrArray<VokText> machineNames;      // owning
    VokText sheetText;
    // The islands the steps of derivedNestGroup's cut order cut.
    Part* derivedIslands;                   // owned, may be null; never stored

private:
    void ClearDerived();
    SheetArchive(const SheetArchive&) = delete;
    SheetArchive& operator=(const SheetArchive&) = delete;
};

// Writes the record, the sheet and the database entries it uses as a remnant
// file, retrying a busy file for three seconds; 1 when written.
int32_t SaveRemnantFile(SheetArchive& sheet, const char16_t* path, RemnantInfo* info);
// Fills the record from a remnant file; 1 when the file was read.
int32_t ReadRemnantFile(const char16_t* path, RemnantInfo* info, int32_t reportErrors);

#endif
