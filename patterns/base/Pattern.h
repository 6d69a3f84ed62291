// Pattern: the base of every parametric fitting and pattern element. It holds
// the dims, options and ends a fitting declares, its stored form, its
// development state (pen, cursor, part list) and the table of virtual
// operations through which items, drivers and views talk to any fitting.
#ifndef VOK_PATTERNS_BASE_PATTERN_H
#define VOK_PATTERNS_BASE_PATTERN_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class AffineTransform3D;
class Airturn;
class AirturnDef;
class CADEndInfo3D;
class CapInfo;
class ConnDef;
class CollarDef;
class DamperDef;
class ConnectionRecord;
class ConnectorInfo;
class CutoutInfo;
class Def;
class DevelopTriStrip;
class Ellipse3D;
class HoleOnFlat;
class DuctBoardInfo;
class DuctBoardWorker;
class DuctEnd;
struct EndReference;
class EndShapeInfo;
class ElementCursor;
class Island;
class ItemStruct;
class Matrix3D;
class MaterialDef;
class OutlineRecord;
class Part;
class Size2D;
class StripCell;
class Pattern3D;
class PatternCache;
class PatternDim;
class PatternOption;
class Point2D;
class ResolvedEnd;
class SeamDef;
class SeamInfo;
class Section;
class Shell3D;
class SilencerDef;
class SlopeArc3D;
class Splitter;
class SplitterDef;
class SplitterInfo;
class StoreArchive;
class SurfaceSegmentInfo;
class TakeOffDialog;
class VNotchDef;
class Window;
struct ConnectorDimsArgs;
struct ConnectorEdgeArgs;
struct ConnectorPlacement;
struct DropArcArgs;
struct SplitterArgs;
struct EntryUpdateArgs;
struct FitPointsArgs;
struct MakeModelArgs;
struct SideDevelopArgs;
struct StiffenerRun;
struct StripDevelopArgs;
struct TaperedSideArgs;
struct WrappedStraightArgs;
struct EndSeamRecord;
class DevelopPasser;

// Intervals along a run: x the start, y the end of each.
typedef DynArray<Point2D> IntervalList;

// The repeated group of like ends of a fitting: where its dims, options,
// item ends and seams start and how many each end has.
struct EndLayout
{
    int32_t firstDim = 0;
    int32_t dimsPerEnd = 0;
    int32_t firstOption = 0;
    int32_t optionsPerEnd = 0;
    int32_t endBase = -1;            // -1: the group has no item ends
    int32_t seamBase = -1;           // -1: the ends have no seams of their own
    int32_t sizeOptionOffset = -1;   // -1: no such option
    int32_t extraOptionOffset = -1;  // -1: no such option
    int32_t spare1 = 0;
    int32_t spare2 = 0;
};

// A snap point of a fitting.
struct KeyPoint3D
{
    double x = 0;
    double y = 0;
    double z = 0;
    int32_t kind = 0;
};

// The width dim and depth dim of one declared end.
struct EndDimPair
{
    int32_t widthDim = -1;
    int32_t depthDim = -1;
};

// {end, dim, first part dim, second part dim} of a split end.
struct EndSplit
{
    int32_t end = 0;
    int32_t dim = -1;
    int32_t firstDim = -1;
    int32_t secondDim = -1;
};

class Pattern : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1004;
    // Category bits answered by GetCategory.
    static constexpr int32_t CategoryRectangular = 2;
    static constexpr int32_t CategoryRound = 4;
    static constexpr int32_t CategoryFlatOval = 8;
    static constexpr int32_t CategorySheetPart = 16;
    static constexpr int32_t CategoryEmpty = 32;
    static constexpr int32_t CategoryUserGeometry = 128;
    static constexpr int32_t CategoryPipework = 256;
    static constexpr int32_t CategoryCableTray = 512;
    static constexpr int32_t CategorySubAssembly = 1024;
    static constexpr int32_t CategoryKD = 4096;
    static constexpr int32_t CategoryBuildingPart = 8192;
    static constexpr int32_t CategoryExtrusion = 16384;
    static constexpr int32_t CategoryMask = 0x1B39E;
    // Lists of dim indexes end with this; as a double it means "not given".
    static constexpr int32_t ListEnd = 2147483647;
    static constexpr double NotGiven = 2147483647.0;

    explicit Pattern(ItemStruct* owner = nullptr);

    // Set by the pattern cache: ends the pattern's use of a shared model and
    // answers a negative number when no cache entry holds the model.
    static int32_t (*releaseSharedModel)(Pattern* pattern);
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // ---- virtual operations, in slot order --------------------------------
    ~Pattern() override;                                                      // 0
    uint32_t ClassId() const override;                                        // 1
    // The one stored form of every fitting.
    void Serialise(StoreArchive& archive) final;                              // 2
    // 3-10 are Storable's.
    virtual bool UsesElement();                                               // 11
    virtual Pattern* GetMainElement();                                        // 12
    virtual Pattern* GetElementOrSelf();                                      // 13
    virtual int32_t GetSurfaceSegmentFlags(int32_t which);                    // 14
    virtual void PrepareSurfaceSegments(Pattern* source, int32_t flags, Pattern* target); // 15
    virtual Shell3D* GetModelShell();                                         // 16
    virtual DynPtrArray<ConnectionRecord>* GetConnectorRecords();             // 17
    virtual int32_t AddConnectorDims(const ConnectorDimsArgs& args);          // 18
    virtual bool AddConnectorAt(const ConnectorPlacement& placement);         // 19
    virtual bool RemoveConnector(int32_t end);                                // 20
    virtual bool RebuildConnectors();                                         // 21
    virtual int32_t GetDimsPerConnector();                                    // 22
    virtual void ReapplyConnectors();                                         // 23
    virtual bool CanAddConnectors();                                          // 24
    virtual bool WrapsModel();                                                // 25
    virtual bool HasPressureLoss();                                           // 26
    virtual double GetPressureLoss(VokText& code, double flow);               // 27
    virtual bool IsKD();                                                      // 28
    // Duct-board fold hooks, run in this order by the strip developers.
    virtual void SetUpDuctBoardWork();                                        // 29
    virtual void SetUpDuctBoardWork2();                                       // 30
    virtual void SetUpDuctBoardWork3();                                       // 31
    virtual void SetUpDuctBoardWork4();                                       // 32
    // The strip developer: the sum of the widths, 0 when nothing was drawn.
    virtual double DevelopStrip(const StripDevelopArgs& args);                // 33
    virtual bool SetStraightLength(double length);                            // 34
    virtual bool SetFromValueList(const double* values);                      // 35
    virtual int32_t GetCategory();                                            // 36
    virtual int32_t GetItemKind();                                            // 37
    virtual int32_t GetCategory2();                                           // 38
    virtual void ApplyDimSettings();                                          // 39
    virtual bool CalculateOnAttach();                                         // 40
    virtual void SetUpDimNames();                                             // 41
    virtual double GetArea();                                                 // 42
    virtual bool ExceedsLengthLimit();                                        // 43
    virtual double GetSize(int32_t code);                                     // 44
    virtual const char16_t* GetShortName();                                   // 45
    virtual double GetArea2();                                                // 46
    virtual double GetSize2(int32_t code);                                    // 47
    virtual double GetAngleStep();                                            // 48
    virtual void Calculate(int32_t mode);                                     // 49
    virtual void Develop();                                                   // 50
    virtual bool UpdateSubAssembly(VokText* message);                         // 51
    // The first dim that fails the fitting's checks, -1 when all pass.
    virtual int32_t CheckDims(int32_t mode);                                  // 52
    virtual void AdjustSizesForThickness();                                   // 53
    virtual void AddConnectorAllowances();                                    // 54
    virtual bool CalculateBeforeAdjust();                                     // 55
    virtual void ClearRunState();                                             // 56
    // The side developer: the sum of the widths, 0 when nothing was drawn.
    virtual double DevelopSide(const SideDevelopArgs& args);                  // 57
    virtual void Build3D(Pattern3D* model);                                   // 58
    virtual void Add3DDimensions(Pattern3D* model);                           // 59
    virtual int32_t DumpDims();                                               // 60
    virtual bool IsDimInLongUnit(int32_t dim);                                // 61
    virtual void SetUpParameters();                                           // 62
    virtual double GetDimValueAndUnit(int32_t dim, uint32_t* unit);           // 63
    virtual bool ResetsEndsOnAttach();                                        // 64
    virtual void SetUpConnectors();                                           // 65
    virtual bool IsStandardGeometry();                                        // 66
    virtual int32_t GetSplitterCount();                                       // 67
    virtual int32_t GetAirturnCount();                                        // 68
    virtual int32_t GetPathSegmentCount();                                    // 69
    virtual bool GetPathSegment(int32_t index, int32_t type, double* out);    // 70
    virtual bool IsDropVariant();                                             // 71
    virtual SlopeArc3D* BuildDropArc(const DropArcArgs& args);                // 72
    virtual bool GetDropPartIndexes(int32_t* first, int32_t* second);         // 73
    virtual DevelopTriStrip* DevelopDropStrip1(int32_t piece, int32_t flag, int32_t mode); // 74
    virtual DevelopTriStrip* DevelopDropStrip2(int32_t piece, int32_t flag, int32_t mode); // 75
    virtual bool IsRoundOrOvalCategory();                                     // 76
    virtual int32_t GetSecondRunEnd();                                        // 77
    virtual int32_t GetFirstRunEnd();                                         // 78
    virtual bool KeepsOwnEndSizes(int32_t end);                               // 79
    virtual int32_t GetSizeEnd();                                             // 80
    virtual bool GetMainEnds(DynPtrArray<CADEndInfo3D>* ends, int32_t* first, int32_t* second); // 81
    virtual bool JoinsReversed(Pattern* other);                               // 82
    virtual bool HasStandardLength();                                         // 83
    virtual double GetLength();                                               // 84
    virtual int32_t GetCentreLineSegments(DynPtrArray<Storable>& segments);   // 85
    virtual double GetCentreLineLength();                                     // 86
    virtual double GetAngle();                                                // 87
    virtual double GetLengthOrAngle(int32_t* isLength);                       // 88
    virtual int32_t GetEndCode(int32_t end);                                  // 89
    virtual int32_t GetAngleDim(int32_t which);                               // 90
    virtual int32_t GetEndWidthDim(int32_t end);                              // 91
    virtual int32_t GetEndDepthDim(int32_t end);                              // 92
    virtual bool GetOffsetDims(int32_t* first, int32_t* second);              // 93
    virtual bool SetInputDim(int32_t dim, double value);                      // 94
    virtual bool IsOnDuctFitting();                                           // 95
    virtual int32_t GetLengthDim(double* value);                              // 96
    virtual bool SetLength(double length);                                    // 97
    virtual bool FitToPoints(const FitPointsArgs& args);                      // 98
    virtual bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode); // 99
    virtual bool OffersItemOption1();                                         // 100
    virtual bool OffersItemOption2();                                         // 101
    virtual bool OffersItemOption3();                                         // 102
    virtual void ToAlternateDims();                                           // 103
    virtual void FromAlternateDims();                                         // 104
    virtual int32_t GetItemOption1();                                         // 105
    virtual bool CheckAfterDevelop();                                         // 106
    virtual bool IsOptionOffered(int32_t option);                             // 107
    // The take-off dialog's two extra actions.
    virtual bool GetCaption(VokText& caption);                                // 108
    virtual bool GetSecondCaption(VokText& caption);                          // 109
    virtual bool IsFirstActionEnabled();                                      // 110
    virtual bool IsSecondActionEnabled();                                     // 111
    virtual bool ConfirmFirstAction(TakeOffDialog* dialog);                   // 112
    virtual bool ConfirmSecondAction(TakeOffDialog* dialog);                  // 113
    virtual void EditOptions(Window* parent);                                 // 114
    virtual void RunSecondAction(Window* parent);                             // 115
    virtual bool RemoveHoles();                                               // 116
    virtual int32_t GetBaseNumber();                                          // 117
    virtual bool CanDoubleWall();                                             // 118
    virtual bool CanRotary();                                                 // 119
    virtual bool HasHoles();                                                  // 120
    virtual bool CanHaveSupport();                                            // 121
    virtual bool IncludesRun();                                               // 122
    virtual bool UsesModelReferencePoint();                                   // 123
    virtual bool IsCabinetKind();                                             // 124
    virtual const char16_t* GetHelpPage();                                    // 125
    virtual bool CanHaveSilencer();                                           // 126
    virtual bool OffersItemTextEntry();                                       // 127
    virtual bool OptionsChanged();                                            // 128
    virtual bool CountsAsStraightArea();                                      // 129
    virtual bool CountsAsFittingArea();                                       // 130
    virtual bool CountsAsTransitionArea();                                    // 131
    virtual double GetReportArea();                                           // 132
    virtual double GetMeasuredArea(int32_t part);                             // 133
    virtual double ApplyMinimumArea(double area);                             // 134
    virtual double GetEndAllowanceLength(int32_t endA, int32_t endB);         // 135
    virtual int32_t GetMeasuredPartCount();                                   // 136
    virtual int32_t GetGroupCount();                                          // 137
    virtual bool AddGroups(int32_t n);                                        // 138
    virtual bool GetCapInfo(int32_t end, CapInfo* cap);                       // 139
    virtual void ReleaseBuildData();                                          // 140
    virtual int32_t GetEndGroupIndex(const EndLayout& layout);                // 141
    virtual bool IsStandalonePiece();                                         // 142
    virtual int32_t ResolveEnd(ResolvedEnd* end, int32_t n);                  // 143
    virtual bool CanHaveSplitters();                                          // 144
    virtual bool HasSplitters();                                              // 145
    virtual int32_t GetDevelopPassCount();                                    // 146
    virtual int32_t GetSplitterOption();                                      // 147
    virtual int32_t GetSplitterTypeA();                                       // 148
    virtual int32_t GetSplitterTypeB();                                       // 149
    virtual void BuildSplitters3D(Pattern* source, Pattern3D* model);         // 150
    virtual void BuildSplittersA3D(Pattern3D* model);                         // 151
    virtual void BuildSplittersB3D(Pattern3D* model);                         // 152
    virtual bool DevelopsOutsideLagging();                                    // 153
    virtual void DevelopAlternative(int32_t setting);                         // 154
    virtual bool CanJoinWalls();                                              // 155
    virtual void JoinTo(Pattern* other);                                      // 156
    virtual int32_t Unjoin(Pattern* other);                                   // 157
    virtual bool ApplyJoin(ItemStruct* partner, int32_t mode);                // 158
    virtual bool GetJoinDims(int32_t* first, int32_t* second);                // 159
    virtual void SetSupportSize(double value);                                // 160
    virtual bool UpdateAfterEntry(const EntryUpdateArgs& args);               // 161
    virtual bool NeedsFullRefresh();                                          // 162
    virtual int32_t GetStiffenerCount();                                      // 163
    virtual bool GetStiffenerRun(int32_t i, StiffenerRun& run);               // 164
    virtual int32_t GetStiffenerMode();                                       // 165
    virtual bool RecalculateOnAttach();                                       // 166
    virtual bool RefreshesEndDevelopment();                                   // 167
    virtual bool HasLinerSkin();                                              // 168
    virtual double GetVolume();                                               // 169
    virtual bool HasDefaultOffsets();                                         // 170
    virtual int32_t AddConnectorPoints(DynArray<Point3D>& points);            // 171
    virtual int32_t BeginDesignFit();                                         // 172
    virtual int32_t EndDesignFit(int32_t saved);                              // 173
    virtual int32_t GetShapeOption();                                         // 174
    virtual void SetShapeOption(int32_t value, double first, double second);  // 175
    virtual bool HasSolidModel();                                             // 176
    virtual CutoutInfo* GetOpening(int32_t* index, double* width, double* height); // 177
    virtual void GetOpeningSize(int32_t index, double* width, double* height); // 178
    virtual double GetMainSize();                                             // 179
    virtual int32_t ConvertEndShape(int32_t code);                            // 180
    // Outline records of the design interface.
    virtual bool BuildOutlineRecord(OutlineRecord& outline);                  // 181
    virtual void PrepareOutline(int32_t mode, OutlineRecord& outline);        // 182
    virtual bool FitOutline(OutlineRecord* outline, OutlineRecord* other);    // 183
    virtual void AdjustOutline(OutlineRecord* outline, OutlineRecord* other); // 184
    virtual bool GetOutlineMesh(Point3D** points, int32_t** pairs, int32_t* count); // 185
    virtual void GetOutlineEdges(Point3D** points, int32_t** pairs);          // 186
    virtual void GetOutlineOffsetA(Point3D& offset);                          // 187
    virtual void GetOutlineOffsetB(Point3D& offset);                          // 188
    virtual bool GetOutlinePoints(Point3D** points, int32_t* count);          // 189
    virtual void CopyGeometryFrom(Pattern* other, int32_t mode);              // 190
    virtual bool GetRunAxis(Point3D& start, Point3D& finish, Point3D& direction); // 191
    virtual void GetInnerSizes(double* width, double* depth);                 // 192
    virtual void SetInnerSizes(double width, double depth);                   // 193
    // Bend rows of reports: the number of bends and one value of bend n by
    // report field code; false when nothing was written.
    virtual int32_t GetBendCount();                                           // 194
    virtual bool GetBendValue(int32_t n, int32_t code, double* value);        // 195
    // Lays a flexible fitting from one end (point, outward direction) to
    // another through optional via points; 0 when the fitting cannot.
    virtual int32_t RouteBetweenEnds(const Point3D& start, const Point3D& startDirection,
                                     const Point3D& finish, const Point3D& finishDirection,
                                     DynArray<Point3D>* via);          // 196

    // ---- the object ---------------------------------------------------------
    // Declares the parameters of later versions once, then refreshes the
    // skin flags on every call.
    void EnsureSetUp();
    // Makes this pattern a copy of another of the same class: its lists are
    // replaced, not added to. The item, the model and the developed parts
    // stay this pattern's own.
    void CopyFrom(const Pattern& other);
    // A new object of this class copied from this one; its item is the given
    // one, or this pattern's when null. Null when the class is not registered.
    Pattern* Clone(ItemStruct* owner) const;
    // Recomputes the five skin flags; returns whether splitter type B applies.
    bool RefreshSkinFlags();

    // ---- developed parts ------------------------------------------------------
    DynPtrArray<Part>* ResetParts(int32_t clearName, int32_t clearCursor);
    void EnsurePartList();
    void AddPart(Part* part);
    // Takes every non-null part of the array and empties it.
    void AddParts(DynPtrArray<Part>* more);

    // ---- development run (PatternDevRun.cpp) -----------------------------------
    // Every flat part of the item: main sheet, second skin, skin pieces, then
    // collars, in pass order. False only when an asked-for check fails.
    bool DevelopAll(int32_t applySpecification, Window* window);
    void DevelopSkinPieces(int32_t outsideLagging);
    // A conical band as an annular sector; nothing unless outer > inner.
    void DevelopConeSector(double outer, double inner, double coneAngle, double sweep,
                           int32_t innerSeam, int32_t secondEnd, int32_t outerSeam,
                           int32_t firstEnd, int32_t mirror);
    // A cylindrical band as a rectangle; seam numbers below 0 give plain edges.
    void DevelopCylinderBand(double radius, double height, double sweep, int32_t firstSeam,
                             int32_t firstEnd, int32_t secondSeam, int32_t secondEnd,
                             int32_t mirror);
    void DevelopNamedTaperedPanel(double startHeight, double endHeight, double width,
                                  const VokText& name, double offset, double startExtension,
                                  double endExtension);
    // Setup switches of the development run and the drivers.
    struct DevelopSwitches
    {
        int32_t mirrorParts = 0;
        int32_t mirrorSkinPieces = 0;
        int32_t laggingSetting = 0;
        int32_t foldMarks = 0;           // with markMode set
        int32_t foldMarksAlt = 0;        // with markMode clear
        int32_t boardFace = 0;
        double boardMachineLimit = 0;
        int32_t directionLockRect = 0;
        int32_t directionLockRound = 0;
        int32_t radialFoldFixedCount = 0;  // radialFoldValue is the count, else the pitch
        double radialFoldValue = 0;
        double maxHeelLength = 0;          // 0: a heel is never split for its length
    };
    static DevelopSwitches developSwitches;

    // ---- operations on developed parts (PatternPartOps.cpp) -----------------------
    // Each acts on the current Part, else the last developed one; part index
    // -1 means that Part. Nothing happens when the Part does not exist.
    Part* GetWorkPart(int32_t index = -1) const;
    void MirrorPart(int32_t index, int32_t keepBending, Point2D* out);
    void MirrorPartRange(int32_t first, int32_t last);
    void RotatePart(double angle);
    void RotatePartAbout(const Point2D& point, double angle, Part* part);
    // -1 every Part; null point: the origin.
    void MoveParts(int32_t index, const Point2D* point);
    void MarkPartMirrored();
    void SetPartDirection(double angle);
    // Replaces the Part's lathe cut record by a new one of these values.
    void SetPartLatheCut(double diameter, double angle, int32_t kind);
    int32_t AddAutoSplitSingle(const Point2D& point, double value);
    int32_t AddAutoSplitTwoPoint(const Point2D& first, const Point2D& second, double value);
    int32_t AddAutoSplitRadial(const Point2D& point, double first, double second);
    int32_t AddAutoSplitStart(const Point2D& point, double value, int32_t integer);
    int32_t AddAutoSplitConn(int32_t integer);
    // The Part takes the Island; deleted when there is no Part.
    void AppendIslandToPart(Island* island);
    // Marks the seam Sections of the current Part; the number marked.
    int32_t MarkSeamSections();
    // Connector Sections take their connector's first allowance alone.
    void MarkConnectorSections(int32_t partIndex, int32_t islandIndex);
    // The n-th (from 1) Section of the kind and item number; null when fewer.
    Section* FindSection(int32_t partIndex, int32_t kind, int32_t number, int32_t n);
    void DevelopNamedPanel(double depth, double width, const VokText& name);

    // ---- strip and board developers (PatternStripDev.cpp) ---------------------------
    // The caller's widths are not changed.
    void DevelopTaperedStrip(const TaperedSideArgs& args);
    void DevelopBoardStraight(double length, const DynArray<double>& widths,
                              DevelopPasser* passer, int32_t parity);
    // The worker's record count afterwards.
    int32_t AddDuctBoardInfo(int32_t position, int32_t kind, int32_t side, double length,
                             void* data);
    DuctBoardWorker* GetBoardWorker();

    // ---- duct-board edge sections and radial folds (PatternBoardEdges.cpp) ------------
    // The Section of the next board edge: a panel edge (end -1) or end edge.
    void StartBoardEdgeSection(int32_t isEndEdge, int32_t end);
    // The pen and the points spread along the panel from `from`, as fold
    // points of a radial fold record; the number added, 0 for other records.
    int32_t AddRadialFoldPoints(DuctBoardInfo* record, int32_t position, double length,
                                double angle, const Point2D& from);

    // ---- side developers (PatternSideDev.cpp) ----------------------------------------
    void DevelopTaperedSide(const TaperedSideArgs& args);
    // A seam edge when record names the end, else a connector edge.
    void DrawEndEdge(const EndSeamRecord* record, double length, double angle, int32_t end,
                     int32_t startCorner, int32_t endCorner, int32_t connectorFlag,
                     Point2D* midpoint);
    void DrawEndSeamEdge(const EndSeamRecord& record, double length, double angle, int32_t end);

    // ---- wrapped straight (PatternWrappedStraight.cpp) ------------------------------
    // One Part: the section's sides stacked across it, the length along it.
    // Nothing without a passer.
    void DevelopWrappedStraight(const WrappedStraightArgs& args);
    // 1 when the record made it an end-seam edge, else a connector edge and 0.
    int32_t DrawPanelEndEdge(const EndSeamRecord* record, int32_t panel, double length,
                             double angle, int32_t end, int32_t startCorner, int32_t endCorner,
                             int32_t connectorFlag, int32_t allowanceOn, double allowance,
                             int32_t endCNotch, int32_t startCNotch);

    // ---- attached parts -------------------------------------------------------
    void AttachPart(Part* part, int32_t clearFirst, int32_t clone);
    void CopyAttachedParts(const Pattern& other);
    void ReleaseAttachedParts();
    void SerialiseAttachedParts(StoreArchive& archive);

    // ---- dims and options held ------------------------------------------------
    int32_t GetDimCount() const { return dims.Count(); }
    int32_t GetOptionCount() const { return options.Count(); }
    // How many whole blocks of dimsEach dims from firstDim and optionsEach
    // options from firstOption the pattern holds.
    int32_t HeldBlocks(int32_t firstDim, int32_t dimsEach, int32_t firstOption,
                       int32_t optionsEach) const;
    // The first end-group count (outlets, spigots, branches), which comes from
    // the file: from 0 up to the blocks held for it, and no more than most.
    int32_t HeldEndGroupCount(int32_t firstDim, int32_t dimsEach, int32_t firstOption,
                              int32_t optionsEach, int32_t most) const;
    // Null for a bad index or an entry whose class could not be read.
    PatternDim* GetDim(int32_t i) const;
    PatternOption* GetOption(int32_t i) const;
    bool HasOptions() const { return options.Count() > 0; }
    // Deletes every dim (or option) and empties the array.
    void DeleteDims();
    void DeleteOptions();
    void DeleteEndDimPairs();
    // Appends one declared end: its dim pair and its end code.
    void AppendEnd(int32_t widthDim, int32_t depthDim, int32_t endCode);

    // ---- owning item ----------------------------------------------------------
    // The item is never owned. Everything a pattern reads or changes of its
    // item goes through the accessors below; without an item each gives its
    // "none" answer (null, 0, false) and changes nothing. End, connector and
    // seam numbers n count from 1; indexes count from 0.
    void SetItem(ItemStruct* owner) { item = owner; }
    ItemStruct* GetItem() const { return item; }
    // Reads of the item record.
    bool IsItemDoubleWalled() const;
    // 1 inside, 2 outside; 0 when the item has no insulation set.
    int32_t GetItemInsulationStatus() const;
    void SetItemInsulationStatus(int32_t status);
    int32_t GetItemDimSide() const;            // of a double-walled item
    int32_t GetItemSkinSide() const;
    int32_t GetItemSingleWallDimSide() const;
    int32_t GetItemCategoryFlags() const;
    int32_t GetItemOptionSwitch(int32_t which) const;
    Pattern* GetItemPattern() const;
    ConnDef* GetItemConnector(int32_t index, int32_t secondSkin) const;
    int32_t GetItemConnectorCount(int32_t secondSkin) const;
    SeamDef* GetItemSeamAt(int32_t index, int32_t secondSkin) const;
    // Built on those reads.
    bool IsItemKind10();
    bool IsDimSideOutside() const { return GetItemDimSide() == 1; }
    bool IsSkinSideOutside() const { return GetItemSkinSide() == 1; }
    bool IsSecondSkinOfDoubleWall() const { return secondSkinPass && IsItemDoubleWalled(); }
    // 1 when the second-skin lists are the ones in use.
    int32_t SkinListInUse() const { return IsSecondSkinOfDoubleWall() ? 1 : 0; }
    double GetItemCentreLineLength() const;
    ConnDef* GetEndConnDef(int32_t n, int32_t otherSkin) const;
    SeamDef* GetItemSeam(int32_t n) const;
    // The other run end that pairs with the first.
    int32_t GetOtherRunEnd();
    // Defined with the item record and the connector and seam databases.
    bool IsImperialForItem() const;
    bool GetItemMatrix(Matrix3D& out) const;
    void SetItemMatrix(const Matrix3D& m);
    void SetConnectorName(int32_t n, const char16_t* name);
    void SetSeamName(int32_t n, const char16_t* name);
    void RemoveSeam(int32_t n);
    void MarkSeamUnused(int32_t n);
    void MarkSeamUsed(int32_t n);
    bool IsSeamMarkedUnused(int32_t n) const;
    SeamInfo* GetSeamInfo(int32_t n) const;
    bool IsConnectorEntryMissing(int32_t n) const;
    SilencerDef* SetItemSilencer(int32_t kind);
    SilencerDef* GetItemSilencer() const;
    void RefreshItemEndSizes(int32_t applySpecification);
    // The item's number and description; empty without an item.
    VokText GetItemNumberText() const;
    VokText GetItemDescription() const;
    // Thicknesses of the item's insulation, of its material and of the
    // insulation gauge's double wall; 0 when a record is missing.
    double GetItemInsulationThickness() const;
    double GetItemMaterialThickness() const;
    double GetItemDoubleWallThickness() const;
    ConnectorInfo* GetEndConnector(int32_t n) const;
    ConnectorInfo* GetConnectorEntry(int32_t n) const;
    double GetConnectorAllowance(int32_t n, int32_t side) const;
    double GetConnectorFirstAllowance(int32_t n) const;
    double GetConnectorSecondAllowance(int32_t n) const;
    int32_t ConnectorHasAllowance(int32_t n) const;
    double GetConnectorNotchValue(int32_t n) const;
    double GetConnectorLength(int32_t n) const;
    double GetConnectorSkinValue(int32_t n) const;
    void CopyConnectorSizes(int32_t from, int32_t to);
    double GetSeamAllowanceBySide(int32_t n, int32_t side) const;
    double GetSeamEdgeAllowance(int32_t n, int32_t side) const;
    int32_t SeamHasAllowance(int32_t n, int32_t side) const;
    double GetSeamThicknessMultiple(int32_t n) const;
    double GetSeamThicknessAllowance(int32_t index) const;
    // The allowance of a duct-board edge: the thickness plus the larger
    // allowance of the item's seam index n (from 0).
    double GetBoardEdgeAllowance(int32_t n) const { return GetSeamThicknessAllowance(n); }
    double GetInsulatedConnectorAllowance(int32_t n, int32_t face) const;
    // Equal connector values of the ends listed up to 0: the first end, or 0
    // with the maths-error flag raised when two differ.
    int32_t CheckEqualConnectorValues(int32_t first, ...);
    int32_t GetItemSeamCount() const;
    // The item's material and gauge indexes; -1 without an item.
    int32_t GetItemMaterialIndex() const;
    int32_t GetItemGaugeIndex() const;
    // Changes of the item's ends and seams for the declarations below.
    // Sets connector index of both lists to the shape: 1 when the first
    // list's connector changed, else its locked flag (0 when missing).
    int32_t SetItemConnectorShape(int32_t index, int32_t shape, const char16_t* name,
                                  int32_t force);
    void AddItemConnector(int32_t shape, const char16_t* name, int32_t role);
    void AddItemSeam(int32_t from, int32_t to, const char16_t* name, int32_t position);
    // The item's last first-skin connector stops counting as a main end.
    void ClearLastConnectorMainSize();
    void SetItemSeamUnused(int32_t index, bool unused);

    // ---- skin tests (PatternItem.cpp) ---------------------------------------------
    bool IsOuterWallPass() const;
    // Whether the inside (outside) insulation skin belongs to this pass;
    // always when asked is 0.
    bool IncludesInsideSkin(int32_t asked);
    bool IncludesOutsideSkin(int32_t asked);
    bool DimsOnOuterSheet() const;
    bool IsDoubleWallInsideDims() const;
    bool IsDoubleWallOutsideDims() const;
    bool IsAdjustedForLagging() const;
    bool WantsSkinPiece(int32_t checkAllowance, int32_t which);

    // ---- pattern state and the part list (PatternItem.cpp) ------------------------
    // The pass and the five skin flags of another pattern.
    void CopySkinState(const Pattern& from);
    // The parts and counter go to the saved slots; list, counter and cursor
    // start empty.
    void SetPartsAside();
    int32_t GetPartCount() const;
    void SetPartCounter(int32_t n) { partCounter = n; }
    void ClearPartCounter() { partCounter = 0; }
    Part* FindPartByTextId(int32_t textId) const;
    void SwapLastTwoParts();
    // a, b, c, d at the end become c, d, a, b.
    void SwapLastPartPairs();
    void SetPartNameText(int32_t part, int32_t textId);
    bool IsAlwaysSecondSkin() const { return (flags & 2) != 0; }
    bool ShowsSecondSkin() const;
    void SetEdgeState(int32_t on) { edgeState = on ? 4 : 0; }
    void ClearEdgeState() { edgeState = 0; }
    // A select option's choice count, its text ids copied into ids and
    // ended with -1; 0 (ids[0] = -1) for any other option.
    int32_t GetOptionChoices(int32_t option, int32_t* ids);
    void AfterAttach() {}
    int32_t GetLetteredDimCount() const { return letteredDims.Count(); }
    int32_t GetListedOptionCount() const { return listedOptions.Count(); }
    // The previous value.
    double SetDevelopValue(double v);
    void SetFittingValue(double v) { fittingValue = v; }
    // On the item's pattern (the fitting an element belongs to).
    void SetNotchSizeOverride(double v);
    void ClearNotchSizeOverride() { SetNotchSizeOverride(NotGiven); }
    void SetSizeOverride2(double v);
    double ClearSizeOverride2();
    // z is not used.
    void MoveToPoint3D(Point3D p);
    // The new pen y.
    double MoveAlongArc(double radius, double fromAngle, double toAngle, int32_t unused);

    // ---- ends and connectors (PatternEnds.cpp) ------------------------------------
    // Without an item nothing is declared, not even the dim pair.
    void AddConnector(int32_t widthDim, int32_t depthDim, int32_t shape, int32_t endCode,
                      const char16_t* name, int32_t role);
    // position -1 appends.
    void AddSeam(int32_t from, int32_t to, const char16_t* name, int32_t position);
    static void InitEndLayout(EndLayout& rec, int32_t firstDim, int32_t dimsPerEnd,
                              int32_t firstOption, int32_t optionsPerEnd, int32_t endBase,
                              int32_t seamBase, int32_t sizeOptionOffset,
                              int32_t extraOptionOffset);
    // Group end i (from 0), named "#<i + nameOffset + 1>".
    void AddNumberedConnector(const EndLayout& rec, int32_t i, int32_t nameOffset, int32_t shape);
    void AddNumberedSeam(const EndLayout& rec, int32_t i, int32_t nameOffset);
    // Round ends until the item has first + count - 1 connectors.
    void AddRoundConnectorsUpTo(int32_t first, int32_t count);
    // -1 leaves a field alone.
    void SetEndDims(int32_t n, int32_t widthDim, int32_t depthDim);
    void SetEndShape(int32_t n, int32_t shape, int32_t onlyWithConnector);
    void SetEnd(int32_t n, int32_t widthDim, int32_t depthDim, int32_t shape, int32_t endCode,
                const char16_t* name, int32_t forceShape, int32_t forceLists);
    void MarkEndSeam(int32_t n, int32_t hasSize);

    // ---- run ends and item end records (PatternRunEnds.cpp) --------------------
    void AddConnectorRole2(int32_t widthDim, int32_t depthDim, int32_t shape, int32_t endCode,
                           const char16_t* name);
    void AddConnectorRole3(int32_t widthDim, int32_t depthDim, int32_t shape, int32_t endCode,
                           const char16_t* name);
    // End n (from 1, -1 the last) with its item connectors; nothing for a
    // number that names no end.
    void RemoveEndAndConnector(int32_t n);
    // Seam n joining ends fromEnd and toEnd (from 1), inserted into the
    // item's list when missing; null when the item has too few seams.
    SeamDef* EnsureSeam(int32_t n, int32_t fromEnd, int32_t toEnd);
    // The new number of end splits.
    int32_t AddEndSplit(int32_t end, int32_t dim, int32_t firstPartDim, int32_t secondPartDim);
    // Both outputs -1 when no split is recorded for the end and dim.
    bool FindEndSplit(int32_t end, int32_t dim, int32_t* firstPartDim, int32_t* secondPartDim) const;

    // ---- small services for parts (PatternSmallServices.cpp) -------------------
    // n -1: the current Part, else the last developed one; null when none.
    Part* GetPart(int32_t n) const;
    // One flag of 1 per part, rebuilt only when the counts differ.
    void ResetPartFlags();
    // Appends the parts set aside; the saved part counter it had.
    int32_t MergePartsSetAside();

    // ---- end dim groups and end options (PatternEndGroups.cpp) ----------------
    void AddEndDims(EndLayout& rec, int32_t i, int32_t flags, double seventhDefault,
                    double factor);
    // The options of group end i at the offsets given (0-3; -1 or 4 and up:
    // not created); listChoices ends with -1. Returns fixedSelectAt.
    int32_t AddEndOptions(EndLayout& rec, int32_t i, int32_t fixedSelectAt,
                          int32_t sizeReferenceAt, int32_t largeValueAt, int32_t hideLargeValue,
                          int32_t listSelectAt, const int32_t* listChoices, int32_t listDefault,
                          int32_t styleSelectAt, int32_t endStyle, int32_t angleAt,
                          int32_t signedValueAt);
    // The sizes of the first count ends of the group for the sheet's
    // thickness: a positive numeric width and depth grow by twice it, with
    // flag 1 a positive numeric corner radius by once.
    void AdjustEndGroupSizesForThickness(const EndLayout& rec, int32_t count, int32_t flags);
    // Inserts the corner-radius dim into end blocks stored without it.
    void UpgradeEndDims(int32_t firstDim, int32_t dimsPerEnd, int32_t firstOption,
                        int32_t optionsPerEnd, int32_t count, int32_t shapeOptionOffset,
                        int32_t coding, int32_t extensionChoice);
    void SetEndDimCaptions(int32_t firstDim, int32_t stride, int32_t count, int32_t offsetA,
                           int32_t offsetB);
    void AddRepeatedDims(int32_t firstDim, int32_t stride, int32_t count, int32_t fixedCount,
                         int32_t use8838, double position);
    void RelabelEndDims(const EndLayout& rec);
    void RelabelEndExtraDims(const EndLayout& rec, int32_t count);
    // Renumbers clashing display positions, then relabels.
    void RefreshEndDims(const EndLayout& rec);
    // Renumbers 0, 1, 2 ... only when the positions never decrease.
    void NormaliseDimPositions();
    void NormaliseOptionPositions();
    void NumberEndDimPositions(const EndLayout& rec, int32_t count);
    void SetEndDimGroups(const EndLayout& rec, int32_t count);
    void SetEndOptionGroups(const EndLayout& rec, int32_t count);
    // Removes the dims, options and ends of the first count group ends; an
    // index that names nothing removes nothing. 0, or count when not above 0.
    int32_t RemoveEndGroup(const EndLayout& rec, int32_t count);
    void SetDimsSingleChoiceRange(int32_t first, int32_t last, int32_t select);
    // Choice 0: 0, choice 1: a - b, choice 2: (a - b) / 2; else the value.
    double GetDimChoiceSpan(int32_t i, double a, double b);

    // ---- surface tags (elements/SurfaceTags.cpp) -------------------------------
    // A tag names one surface piece: skin bit 31, segment in bits 23-30, kind
    // in 18-22, sub-number in 15-17, role bits below (SurfaceTags.h).
    // Slots 14 and 15 under the names the tag builders use.
    int32_t GetSurfaceTagFlags(int32_t which) { return GetSurfaceSegmentFlags(which); }
    void CollectSurfaceTags(Pattern* source, int32_t kind, Pattern* copyTarget)
    {
        PrepareSurfaceSegments(source, kind, copyTarget);
    }
    // The bit of a role number; 0 for numbers without one.
    static uint32_t SurfaceRoleBit(int32_t role);
    // The OR of the roles' bits up to the first -1.
    static uint32_t RoleBits(int32_t r1, int32_t r2 = -1, int32_t r3 = -1, int32_t r4 = -1,
                             int32_t r5 = -1, int32_t r6 = -1);
    // Bit 31 while this pattern builds its other skin.
    uint32_t SkinTagBit() const;
    uint32_t MakeSurfaceTag(int32_t kind, int32_t s, int32_t role, int32_t sub) const;
    // i from -1 to 9; 0 for any other piece index.
    uint32_t PieceTag(int32_t s, int32_t i) const;
    uint32_t EndPieceTag(int32_t s) const;
    uint32_t SplitterTag(int32_t s) const;
    uint32_t BendSegmentTag(int32_t s, int32_t sub) const;
    uint32_t Kind8Tag(int32_t s) const;
    // The table of the item's tags: 21 zeros; forgetOnly drops the pointer.
    void NewSurfaceTagTable();
    void FreeSurfaceTagTable(int32_t forgetOnly);
    void ClearSurfaceTags();
    // Entry i of the table; 0 without a table or outside it.
    int32_t GetSurfaceTagEntry(int32_t i) const;
    void CopySurfaceTags(Pattern* target);
    // The list becomes the tags of the source item's stored parts of the
    // kind's family (kind and this pattern's skin bit).
    void GatherItemTags(Pattern* source, int32_t kind);
    // The first tag with any of the bits: the tag (0 none) or its index (-1).
    int32_t FindTagWithRole(int32_t bits) const;
    int32_t FindTagIndexWithRole(int32_t bits) const;
    int32_t FindTagIndex(int32_t tag) const;
    // The tag of the current part (GetPart(-1)) of this pattern.
    void SetPartTag(int32_t tag);
    // Role bits OR kind OR this pattern's skin bit to the target's part.
    void TagPartByRoles(Pattern* target, int32_t kind, int32_t r1, int32_t r2 = -1,
                        int32_t r3 = -1, int32_t r4 = -1, int32_t r5 = -1, int32_t r6 = -1);
    // Role 0 with the flag, else role 2, to this pattern's part.
    void TagPartSide(int32_t flag);
    // The main element's tags to the target's part; nothing without one.
    void TagPartAsPiece(Pattern* target, int32_t s, int32_t i);
    void TagPartAsEndPiece(Pattern* target, int32_t s);
    void TagPartAsSplitter(Pattern* target, int32_t s);
    void TagPartAsBendSegment(Pattern* target, int32_t s, int32_t sub);
    void TagPartAsKind8(Pattern* target, int32_t s);
    // count pieces x n segments (from first) into list (null: surfaceTags);
    // nothing for a count of 0 or less, or above 10 without flag 0x100.
    void BuildSurfaceTags(int32_t kind, int32_t s, int32_t count, int32_t n,
                          DynArray<int32_t>* list, int32_t flags, int32_t first);
    void BuildSideTags(int32_t kind, int32_t s, int32_t count, DynArray<int32_t>* list);
    // Gives the last a x b parts of the target the list's tags (through the
    // index list when given); missing parts are skipped.
    static void AssignPartTags(Pattern* target, DynArray<int32_t>& list, int32_t a, int32_t b,
                               int32_t reversed, DynArray<int32_t>* indexes, int32_t flags);
    void TagLastParts(Pattern* target, int32_t count, int32_t n, int32_t reversed,
                      DynArray<int32_t>* indexes, int32_t flags, int32_t first);
    void TagLastPartsKind1(Pattern* target, int32_t s, int32_t count, int32_t n,
                           int32_t reversed, int32_t flags);
    void TagLastPartsKind3(Pattern* target, int32_t s, int32_t count, int32_t reversed,
                           DynArray<int32_t>* indexes, int32_t flags);
    void TagLastSides(Pattern* target, int32_t s, int32_t count, int32_t reversed);
    static void TagLastPartsRotated(Pattern* pattern, Pattern* target, int32_t count,
                                    int32_t seamCode, int32_t n, int32_t reversed, int32_t flag);
    // On when both patterns work through elements and the model's display
    // shell keeps face values; copied to second. Returns the switch.
    static int32_t SwitchSurfaceTagging(Pattern* pattern, Pattern3D* model, Pattern* second);

    // ---- surface segment records (elements/SurfaceSegmentMakers.cpp) -----------
    // Each gives a new record owned by the caller, or null when tagging is
    // off. element builds the surface (may be this pattern); a count of -1
    // is the positions' count.
    SurfaceSegmentInfo* NewSegmentInfo(Pattern3D* model, Pattern* element,
                                       DynArray<int32_t>* positions, int32_t count, int32_t n,
                                       int32_t flags, int32_t ringSize, int32_t first);
    SurfaceSegmentInfo* NewSegmentInfoKind3(Pattern3D* model, Pattern* element,
                                            DynArray<int32_t>* positions, int32_t s,
                                            int32_t count, int32_t flags, int32_t ringSize);
    SurfaceSegmentInfo* NewSegmentInfoForElement(Pattern3D* model, Pattern* element,
                                                 DynArray<int32_t>* positions, int32_t s,
                                                 int32_t count, int32_t n, int32_t flags,
                                                 int32_t ringSize);
    SurfaceSegmentInfo* NewSideSegmentInfo(Pattern3D* model, Pattern* element,
                                           DynArray<int32_t>* positions, int32_t s,
                                           int32_t count, int32_t flags, int32_t ringSize);

    // ---- members, in construction order ----------------------------------------
    int32_t flags;                  // 2 always second skin, 4 second skin shown
    int32_t formatVersion;
    int32_t version2;
    int32_t nextDimId;
    int32_t nextOptionNumber;
    ItemStruct* item;               // not owned
    int32_t paramVersion;
    int32_t number;
    int32_t variantCode;
    VokText auxText;
    int32_t setUpDone;
    int32_t developRunActive;
    int32_t adjustingThickness;
    int32_t trailerValue;
    DynArray<Point3D> pathPoints;
    DynArray<int32_t> letteredDims;
    DynArray<int32_t> listedOptions;
    Pattern3D* model3D;             // owned unless a cache entry holds it
    double edgeOffset = 0;          // of the connector edges being drawn
    DynArray<int32_t> endGroupCounts;
    Point3D storedPoint;
    Point3D sparePoint;
    VokText storedText1;
    VokText storedText2;
    int32_t fittingFlag;
    DynArray<int32_t> scratchList;
    DynArray<int32_t> surfaceTags;  // tags of the developed pieces, read by SurfaceSegmentInfo
    int32_t* surfaceTagTable = nullptr; // owned: 21 tags of the item's parts, or null
    int32_t tagSurfaces = 0;        // faces of this 3D build get surface tags
    Storable* pendingElement;       // owned
    int32_t tagDamperModels;
    int32_t stepCounter;
    int32_t edgeState;
    int32_t firstPass;
    int32_t lastPass;
    int32_t dimsOnThisSkin;
    DuctBoardWorker* boardWorker;   // owned, made on first use
    DuctBoardWorker* boardWorker2;  // owned, made on first use
    int32_t inBuild3D;
    int32_t making3D;
    int32_t checkingDims;
    int32_t inSkinCalculate;
    int32_t secondSkinPass;
    // 3D dimension labels show the dims' captions (patterns 400-500).
    int32_t dimCaptionFlag = 0;
    int32_t skinPieceMode;
    int32_t sizesAdjusted;
    int32_t materialThicknessMode;
    double penX;
    double penY;
    double penExtra;
    // The development cursor; the pattern owns what it holds.
    Part* currentPart;
    Island* currentIsland;
    Section* currentSection;
    int32_t cursorFlag;
    // Connector settings of the Section being drawn.
    int32_t connectorIndex;
    int32_t connectorNumber;
    int32_t connectorSide;
    int32_t connectorAllowanceOn;
    int32_t connectorFlag;
    // Seam settings of the Section being drawn.
    int32_t seamIndex;
    int32_t seamNumber;
    int32_t seamSide;
    int32_t seamAllowanceOn;
    int32_t seamFourth;
    int32_t restartSeamEntry;       // -1 none
    double developValue;
    int32_t mirrorAboutOrigin;
    int32_t inSeamSection;
    VokText pieceName;
    VokText piecePrefix;
    int32_t pieceTextId;
    int32_t storedFlag;
    DynPtrArray<PatternDim> dims;          // owning
    DynPtrArray<PatternDim> altDims;       // owning; the user's dims during a skin pass
    DynPtrArray<PatternOption> options;    // owning
    DynArray<EndDimPair*> endDimPairs;     // records owned
    DynArray<int32_t> endCodes;
    DynArray<EndSplit*> endSplits;         // records owned
    DynPtrArray<Part>* parts;              // owned with its parts
    DynPtrArray<Part>* savedParts;         // owned with its parts
    DynPtrArray<Part>* attachedParts;      // owned with its parts
    int32_t partCounter;
    int32_t savedPartCounter;
    int32_t checkMessageId;
    int32_t checkMessageNumber;
    // The save slot of a drawing detour.
    Island* savedIsland;
    Section* savedSection;
    double savedPenX;
    double savedPenY;
    int32_t markMode;
    double fittingValue;
    double notchSizeOverride;       // NotGiven: the setup's size
    double sizeOverride2;           // NotGiven: the setup's value
    EndLayout endLayout;
    int32_t developPass;
    int32_t skinCaseNone;
    int32_t skinCaseOption;
    int32_t skinCaseLagging;
    int32_t skinCaseBoth;
    int32_t skinCaseBits;
    int32_t forceInsulationThickness;
    int32_t letterLockedDims;
    DynArray<int32_t> partFlags;
    int32_t linkedNumber;
    int32_t linkedFlag;
    int32_t segmentMultiplierFlag;
    double volume;
    DynArray<KeyPoint3D> keyPoints;

    // ---- development pen ------------------------------------------------------
    // 25 on a metric setup, 1 on an imperial one.
    double GetUnitScale() const;
    // Draws from the pen by (dx, dy) into the current Section and moves the
    // pen there. Unless forced, a line not longer than the shortest-line
    // tolerance draws nothing and gives 0; else 1.
    int32_t DrawLineBy(double dx, double dy, int32_t force = 0, int32_t negateDy = 0,
                       int32_t negateDx = 0, int32_t attribute = 0, int32_t moveOnly = 0);

    // ---- developed parts: Parts, Islands, Sections (PatternPen.cpp) -----------
    // The tolerances of a development are fractions of the unit scale.
    double GetShortestLine() const { return GetUnitScale() / 2500.0; }
    void StartPart();
    // With append the Part goes into the part list at position (negative or
    // beyond the end appends) and the result is null; else the caller owns it.
    Part* EndPart(int32_t streamline = 0, int32_t arcs = 0, int32_t append = 1,
                  int32_t position = -1);
    Part* EndPartAt(int32_t position);
    // Takes a Part out of the part list to draw into it again: its former
    // index, -1 when a Part is open or the Part is not in the list.
    int32_t ReopenPart(Part* part);
    // Kinds: 0 open profile, 1 inside contour, 2 outside contour.
    void StartIsland(int32_t kind, int32_t tag = 1);
    void StartIslandAtOrigin(int32_t kind);
    // Null when none was open or it had no Sections (then deleted). With keep,
    // or when no Part is open, the caller owns the Island.
    Island* EndIsland(int32_t leads = 1, double allowance = 0, int32_t keep = 0);
    void FinishIslandInPlace(int32_t leads, int32_t forget);
    // One level of detour: Island, Section and pen set aside and restored.
    void SuspendIsland();
    void ResumeIsland();
    void StartSection(int32_t defaultKerf = 1, int32_t cutType = 0);
    void StartNamedSection(int32_t kerf, VokText name);
    void StartNT0Section();
    // A plain Section marked as a tagged edge (tag -1 is 0).
    void StartTaggedSection(int32_t tag, int32_t firstSide, int32_t secondSide,
                            int32_t defaultKerf, int32_t cutType);
    // An empty Section is deleted (cursorFlag 0); else it goes to the Island.
    void EndSection();
    void EndOpenSection();
    int32_t AddIslandToPart(Island* island, double dx, double dy, int32_t check);
    int32_t AddIslandToPartAt(int32_t index, Island* island, double dx, double dy, int32_t check);
    // The hole's outline moved to the hole's position, into the Part at the
    // index, or into the current (else the last) Part.
    void AddHoleToPartAt(int32_t index, HoleOnFlat* hole);
    void AddHoleOnFlat(HoleOnFlat* hole);
    // A copy of the Island goes into the Part (null: the first developed Part
    // of the piece text id); the Part's index in other's part list, else -1.
    int32_t AddIslandCopyToPart(Part* part, Island* island, double dx, double dy, int32_t textId,
                                int32_t check, Pattern* other);
    // The current Island, else the last of the current or last developed Part.
    Island* GetCurrentIsland();
    // The current Section, else the last of GetCurrentIsland's Island (with
    // lastKept only when the last EndSection kept it).
    Section* GetCurrentSection(int32_t lastKept = 0);
    Def* GetLastElement(Section* section = nullptr);
    bool EndsWithVNotch();
    void RemoveTrailingVNotch();
    bool IsSeamSectionOpen(int32_t lookBack);
    Section* SetSectionKind7();
    Section* SetSectionFlag8();
    void SetSectionEntry(int32_t index);
    void DiscardSection(Section*& section);
    // Connector and seam Sections become tagged plain edges; special ones go.
    void ClearEdgeKinds(Island* island);
    void MoveTo(double x, double y);
    void MoveToPoint(const Point2D& p);
    void MoveBy(double dx, double dy);
    void MoveByPoint(const Point2D& offset);
    void MoveByDifference(const Point2D& from, const Point2D& to);
    void MovePolar(double distance, double angle);
    void ResetPen();
    void GetPen(double* x, double* y) const;
    void SetPiecePrefix(int32_t textId);
    void SetPiecePrefixText(const VokText& text);
    void SetPieceName(int32_t textId);
    void SetPieceNameText(const VokText& text);
    // Names the current Part, else the last developed one.
    void SetPartName(const VokText& text, int32_t textId);
    void SetPartNameById(int32_t textId);
    int32_t GetItemSectionTag() const;
    // Segments per circle of the diameter table; d -1 the default.
    int32_t GetDefaultNSC() const;
    int32_t GetNSCForDiameter(double diameter) const;

    // ---- development elements (PatternDevElements.cpp) ------------------------
    void DrawLinePolar(double length, double angle);
    void DrawLineByPoint(const Point2D& d);
    int32_t DrawLineByRatio(double dx, double run, double rise);
    void MoveOrDrawBy(double dx, double dy, int32_t draw);
    void MoveOrDrawPolar(double length, double angle, int32_t draw);
    int32_t DrawLineTo(double x, double y);
    void DrawLineToPoint(const Point2D& p);
    int32_t DrawLineBetween(const Point2D& from, const Point2D& to, int32_t negateDy = 0,
                            int32_t negateDx = 0, int32_t halves = 0);
    void DrawLineToOrigin();
    // Plane codes: 1 (y, z), 2 (x, z), 4 (y, x), 5 (z, y), 6 (z, x), else (x, y).
    void DrawLineBetween3D(Point3D p, Point3D q, int32_t negateDy, int32_t negateDx,
                           int32_t plane, int32_t trueLength);
    void DrawLineBetweenPoints3D(Point3D p, Point3D q, int32_t negateDy, int32_t negateDx);
    void DrawSingleLineSection(double length, double angle);
    void DrawSingleLineSectionWithAllowance(double length, double angle, double allowance);
    void DrawArc(double radius, double startAngle, double endAngle, int32_t clockwise = 0);
    // n -1 takes the segments from the circle setting.
    void DrawEllipseArc(double rx, double ry, int32_t n, double startAngle, double endAngle,
                        int32_t clockwise, int32_t mirrorX);
    void DrawCircle(double radius, double startAngle = 0, int32_t value = 0);
    void AddPierce();
    void AddReferencePoint(int32_t atLastEnd, Section* section = nullptr);
    void AddSectionStartMarker(double value, int32_t penIfEmpty, Section* section = nullptr);
    void AddSectionEndMarker(double value, int32_t penIfEmpty, Section* section = nullptr);
    void AddSectionMarkers(double startValue, double endValue);
    void PenToLastElementEnd();
    // Takes the element unless copy is set; never after a V-notch and never
    // in skin-piece mode. 1 when added.
    int32_t AddDef(Def* element, int32_t copy, VokText notchSectionName, double value);
    // Types 0 and 1 a V-notch, 2 a slit, 3 none.
    int32_t AddNotch(int32_t type, int32_t category = 0);
    int32_t AddVNotch(double depth, double angle, double value);
    void AddSeamFormNotchAt(double angle, double value);
    int32_t AddFixedDepthNotch(double depth);
    int32_t AddCornerNotch4();
    int32_t AddCornerNotch5();
    // Seam and connector numbers n count from 1.
    int32_t AddSeamNotch(Def* element, int32_t n, int32_t side);
    void AddSeamFormNotch(int32_t n, int32_t side, double angle);
    void AddSeamDepthNotch(int32_t n, int32_t side);
    int32_t AddConnectorFormNotch(int32_t n, int32_t side, double angle);
    int32_t AddGivenNotch(Def* element, int32_t n);
    // Two V-notches from option values; the caller owns both.
    void MakeNotchPair(int32_t sizeOption1, int32_t sizeOption2, int32_t angleOption1,
                       int32_t angleOption2, VNotchDef** out1, VNotchDef** out2);
    double GetNotchDepth(int32_t category);
    double GetNotchAngle(int32_t category);
    double GetSeamNotchAngle();
    void AddSeamNotchDef(double value);
    void AddCNotchSection(int32_t entry, int32_t number);
    void AddElement(Def* element, int32_t copy);
    void AddElementIfLonger(Def* element, double minimum, int32_t own);
    // -1: the thickness plus the first seam's allowance. Only a positive
    // allowance is applied.
    void SetSectionAllowance(double allowance);
    void MarkCurrentSection();
    void AddRoundHole(double radius, double startAngle, int32_t loose, int32_t keepInside,
                      Def* notch);
    Island* AddCircleIsland(double radius, int32_t outside, int32_t centre, double x, double y,
                            double allowance, int32_t returnIsland, int32_t absolute);
    // corner -1: half the smaller side; bit k-1 of positions puts a copy of
    // the notch after the k-th of the eight elements.
    void AddRoundedRectangleHole(double width, double height, double corner, int32_t loose,
                                 int32_t keepInside, double rotation, Def* notch,
                                 int32_t positions);
    void AddRoundedRectangle(double height, double width, int32_t outside, double corner,
                             int32_t loose, int32_t centred, double offset, double allowance,
                             int32_t verticalNotch, int32_t horizontalNotch);
    void DevelopRectanglePart(double height, double width);
    void AddPierceIsland(int32_t cut);
    void AddPierceIslandAt(double x, double y, int32_t cut);
    void AddMarkLineIsland(double length, double angle);
    // count curved slots on the circle of radius around the pen.
    void AddSlotRing(double radius, double halfWidth, double length, double startAngle,
                     int32_t count);

    // ---- holes and hole patterns (PatternHoles.cpp) ------------------------------
    // Hole-size codes; any positive size is a diameter.
    static constexpr double HoleMarkPierce = -1000.0;
    static constexpr double HoleCutPierce = -1001.0;
    static constexpr double HoleNone = -1002.0;
    // No hole pattern makes more holes than this in one call.
    static constexpr int32_t HoleCountLimit = 10000;
    // a, b semi-axes; equal ones make a round hole.
    void AddEllipseHole(double a, double b, int32_t segments, int32_t loose, Def* notch);
    // count holes round the pen; the pen ends where it started.
    void AddHoleCircle(double circleRadius, double holeRadius, double startAngle, int32_t count);
    void AddHoleRow(double holeRadius, int32_t count, double endGap, double innerGap,
                    double angle, int32_t lastHole, int32_t returnPen);
    // Walks the columns up and down; the pen ends where it started.
    void AddHoleGrid(int32_t columns, int32_t perColumn, double columnPitch, double rowPitch,
                     double diameter);
    // Holes every pitch along the edge from the pen, the first startDistance
    // in; sizes alternate first, second. The pen ends at the edge's end; the
    // result is the distance still to go on the next edge. A pitch not above
    // 0 makes no hole.
    double AddHolesAlongEdge(double length, double angle, double size1, double pitch,
                             double startDistance, int32_t codes, int32_t keepInside,
                             double size2 = -1);
    // The same along an arc whose centre lies radius behind the pen.
    double AddHolesAlongArc(double radius, double startAngle, double endAngle,
                            int32_t clockwise, double size, double pitch, double startDistance,
                            int32_t codes, int32_t keepInside);
    // One hole of a size or hole-size code at the pen.
    void AddSizedHole(double size, int32_t codes, int32_t keepInside);
    // The outline where an end meets a round body of the diameter, in the
    // body's development from the origin: along the body x, round the girth
    // the arc between the points' angles from +Z. V-notches at its second
    // and half-way points with markNotches. A hole island the caller owns.
    Island* DevelopHoleOfEnd(const DuctEnd& end, double bodyDiameter, int32_t close,
                             int32_t markNotches);

    // ---- collar records (PatternCollars.cpp) ---------------------------------------
    struct CollarSize
    {
        double a = 0;
        double b = 0;
        double length = 0;
        int32_t rectangular = 0;
    };
    int32_t GetItemCollarCount() const;
    CollarDef* GetItemCollar(int32_t index) const;
    // The connector entry of item end n (from 1), 0 when it has none.
    int32_t GetEndConnectorIndex(int32_t n) const;
    void AddRoundCollar(double diameter, double length, int32_t end, const char16_t* name,
                        double extra, int32_t shape);
    double AddSplitCollar(double width, double length, int32_t end, const char16_t* name,
                          double extra);
    void AddOffsetOvalCollar(double a, double offset, double halfB, double length, int32_t end,
                             const char16_t* name, double extra);
    void AddCollar(double a, double b, double length, int32_t end, const char16_t* name,
                   double extra, int32_t mark, int32_t rectangular, int32_t allowEmpty,
                   int32_t mark2);
    void AddEndCollars(const EndLayout& layout, const DynPtrArray<CollarSize>& sizes,
                       int32_t base, int32_t flags, int32_t numberBase, int32_t mark2);
    void DeleteCollars();
    static void DeleteCollarSizeList(DynPtrArray<CollarSize>& sizes);

    // ---- damper spindle holes (PatternDamperHoles.cpp) ---------------------------
    // The two spindle holes of a damper on a collar (-1: the last of each).
    void AddDamperSpindleHoles(int32_t damper, int32_t collar, int32_t swap);
    // Damper n (from 1) on an annular sector; the pen stands on its start
    // edge penDistance from the centre and is kept.
    void AddDamperHolesOnArc(int32_t n, double startAngle, double endAngle, double penDistance,
                             double coneAngle, int32_t outward, double axialOffset);
    // The two holes half an edge apart, set off the edge; the pen is kept.
    void AddDamperHolesAlongEdge(int32_t n, double edgeAngle, double edgeLength, int32_t side,
                                 double offset);
    // The first spindle hole of damper (from 0) into Part partNumber when the
    // spindle's angle lies in one of the two ranges.
    void AddDamperHoleToPart(int32_t damper, int32_t partNumber, double x, double y,
                             double from1, double to1, double from2, double to2,
                             double rotation);

    // ---- splitters and airturns (PatternSplitters.cpp) ---------------------------
    SplitterDef* GetItemSplitter(int32_t index) const;
    AirturnDef* GetItemAirturn(int32_t index) const;
    // Replaces out by the vanes of the item's splitter record; their number.
    int32_t BuildSplitters(DynPtrArray<Splitter>& out, const SplitterArgs& args);
    // Rebuilds the slot's airturn for the item's airturn record.
    void BuildAirturn(Airturn*& slot, double a, double b, double c, double e, int32_t record);

    // ---- splitter piece edges and tabs (PatternTabs.cpp) ----------------------------
    // The distance the next connector edges lie from their duct end; returns
    // the previous value.
    double SetEdgeOffset(double value);
    double GetEdgeOffset() const { return edgeOffset; }
    // A C-notch of notch entry code in a new C-notch Section; orientation 1
    // before an edge, 0 after it. 1 when one was added.
    int32_t AddCornerNotch(int32_t code, int32_t orientation);
    // The entry's tab outline along the Section of the Island: its tab count
    // of its tab length spread between the end margins, sides at its angle.
    bool CutTabProfile(Island* island, Section* section, const SplitterInfo* entry);
    // Tabs of length and width every pitch along the Section, the first
    // startOffset in. False when the Section is not the Island's.
    bool CutTabsAlongSection(Island* island, Section* section, double pitch, double length,
                             double width, double startOffset);

    // ---- extra parts from item records (PatternExtraParts.cpp) -------------------
    // Setup switches of the collar developments.
    struct ExtraPartSwitches
    {
        int32_t rectangularCollars = 1;
        int32_t roundCollars = 1;
        int32_t ovalCollars = 1;
        int32_t rectangularCollarNotches = 0;
        int32_t ovalCollarNotches = 0;
        int32_t referencePoints = 0;          // at the ends of the collar's edges
        double collarDirection = 1000000.0;   // 1000000: the take-off options decide
        int32_t endPieces = 0;                // end pieces on every end
        int32_t sharpEndFolds = 0;            // fold styles of end-piece profiles
        int32_t roundedEndFolds = 0;
    };
    static ExtraPartSwitches extraPartSwitches;
    int32_t GetItemDamperCount() const;
    DamperDef* GetItemDamper(int32_t index) const;
    // A strip of the collar's perimeter by its length, appended to the parts.
    void DevelopCollar(int32_t n);
    // 1 when a Part was developed.
    int32_t DevelopRoundedCollar(int32_t n);
    // A blade per damper whose entry develops one, shaped by its end.
    void DevelopDamperBlades();
    // A rectangular Part per piece of the silencer's infill list.
    void DevelopSilencerInfills();
    void DevelopHalfCollarStrips(double diameter1, double diameter2, double width,
                                 int32_t connector, double shortValue, double closingValue);

    // ---- connector and seam edges (PatternEdges.cpp) ----------------------------
    // Loads the settings the following connector or seam Sections carry.
    void UseConnector(int32_t n, int32_t side, int32_t allowanceOn, int32_t flag);
    void UseSeam(int32_t n, int32_t side, int32_t allowanceOn, int32_t fourth);
    void StartConnectorSection(int32_t defaultKerf = 1, int32_t cutType = 0);
    void StartConnectorSectionNoAllowance(int32_t defaultKerf = 1, int32_t cutType = 0);
    void StartConnectorCornerSection(int32_t defaultKerf = 1, int32_t cutType = 0);
    void StartTaggedConnectorSection(int32_t defaultKerf = 1, int32_t cutType = 0);
    // entry < 0 takes the current seam.
    void StartSeamSection(int32_t defaultKerf = 1, int32_t cutType = 0, int32_t entry = -1);
    // Keeps the open Section when it is of the wanted kind (a seam Section
    // takes a copy of element), else opens one; the result is want.
    int32_t SwitchSeamSection(int32_t want, Def* element);
    void StartTaggedSeamSection(int32_t defaultKerf = 1, int32_t cutType = 0);
    void RestartSeamSection();
    void RestartSkinSeamSection();
    void DrawConnectorEdge(const ConnectorEdgeArgs& args);
    void DrawConnectorEdgeSimple(double length, double angle, int32_t n, int32_t startCorner,
                                 int32_t endCorner, int32_t connectorFlag, int32_t allowanceOn,
                                 int32_t startCNotch, int32_t endCNotch);
    // From p to q; the other fields of args apply.
    void DrawConnectorEdgeBetween(const Point2D& p, const Point2D& q, ConnectorEdgeArgs args);
    void AddConnectorCNotch(int32_t start, int32_t cornerCode, int32_t cornerFlag, double value,
                            int32_t integer);
    void AddBuiltInCNotch(int32_t number);
    void DrawSeamEdge(double length, double angle, int32_t n, int32_t side, int32_t fourth = 0,
                      int32_t mark = 0, int32_t notchBefore = 0, int32_t notchAfter = 0,
                      int32_t referenceAfter = 0, int32_t referenceBefore = 0);
    void DrawSeamEdgeBy(double dx, double dy, int32_t n, int32_t side, int32_t fourth = 0,
                        int32_t mark = 0);
    void DrawSeamEdgeBetween(const Point2D& p, const Point2D& q, int32_t n, int32_t side,
                             int32_t fourth = 0, int32_t mark = 0);
    // The seam part set back from its ends by ramps of the seam's allowance.
    void DrawChamferedSeamEdge(double length, double angle, int32_t n, int32_t side,
                               double startTail, double endTail);

    // ---- 3D build driver (PatternBuild3D.cpp) ---------------------------------
    // Finds a shared model or builds one, a pass per skin: 2 when a shared
    // model was taken, 1 when one was built. The cache switches and the
    // pattern's pass flags are put back on every return.
    int32_t MakeModel3D();
    int32_t MakeModel3D(const MakeModelArgs& args);
    // Whether Add3DDimensions annotates in the pass under way.
    bool WantsDimAnnotations();

    // ---- dimension check and skin passes (PatternDimCheck.cpp) ----------------
    // Resolves the dims, runs CheckDims once per skin and reports the outcome
    // (a box unless showMessage is clear or the code is -4); true when the
    // pattern passed. Mode 0 re-applies the item's specification first.
    bool CheckDimsAndReport(int32_t mode, bool showMessage, Window* parent);
    // The message of a CheckDims code; sets *valid to whether it passes.
    VokText GetCheckMessage(int32_t code, bool* valid);
    // 1 when the dims were replaced by working copies (pair it with
    // RestoreDims), 0 when nothing was done.
    int32_t BeginSkinPass(bool secondSkin, bool adjust);
    // The dims move to altDims and clones take their place; nothing while
    // dims are already set aside.
    void CopyDimsForSkinPass();
    // Deletes the clones and puts the dims of altDims back.
    void RestoreDims();
    // Skin tests of the passes.
    bool IsDoubleWall();
    bool HasSecondSkin();
    // Signed: negative when the skin lies inside the sheet the dims describe.
    double GetSkinThickness();
    // Whether the dims describe the second skin.
    bool DimsOnSecondSkin();
    // Setup switches of the skin passes and the 3D build.
    struct SkinSwitches
    {
        int32_t doubleWallDisplay = 0;
        int32_t insulationAsDoubleWall = 0;
        int32_t outsideSkinAllowances = 0;
        int32_t kdThicknessModel = 0;
        int32_t letterLockedDims = 0;
    };
    static SkinSwitches skinSwitches;

    // ---- skins and double wall (PatternSkins.cpp) ---------------------------------
    bool HasInsulation() const;
    bool HasInsideInsulation() const;
    bool HasOutsideInsulation() const;
    void ClearInsulationStatus();
    // The item's material at its gauge; 0 when either is missing.
    double GetMaterialThickness() const;
    // Adds two skin thicknesses to a used dim below 1000000 (inward: takes
    // them off); the IfSet form leaves a dim of 0 alone.
    void AdjustDimByDoubleThickness(int32_t i, bool inward);
    void AdjustDimByDoubleThicknessIfSet(int32_t i, bool inward);

    // ---- geometry and index rules (PatternGeometry.cpp) -------------------------
    // A developed circle of n segments holds n + 8 points: each quarter point
    // (0, 90, 180, 270) takes two places.
    static int32_t AngleToPointIndex(double angle, int32_t n, int32_t closeAt360);
    static double PointIndexToAngle(int32_t index, int32_t n, int32_t closeAt360);
    static bool QuarterCode(double* angle, int32_t toCode, int32_t n);
    static void QuarterCodeToAngle(double* value, int32_t flag, int32_t* wasZeroCode);
    static int32_t ConvertQuarterIndex(int32_t index, int32_t n, int32_t allFour);
    static int32_t NextSide(int32_t side);
    static int32_t PreviousSide(int32_t side);
    static int32_t OppositeSide(int32_t side);
    static int32_t SideTextId(int32_t side);
    // Offset a of a connection c wide on a side b wide, in conventions 0-3.
    static double OffsetToAlternate(double a, double b, double c, int32_t type);
    static double OffsetFromAlternate(double a, double b, double c, int32_t type);
    static bool IsGiven(double value) { return value != 1000000.0; }
    static bool IsAtMost180(double angle) { return !(angle > 180); }
    static double GetMinus90() { return -90.0; }
    static int32_t Toggle01(int32_t v) { return v ^ 1; }
    static bool CommonNonZeroValue(double a, double b, double c, double d, double* common);
    static double TangentAngle(double radius, double dy, double dx, double extra);
    static bool SolveOffsetAngle(double radius, double offset, double length, double* tangent,
                                 double* angle);
    bool FindOffsetTangent(double radius, double offset, double length, double* tangent,
                           double* angle, double radius2, double* result);
    static void ReducerTapAngles(double a, double b, double c, double angleOffset, double* angle,
                                 double* angle2, double* x, double* y);
    static void ReducerBranchAngles(double a, double b, double c, double d, double angleOffset,
                                    double* angle, double* angle2, double* x, double* y);
    double BoardFoldAllowance(double angle, double b);
    static bool CrossPoint(double a, double b, double c, double d, double e, double f,
                           Point2D* out);
    // A rise of 0 has no arc: every output 0.
    static double CamberArc(double chord, double offset, double rise, int32_t exact,
                            double* radius, double* arcLength, double* angle,
                            double* outerRadius, double* outerLength, double* outerAngle);
    static void ProjectToCamber(double a, double b, double c, double d, double e, double f,
                                double g, Point2D& point);
    static double DropLegGeometry(double a, double b, double c, double p, double d, double e,
                                  int32_t halves, double* q, double* angle, double* rest,
                                  double f);
    static bool DropLegGeometryByCircle(double a, double b, double c, double p, double d,
                                        double e, int32_t halves, double* q, double* angle,
                                        double* length, double f, double g);
    static double DropThroatGeometry(double a, double b, double c, double p, double d, double e,
                                     int32_t halves, double f, double g, double* out, double* q,
                                     double* r, double* angle);
    static void ConeSlantGeometry(double a, double b, double c, double* p, double* out);
    static double DropCheekAngle(double a, double b, double c, double d, double e, double f,
                                 double* length, double* angle);
    static void ClearCapInfo(CapInfo& out);
    static bool InitCapInfo(CapInfo& out, const EndLayout& layout, int32_t n, int32_t count);
    static EndShapeInfo& InitEndShape(EndShapeInfo& out, double width, double depth,
                                      double third, double radius, int32_t given);
    void OffsetOutlinePoints(Point3D by);
    void RotateOutlinePoints(double ax, double ay, double az);

    // ---- 2D construction and interval lists (PatternConstruct2D.cpp) -----------
    static void SortIntervalsByStart(IntervalList& list);
    static void SortIntervalsByEnd(IntervalList& list);
    static void MergeTouchingIntervals(IntervalList& list, double tolerance);
    // 1 when anything changed; expects a list sorted by start.
    static int32_t RemoveIntervalOverlaps(IntervalList& list);
    static void SolveThroatCircles(double w, double q1, double q2, double dy1, double p1,
                                   double p2, double dy2, double* r2, double* angle2,
                                   double* r1, double* angle1);
    // 1 when the arc from the throat to (X2, targetY) meets the end line only
    // there; 0 (the drop-leg values filled in) when it has no valid radius.
    static int32_t FitThroatArc(double w, double wb, double r, double rr, double angle,
                                double lineY, double y0, int32_t halfSide, double* radius,
                                double* sweepAngle, double* targetY, double margin,
                                double extra);
    static double SaddleSideAngle(double bodyRadius, double offset, double run, double offset2,
                                  double angle, int32_t mode);
    // The diagonal of the corner triangle of two seam allowances.
    double SeamCornerTriangle(int32_t seam1, int32_t side1, double* angle1, int32_t seam2,
                              int32_t side2, double* angle2, double cornerAngle,
                              double reduceAngle);
    // The same on the allowances g and h themselves.
    static double CornerTriangle(double g, double* angle1, double h, double* angle2,
                                 double cornerAngle, double reduceAngle);
    // Appends a cursor copy for each line of the island that crosses x (ends
    // included, vertical lines left out); maxCount 0 or less finds all.
    static int32_t FindCrossingLines(Island* island, double x, int32_t maxCount,
                                     DynPtrArray<ElementCursor>& out);
    // Replaces an arc or circle element by chords; the number of lines, 0
    // when the element is left alone (also for a step or sweep not above 0).
    static int32_t ArcToChords(Section* section, int32_t index, double step);
    static void RenumberProfileIndexes(DynArray<int32_t>& list, int32_t segments,
                                       int32_t depthGreater, const DuctEnd* profile);
    // Profile shapes of the end fold and seam points.
    enum EndProfileShape { EndShapeRound = 0, EndShapeSharp = 1, EndShapeFlatOval = 2,
                           EndShapeRounded = 3 };
    struct EndProfileInfo
    {
        int32_t shape = EndShapeRound;
        int32_t segments = 0;
        double width = 0;
        double depth = 0;
        int32_t sidesSpread = 0;   // sharp sides spread evenly
        int32_t sidePointsAdded = 0;
    };
    static void GetEndFoldPoints(const EndProfileInfo& profile, DynArray<int32_t>& out,
                                 int32_t* foldCount, int32_t* foldStyle, bool sharpSwitch,
                                 bool roundedSwitch);
    static int32_t GetEndSeamPoints(const EndProfileInfo& profile, int32_t mode,
                                    DynArray<int32_t>& folds, DynArray<int32_t>& out,
                                    int32_t* flags);

    // ---- connector allowances on bend legs (PatternBendAllowances.cpp) ---------
    // End numbers count from 1; 0 or less has no connector. A bend angle
    // whose 1 - cos is 0 leaves the radius as it is.
    double FitLegsToConnectors(int32_t a, int32_t b, double* la, double* lb, double c, double* r,
                               double minStraight, int32_t keepPositive);
    double FitLegsToConnectorsKeepEqual(int32_t a, int32_t b, double* la, double* lb, double c,
                                        double* r);
    // The same on given allowances ca and cb; scale is the unit scale.
    static double FitLegsToAllowances(double ca, double cb, double* la, double* lb, double c,
                                      double* r, double minStraight, int32_t keepPositive,
                                      double scale);
    static double FitLegsToAllowancesKeepEqual(double ca, double cb, double* la, double* lb,
                                               double c, double* r);
    // The exact throat: legs and radius from where the shortened legs meet.
    void FitLegsByIntersection(int32_t a, int32_t b, double c, int32_t keepLegs, double* la,
                               double* lb, double* r);
    // The same on given allowances; tolerance is the length tolerance / 10.
    static void FitLegsByIntersectionOf(double ca, double cb, double c, int32_t keepLegs,
                                        double* la, double* lb, double* r, double tolerance,
                                        double minimumLength);
    static double ThroatExtension(double a, double b, double e, double c);
    static void ThroatLegLengths(double a, double b, double c, double d, double* legA,
                                 double* legB, double e, double baseA, double baseB);
    double FitReducingThroat(int32_t endA, int32_t endB, double a, double b, double baseA,
                             double baseB, double e, double c, int32_t keepLegs, double* legA,
                             double* legB, double* extension);

    // ---- part operations of the development (PatternDevPartOps.cpp) ------------
    void AddBendAt(double position, double angle, int32_t a, int32_t c);
    // indexes end with -1; an angle x above 180 bends by -(x - 180), else 180 - x.
    void AddBendsFromAngles(DynArray<double>& angles, const int32_t* indexes, int32_t a);
    void SetCurrentIslandStitch(double length, int32_t count, int32_t kind);
    void MoveCurrentPart(Point2D offset);
    void DeletePart(int32_t i);
    // The indexes of the developed Parts that do not fit on a sheet of the
    // item's material and gauge (turned or not); true when any.
    bool FindOversizeParts(DynArray<int32_t>& out);
    // The number of developed Parts whose bounds do not fit in the sheet,
    // their indexes appended to out when given; 0 for an empty sheet.
    int32_t CountPartsOutsideSheet(const Size2D& sheet, DynArray<int32_t>* out);
    void SetCurrentIslandValue(double v);
    // Bends a band a wide and b high onto a camber of chord a and rise c;
    // nothing for a zero width, height or camber.
    void CamberPart(Part* part, double width, double height, double camber, double maxPiece,
                    int32_t constantSpan, int32_t skipIsland);

    // ---- profile split points (PatternSplitPoints.cpp) -------------------------
    static void SeamPointsForCode(int32_t code, int32_t pieces, DynArray<int32_t>& out, int32_t n,
                                  int32_t mirrored, int32_t alternate, int32_t remap,
                                  int32_t variant);
    static void SplitPointsFromSeam(int32_t seam, int32_t pieces, DynArray<int32_t>& out,
                                    int32_t n, DynArray<int32_t>* names);
    static void SplitPointsBesideSeam(int32_t seam, int32_t pieces, int32_t n,
                                      DynArray<int32_t>& out);
    static bool OvalSeamPoints(const DuctEnd& end, int32_t code, int32_t pieces,
                               DynArray<int32_t>& out);
    static void EvenPointIndexes(double start, int32_t count, DynArray<int32_t>& out, int32_t n);
    static void NearestIndexes(DynArray<double>& wanted, DynArray<double>& candidates,
                               DynArray<int32_t>& out);

    // ---- shared 3D routines (PatternShared3D.cpp) -------------------------------
    static double OvalTapFootprint(double width, double height, double direction, double splay,
                                   double* left, double* right);
    // -1 when no splay up to 89 degrees reaches the wanted width.
    static double SolveOvalTapSplay(double width, double* wanted, double height,
                                    double direction);
    static double OvalTapCorrection(double halfWidth, double halfDepth, double angle1,
                                    double angle2);
    static double FacetAngle(const Point3D* points, int32_t i0, int32_t i1, int32_t i2,
                             int32_t i3, int32_t i4, int32_t i5);
    // Moves end along the line from other's centre through its own until
    // its centre lies on the plane y = 0 or z = 0, whichever is nearer.
    static void SlideEndOntoAxisPlane(DuctEnd& end, const DuctEnd& other);
    // Every point of the outline table through the transform.
    void TransformKeyPoints(const AffineTransform3D& transform);
    // 1 when the window's opening (shrunk by 1 at each side) meets the wall
    // stretch [start, end]; along and width then give the opening on it.
    static int32_t GetWallOpening(const Matrix3D& placement1, const Matrix3D& placement2,
                                  Pattern* window, double start, double end,
                                  int32_t sizeSelector, int32_t clampFlag, double* along,
                                  double* height, double* width, double* depth);

    // ---- model sharing (patterns/model/PatternCache.cpp) ------------------------
    // Whether the model may be shared with equal patterns.
    bool IsCacheable();
    // Decided by the item's pattern number, else by the pattern's own.
    bool IsStraight() const;
    // Whether candidate may use the model that member's entry holds.
    static bool SharesModelWith(Pattern* candidate, Pattern* member);
    bool HasEqualParameters(Pattern* other);
    // Calculates the values (the silent dim check) without building.
    void RunCalculation();
    bool IsItemSubAssembly() const;
    // The set-up's segments per full circle.
    static int32_t GetCircleSegments();

    // ---- setup values and insulation entry (PatternSetupValues.cpp) -----------
    // The smallest value not below n that is a multiple of step and of 4 and
    // at least step.
    static int32_t RoundUpSegments(int32_t step, int32_t n);
    int32_t AskedUnlessMultiplied(int32_t asked) const;
    // The unit scale / 250, a tenth of that for items of kind 10.
    double GetLengthTolerance();
    // Keeps the volume; answers it in cubic long units.
    double StoreVolume(double value);
    // c -1 takes a (a and c are the half-axes).
    static double EllipticCylinderVolume(double a, double length, double c);
    static double EllipsoidVolume(double a, double b, double c);
    // The take-off setting "ShowVolume".
    static bool IsVolumeShown();
    // The materials entry of the item's insulation, null when there is none:
    // the item's own unless another lookup is installed here.
    static const MaterialDef* (*insulationMaterialOf)(const Pattern* pattern);
    const MaterialDef* GetInsulationMaterial() const;
    double GetInsulationFactor(int32_t asked) const;
    bool IsInsulationFactorZero() const;
    bool IsInsulationFactorOne() const;
    bool IsInsulationFactorOff() const;
    bool IsInsulationFactorOn() const;
    bool ExceedsInsulationLimit1(double size) const;
    bool ExceedsInsulationLimit2(double size) const;
    int32_t GetInsulationSetting() const;
    // Reads the entry only: a corner value of "none" answers 0.
    double GetInsulationCornerValue(int32_t which, int32_t inside, int32_t kindFlag,
                                    int32_t anyKind) const;
    // Setup values of the size rules; minimum areas are in square long units.
    struct SizeRules
    {
        int32_t segmentCount1 = 24;
        int32_t segmentCount2 = 24;
        int32_t segmentMultiplier = 0;
        int32_t sideValueMarked = 0;
        int32_t sideValue = 0;
        double throatMinAngle = 0;          // throats without radius
        double throatMinAngleRadius = 0;
        double throatMaxLength = 0;
        double throatMaxLengthRadius = 0;
        int32_t throatSeamEntry = -1;
        int32_t throatSeamEntryRadius = -1;
        int32_t throatReferenceSwitch = 0;
        double minimumArea = 0;             // general
        double minimumArea4050 = 0;         // codes 40, 41, 50, 51
        double minimumArea1011 = 0;         // codes 10, 11 below the size limit
        double minimumArea1011Limit = 0;
        int32_t areaSwitch = 0;
        double reportMinimum1 = 0;
        double reportMinimum2 = 0;
        int32_t alternateDimNames = 0;
        int32_t tidySetting1 = 0;
        int32_t tidySetting2 = 0;
        int32_t doubleWallValues = 0;       // take-off double-wall values in use
        double doubleWallRect = 0;
        double doubleWallRound = 0;
        double doubleWallOval = 0;
        int32_t doubleWallNegate = 0;
        int32_t endSizeThicknessRule = 0;   // 0 none, 1 less, 2 more the material thickness
    };
    static SizeRules sizeRules;
    int32_t GetSegmentCount(double diameter, int32_t byDiameter) const;
    int32_t ApplySegmentMultiplier(int32_t n) const;
    int32_t GetDevelopSegmentCount(double diameter) const;
    int32_t GetSideSetupValue() const;
    // -1 unless the throat is sharper than the rule's angle and shorter than
    // its length; else the rule's seam entry.
    static int32_t GetThroatSeamEntry(double radius, double startAngle, double endAngle,
                                      double leadA, double leadB, int32_t byChord);
    static bool IsThroatSeamUsed(double leadA, double radius, double leadB, double startAngle,
                                 double endAngle, int32_t byChord);
    double ApplyMinimumAreaByCode(double area, int32_t code);
    static double AtLeastReportMinimum(double area);
    static double AtLeastReportMinimum2(double area);
    static bool UsesAlternateDimNames();
    double GetInsulationThicknessRaw() const;
    // The switch is held by the pattern for the development it is set for;
    // the shared materials entry is never written.
    void SetInsulationFactorSwitch(int32_t value, int32_t* old);
    int32_t insulationFactorSwitch = -1;   // -1: the entry's own

    // ---- skin offsets of the fittings (PatternSkinOffsets.cpp) ------------------
    double GetInsulationThickness(int32_t scaled, int32_t arg);
    int32_t IsOuterSkinSide();
    // Edge types: 0 straight run, 1 corner, 2 arc, 3 mitred corner. h
    // 1000000 takes the skin thickness.
    void ProjectPositionToLiner(double* position, int32_t type, double x, double a, double b,
                                double c, double d, double e, double h, double angle,
                                int32_t useCorner);
    void ProjectPositionToLagging(double* position, int32_t type, double x, double a, double b,
                                  double c, double d, double e, double p, double angle,
                                  int32_t useCorner, double g, double h);
    double GetSkinCornerAllowance(int32_t which);
    int32_t GetDoubleWallValue(int32_t category);
    int32_t GetSignedDoubleWallValue(int32_t category);
    double GetUnitScaleX4();
    int32_t GetSegmentsForSize(double a, double b) const;

    // ---- throat wrapper and hole plates (PatternThroat.cpp) ----------------------
    // The three panel widths summed; 0 (nothing drawn) when the passer does
    // not hold 2 ends, 1 edge code, 1 notch and no seam sides or joint style.
    double DevelopThroatWrapper(double radius, double angle, int32_t chordForm, double leadIn,
                                double leadOut, double depth, DevelopPasser* passer,
                                double extra, int32_t seamEntry, Point2D* startMiddle,
                                Point2D* endMiddle, int32_t split);
    // A plate with margins round the hole, else a ring offset outside it.
    // The hole stays the caller's; the part takes copies.
    void DevelopHolePlate(Island* hole, double marginA, double marginB, double corner,
                          int32_t plate, const VokText* name, int32_t feature);
    // The hole row of the end stiffener on side s of item end n (from 1):
    // false when there is none. Set by the item records.
    static bool (*endStiffenerHoles)(const Pattern* pattern, int32_t end, int32_t side,
                                     int32_t* count, double* diameter, double* inset);
    // The hole row along an end edge about to be drawn from the pen; the
    // pen, Island and Section are as before afterwards.
    void AddConnectorEdgeHoles(int32_t end, int32_t side, double length, double angle);
    // A bend of the current or last Part: a radius bend when radius is not 0.
    void AddBend(double radius, double angle, int32_t value);

    // ---- end sizes (PatternEndSizes.cpp) -------------------------------------------
    // Group end i's real sizes and shape into out, and declares the end on
    // the item. Flags: 0x1 / 0x2 an offset holding its choice reads 0, 0x4
    // the depth dim is declared first, 0x8 the extension follows the skin.
    void ResolveEndSizes(const EndLayout& rec, ResolvedEnd& out, int32_t i, int32_t flags);
    // Dim i's size for end n (from 1); a dim holding the connector choice
    // reads the size table of the end's connector (0 without one).
    double GetEndSize(int32_t i, int32_t n, int32_t choice, int32_t otherSkin);
    // kind: 0 as given, 1 less and 2 more the material thickness. A
    // connector with a fixed size answers that size.
    Size2D AdjustEndSizesForConnector(double width, double depth, int32_t type, int32_t kind,
                                      int32_t n, int32_t otherSkin);
    // kindSource below 0 is the kind negated, else the option holding it.
    double AdjustSizeForConnector(double size, int32_t type, int32_t kindSource, int32_t n,
                                  int32_t otherSkin);
    void AdjustEndPairForConnector(double& width, double& depth, int32_t type,
                                   int32_t kindOption, int32_t n, int32_t otherSkin);
    // Adds the double-wall allowance to dim i; the allowance.
    double AddConnectorAllowance(int32_t i, int32_t category);
    double GetEndArea(int32_t n);
    Size2D& AdjustRoundEndSize(Size2D& out, double size, int32_t kind);
    void AdjustEndPairByOption(double& size1, double& size2, int32_t value, int32_t kind,
                               int32_t option);

    // ---- a connector piece drawn into a model (PatternEndPiece3D.cpp) --------
    // Places a straight piece of the size at position (skin and end marker),
    // its faces tagged as an end piece of tagValue of pattern (0 without
    // one); at receives the centre of its outer end.
    static void AddEndPiece3D(Pattern3D* model, Point3D& at, double length,
                              const Point3D& position, double width, double depth,
                              double cornerRadius, int32_t facets, int32_t endNumber,
                              double angleX, double angleY, double angleZ, double rollAngle,
                              Pattern3D* trimModel, double trimDistance, int32_t tagValue,
                              Pattern* pattern);
    // The dims numbered in dims (-1: none) of a connector piece: its width
    // and depth across the outer profile's centre along the transform's X
    // and Z, its length from there back along -Y.
    void AddEndPieceDimensions(Pattern3D* model, const DuctEnd* root, const DuctEnd* outer,
                               const AffineTransform3D& transform, double length,
                               const int32_t* dims, int32_t flags);
    // Writes the point, a copy of the transform and the value into the record.
    static void FillEndPlacement(EndReference& record, const Point3D& point,
                                 const AffineTransform3D& transform, double value);

    // ---- end profiles, end points and volumes between ends (PatternEndPieces.cpp)
    // Moves the ends numbered 2i and 2i + 1 (first list first) into pairs.
    // A pair found incomplete is deleted; keepEmpty then appends two nulls.
    static void PairDuctEnds(DynPtrArray<DuctEnd>& first, DynPtrArray<DuctEnd>& second,
                             int32_t count, DynPtrArray<DuctEnd>& pairs, int32_t keepEmpty);
    // l2 joins l1 and l4 joins l3 first.
    static void JoinAndPairDuctEnds(DynPtrArray<DuctEnd>& l1, DynPtrArray<DuctEnd>& l2,
                                    DynPtrArray<DuctEnd>& l3, DynPtrArray<DuctEnd>& l4,
                                    int32_t count, DynPtrArray<DuctEnd>& pairs,
                                    int32_t keepEmpty);
    // Deletes the entries only when the list owns them; always empties it.
    static void DeleteDuctEndArray(DynPtrArray<DuctEnd>& list);
    // Deletes the item's collars from index keep on (all for 0).
    void TrimItemCollars(int32_t keep);
    void SetRunEndDimPairs(const EndLayout& rec, int32_t count);
    // 2 (round) for equal sizes, else 3; end n takes it when the item agrees.
    int32_t SetEndShapeBySizes(int32_t n, int32_t widthDim, int32_t depthDim, double size1,
                               double size2, int32_t sameDim);
    // n indexes of end points from a start angle (below 1000) or a seam
    // code; 1 when n were produced.
    int32_t SelectEndPoints(const DuctEnd& end, double start, int32_t n, int32_t alternate,
                            DynArray<int32_t>& out, int32_t codeFlag, int32_t sort,
                            int32_t variant, int32_t ovalFlag);
    // The angle list is rebuilt with n even angles from start.
    static void SelectEvenEndPoints(DynArray<double>* angles, double start, int32_t n,
                                    int32_t nsc, int32_t mirror, DynArray<int32_t>* out);
    static void AnglesToEndPointIndexes(DynArray<double>& angles, int32_t nsc,
                                        DynArray<int32_t>& out, int32_t mirrorAndSort);
    static DynArray<int32_t>& SortIndexList(DynArray<int32_t>& list);
    // Angle of each segment of the end (point k to k + 1); NoSegmentAngle for
    // a segment of no length.
    static constexpr double NoSegmentAngle = 2147483647.0;
    static void GetEndSegmentAngles(const DuctEnd& end, DynArray<double>& out);
    static int32_t MatchEndSegmentAngles(const DuctEnd& end, DynArray<double>& angles,
                                         DynArray<int32_t>& out);
    int32_t HasUnlockedDisplayDim();
    void DeleteLastPart();
    // The cell between points i and i + 1 of both ends; null for a cell of no
    // width. The first cell may swap the ends (state then 1, else -1).
    static StripCell* MakeEndStripCell(void* owner, DuctEnd*& first, DuctEnd*& second,
                                       int32_t i, int32_t& state);
    // 0 unless both ends have as many points.
    static double VolumeBetweenEnds(void* owner, DuctEnd* first, DuctEnd* second,
                                    int32_t copies);

    // ---- end pieces (PatternEndPieceDev.cpp) ----------------------------------------
    // One end's piece: sizes, its length along y, and the collar switches
    // (rectangular, round, flat oval) it follows.
    struct EndPieceRecord
    {
        double width = 0;
        double depth = 0;
        double length = 0;
        double corner = 0;
        int32_t rectangular = 0;
        int32_t round = 0;
        int32_t oval = 0;
    };
    // What the piece between two profiles is developed with.
    struct EndPieceRequest
    {
        int32_t endNumber = 0;
        int32_t seamNumber = 0;
        const DynArray<int32_t>* seams = nullptr;
        const DynArray<int32_t>* folds = nullptr;   // null: no folds
        int32_t foldStyle = 0;
        int32_t foldCount = 0;
        const char16_t* name = nullptr;
        int32_t flags = 0;
        int32_t collarMark = -1;
        double extra = 0;
    };
    // When set, develops the piece in place of the end developer (a test
    // seam); null develops with EndDeveloper2.
    static void (*endPieceDeveloper)(Pattern& pattern, DuctEnd& end, DuctEnd& body,
                                     const EndPieceRequest& request);
    // Flags: 0x2 swaps end and body, 0x8 names the piece by text 5691.
    // Tags the last developed Part with end number end (role code 0x104000).
    void TagLastPartWithEnd(int32_t end);
    void DevelopEndPiece(const EndLayout& rec, DuctEnd& end, DuctEnd& body, int32_t i,
                         int32_t flags, int32_t seamArg, int32_t numberBase, int32_t collarBase);
    void DevelopEndPairs(const EndLayout& rec, DynPtrArray<DuctEnd>& pairs, int32_t flags,
                         int32_t value, int32_t numberBase, const DynArray<int32_t>* pairFlags,
                         int32_t collarBase);
    // Flags: 0x1 develop, 0x20 by the collar switches only, 0x10 with
    // temporary collars, 0x4 given pairs swapped. Given pairs (two profiles
    // per record, copied) stand in for their records.
    void DevelopEndPieceArray(const EndLayout& rec, const DynPtrArray<EndPieceRecord>& records,
                              int32_t flags, int32_t numberBase, DynPtrArray<DuctEnd>* pairs);

    // ---- end labels and reducer dimensions in 3D (PatternEndLabels3D.cpp) --------
    // Dims i (width), j (depth) and k (length, between the end centres with
    // flag 0x80) of a reducer at the second end, offsets through t.
    void AddReducerDimensions3D(Pattern3D* model, const DuctEnd& first, const DuctEnd& second,
                                const Matrix3D& t, double length, int32_t i, int32_t j,
                                int32_t k, int32_t flags);
    // "#n" at the point; number -1 is a + b + 1.
    void AddNumberLabel3D(Pattern3D* model, const Point3D& point, int32_t a, int32_t b,
                          int32_t c, int32_t number);
    // Only for a hole of some size.
    void AddHoleNumberLabel3D(Pattern3D* model, const Point3D& point, int32_t a, int32_t b,
                              int32_t c, int32_t number, const HoleOnFlat* hole);

    // ---- tidying developed parts (PatternTidyParts.cpp) --------------------------
    void TidyPartIslands(Part* part);
    // Nothing for an index that names no developed part.
    void TidyPart(int32_t i);
    void TidyLastPart();
    void TidyAllParts();

    // ---- seam edges and part list utilities (PatternSeamEdges.cpp) ---------------
    int32_t ToggleSeamSection(int32_t seam);
    void DrawItemSeamEdge(double length, double angle, int32_t n, int32_t side, int32_t setting);
    // seamEntry -1 takes the throat seam rule.
    void DrawThroatSeamEdge(double leadIn, double radius, double leadOut, double startAngle,
                            double endAngle, int32_t chord, Def* reference, int32_t seamEntry,
                            int32_t restart);
    // Each segment of the chain as a line, x mirrored unless unmirrored.
    void DrawEllipsePoints(const Ellipse3D& ellipse, int32_t backwards, int32_t unmirrored);
    void AddEndCollar(double a, double b, double length, int32_t end, const char16_t* name,
                      double extra);
    int32_t IsDimensionSidePass();
    void DeleteParts();
    void MoveCurrentPartBy(double dx, double dy);
    // Both lists as long; group -1 matches any. Nothing when a caption is
    // not found. Options left out are deleted.
    void ReorderOptions(DynArray<int32_t>& captions, DynArray<int32_t>& groups,
                        int32_t renumber);

    // ---- pattern comparison (PatternCompare.cpp) ---------------------------------
    bool Equals(Pattern* other);
    bool Differs(Pattern* other) { return !Equals(other); }
    bool DimEquals(Pattern* other, int32_t i);
    bool OptionEquals(Pattern* other, int32_t i);
    bool IsSameForModel(Pattern* other);
    bool IsFlexible(int32_t check);
    void BuildKDThicknessModel(Pattern3D* model);
    int32_t GetEndWidthDimId(int32_t end);
    int32_t GetEndDepthDimId(int32_t end);

    // ---- dims, options and value lists ---------------------------------------
    // An index that names no dim does nothing in the setters; queries answer
    // false or 0. Value references of missing dims are a scratch cell that
    // is reset at every call.
    static double GetMaxDimValue() { return 2147483647.0; }
    // Takes ownership; gives the next id and inserts at the dim's position.
    void AddDim(PatternDim* dim, int32_t group);
    // Removes the trailing dims made by a repeated-group builder.
    void RemoveGeneratedDims();
    void SetDimGroups(int32_t first, int32_t last, int32_t group);
    void SetDimFixedValue(int32_t i, double v);
    void SetDimInputValue(int32_t i, double v);
    void SetDimValueAndStatus(int32_t i, double v, int32_t status);
    // Nothing on a locked dim.
    void SetDimDisplayValue(int32_t i, double v);
    void SetDimDisplay(int32_t i);
    void SetDimInput(int32_t i);
    void SetDimNotUsed(int32_t i, bool zero);
    void SetDimFixed(int32_t i, bool keepNotUsed);
    void MakeDimInput(int32_t i, bool keepNotUsed);
    void SetDimInputOrFixed(int32_t i, bool input);
    // Fixed or Input by the setup's fixed-sizes switch; only used, unlocked dims.
    void ApplyFixedSizeSetting(int32_t i);
    void SetDimsNotUsed(int32_t first, int32_t last);
    void SetDimsFixed(int32_t first, int32_t last, bool keepNotUsed);
    void MakeDimsInput(int32_t first, int32_t last, bool keepNotUsed);
    void SetDimsInputOrFixed(int32_t first, int32_t last, bool input);
    void MakeAllDimsInput();
    bool IsDimUsed(int32_t i, bool second = false) const;
    bool IsDimFixed(int32_t i) const;
    bool IsDimLocked(int32_t i) const;
    bool IsDimInput(int32_t i) const;
    bool IsDimNumeric(int32_t i) const;
    bool IsDimInRange(int32_t i, double minimum, double maximum) const;
    bool IsDimAnnotated(int32_t i, bool always);
    // The effective value: the resolved value of a table or formula dim.
    double& GetDimValue(int32_t i);
    // The same on the dims before a skin pass when second is set.
    double& GetDimValueOf(int32_t i, bool second);
    double GetDimNumber(int32_t i) const;
    double GetDimValueOrZero(int32_t i) const;
    // -1 when the value is no choice code.
    int32_t GetDimChoice(int32_t i, bool second = false);
    void SetDimResolvedValue(int32_t i, double x);
    // 0 not an input dim, 2 locked (nothing stored), 1 stored.
    int32_t SetInputDimValue(int32_t i, double v);
    void SetDimChoices(int32_t i, const int32_t* list, bool select);
    void SetDimSingleChoice(int32_t i, bool select);
    void SetDimSingleChoice7626(int32_t i, bool select);
    void SetDimSingleChoice837(int32_t i, bool select);
    void SetDimSingleChoice1190(int32_t i, bool select);
    void SetDimSingleChoice142(int32_t i, bool select);
    void ClearDimChoices(int32_t i);
    void SetDimCaption(int32_t i, int32_t textId);
    void SetDimName(int32_t i, const char16_t* text);
    // list ends with ListEnd; numberRest places the unlisted dims after it.
    void SetDimOrder(const int32_t* list, bool numberRest);
    void SetDimPositions(const int32_t* list);
    void SetDimPositionsFromList(DynArray<int32_t>& positions);
    void SwapDimPositions(int32_t a, int32_t b);
    void ResetDimOrder();
    // Letters the shown dims in display order; the number lettered.
    int32_t AssignDimLetters(bool includeLocked);
    // Null when n names no lettered dim.
    PatternDim* GetLetteredDim(int32_t n);
    // Offset of a smaller profile inside a larger one along one side.
    double GetSideOffset(int32_t i, int32_t option, double large, double small);
    int32_t FindDimByName(const char16_t* name) const;
    // Nothing (and -1) for an index that names no dim; else the letter count.
    int32_t RemoveDim(int32_t i, bool renumber);
    void DeleteSavedDims();

    // Takes ownership; gives the next number and inserts at its position.
    void AddOption(PatternOption* option, int32_t group);
    void AddJunctionOptions(int32_t first, int32_t second, int32_t angle, int32_t secondAngle,
                            bool autoChoice);
    void ResetOptionOrder();
    void MoveOptionByCaption(int32_t captionId, int32_t index);
    void FixOption(int32_t i, bool zero);
    void FixOptions(int32_t first, int32_t last);
    void SetOptionFixedValue(int32_t i, double v);
    void SetOptionKindValue(int32_t i, int32_t kind, double v);
    // v NotGiven keeps the value.
    void SetOptionKind(int32_t i, int32_t kind, double v);
    // Kind 3 keeps the option's kind.
    void HideOption(int32_t i, int32_t kind);
    void HideOptions(int32_t first, int32_t last);
    void ShowOption(int32_t i, int32_t kind);
    void ShowOptions(int32_t first, int32_t last);
    void ShowOrHideOptions(int32_t first, int32_t last, bool show);
    void ShowAllOptions();
    void ShowOrHideOption(int32_t i, bool show, bool zero, int32_t kind);
    void SetOptionValueHidden(int32_t i, double value);
    bool IsOptionUsed(int32_t i) const;
    bool IsOptionHidden(int32_t i) const;
    // The value of an option in use or hidden, else the scratch cell.
    double& GetOptionValue(int32_t i);
    int32_t GetOptionChoice(int32_t i);
    void SetOptionCaption(int32_t i, int32_t textId);
    void SetOptionChoices(int32_t i, const int32_t* list, bool clamp);
    void SetOptionSingleChoice(int32_t i, bool select);
    void SetOptionAutoChoice(int32_t i);
    void ConvertSelectOptionToChoices(int32_t i, const int32_t* list, bool select, double offset);
    int32_t ListOptions(bool includeLocked, bool includeHidden);
    // Null when n names no listed option.
    PatternOption* GetListedOption(int32_t n);
    int32_t FindOptionByName(const char16_t* name) const;
    // Nothing for an index that names no option.
    void RemoveOption(int32_t i, bool renumber);

    // Places 1-20 of a value list are dims, 21-25 and 26-35 options; an
    // entry of 1000000 leaves the target unchanged.
    static constexpr int32_t ValueListSize = 35;
    static constexpr double ValueListAbsent = 1000000.0;
    void SetDimFromList(int32_t place, int32_t i, const double* list);
    void SetOptionFromListGroup1(int32_t place, int32_t i, const double* list);
    void SetOptionFromList(int32_t place, int32_t i, const double* list);

    // Table and formula dims: computes and stores the resolved value.
    double ResolveDimValue(int32_t i);
    // Until they settle; Calculate(0) once when any changed.
    void ResolveDimValues();
    // The first formula failure since the last call: the dim index (-1 when
    // none) and its message; clears it.
    int32_t TakeFormulaError(VokText* message);
    int32_t formulaErrorDim = -1;
    int32_t formulaErrorCode = 0;

private:
    void RepairStoredIds();
    void RepairStoredFormulas();
    bool IncludesSkinOfStatus(int32_t asked, int32_t status);
};

// The creator of a plain pattern for reading.
Storable* CreateEmptyPattern();

#endif
