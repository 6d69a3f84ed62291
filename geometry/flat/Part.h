// Part: one developed flat piece of a fitting, the sheet a machine cuts: its
// contours (Islands), name, quantity, material and gauge, wall and layer
// flags, rotation and development origin, bends, duct-board folds,
// dimensions and the optional split, lathe and pipe-cutting records, with
// cached bounds per filter, centre and area.
#ifndef VOK_GEOMETRY_FLAT_PART_H
#define VOK_GEOMETRY_FLAT_PART_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/flat/BoxCache.h"
#include "geometry/flat/Island.h"
#include "manufacture/machines/DuctBoardWorker.h"
#include "persist/Storable.h"

class AutoSplitInfo;
class BendingInfo;
class Def;
class DrawAttrib;
class DrawRecord;
class DefDrawContext;
class ColourInfo;
class DatabaseConverter;
class DxfWriter;
class ElementCursor;
class StitchCutInfo;
class MachineInfo;
class PointListSet;
class ProgressBar;
struct InsertInfo;

class Part : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 600;

    // Filter bits read by GetBounds beside the element cursor's.
    enum {
        CutProfile = 0x02EF, SkipNotches = 0x00AC, SkipSpecialSections = 0x0243,
        OnlyProcessedIslands = 0x0800, BoundsWithCopies = 0x1000, BoundsWithoutDimensions = 0x2000
    };
    enum { SkinWallMask = 0xFF, SkinInsulation = 0x4000, SkinSecondSkin = 0x8000 };
    // Class ids of the optional records stored with a part.
    enum : uint32_t { AutoSplitClassId = 6100003, LatheCutClassId = 100112701, RotaryPipeClassId = 15070903 };

    Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
    ~Part() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // ---- Islands ------------------------------------------------------------
    int32_t Count() const { return islands.Count(); }
    // Island i, null for a bad index or an empty slot.
    Island* IslandAt(int32_t i) const;
    // Takes ownership; i < 0 appends. Empties the cached state.
    void InsertIsland(Island* island, int32_t i = -1);

    // ---- cached geometry ------------------------------------------------------
    void Invalidate(bool resetCentre, bool resetArea, bool islandCaches);
    Box2D& GetBounds(Box2D& out, int32_t filter);
    double GetArea();

    // ---- transforms -----------------------------------------------------------
    void Move(const Point2D& offset);
    void Rotate(const Point2D& centre, double angle, bool addToRotation);
    bool SetPosition(const Point2D& target, double angle, int32_t mode, int32_t filter);
    void Scale(double sx, double sy, bool scaleLeads);
    // Stretches the outline about the centre of its cut bounds so that they
    // grow by a across and b up (negative values shrink). False, the part
    // unchanged, without bounds or when a size would not stay above 0.
    bool Grow(double a, double b);
    void MoveIslandsTo(const Point2D* target);

    // ---- accessors -------------------------------------------------------------
    int32_t GetMaterial() const { return material; }
    void SetMaterial(int32_t m) { material = m; }
    int32_t GetWallNumber() const { return skinFlags & SkinWallMask; }
    int32_t IsSkinPart() const { return (skinFlags & SkinSecondSkin) ? 1 : 0; }
    int32_t IsInsulationPart() const { return (skinFlags & SkinInsulation) ? 1 : 0; }
    int32_t GetInsulationMark() const { return (skinFlags & SkinInsulation) ? insulationPart : 0; }
    void SetInsulationPart(bool on) { insulationPart = on ? 1 : 0; }
    void SetDevelopmentCode(int32_t code) { developmentCode = code; }

    // ---- records made on demand ------------------------------------------------
    // The angle is brought into (-180, 180] first.
    void AddBend(double length, double angle, int32_t count, int32_t describeAll, double position);
    void AddSecondKindBend(double length, double angle, int32_t count);
    static double BendAngle(double angle);

    // The name, with the wall or layer suffix when asked.
    VokText GetCaption(bool withSuffix) const;

    // Activity, outline output and drawing
    // Draws the Islands from the last to the first; with useQuantity the
    // copies of the Part's quantity one spacing apart.
    void Draw(DrawRecord& record, bool useQuantity);

    // Part queries and operations over the Islands
    void ResetLeads();
    void SetDrawAttrib(const DrawAttrib& attrib);
    // Reverses active Islands whose kerf lies wrong and notes their direction.
    void CheckDirections();
    // Moves the Islands of the list into the Part (at their list index, or
    // appended), empties the list and returns its former count.
    int32_t InsertIslands(DynPtrArray<Island>& list, bool atListIndex);
    // Takes out null, inactive and element-less Islands (not deleted; the
    // others go to the list); returns the list's count.
    int32_t TakeInactiveIslands(DynPtrArray<Island>& list);
    // Deletes empty slots and Islands without elements and puts the first
    // Outer Island (the outline) first, the others keeping their order. The
    // two take-off tidy settings are taken for the rules that read them;
    // none does yet. Returns how many Islands were deleted.
    int32_t TidyIslands(int32_t setting1, int32_t setting2);
    void ApplyCutColours(bool remove);
    bool HasElements(int32_t filter);
    int32_t CountOuterIslands(Island** first);
    // How many of the other Islands lie within the first closed Outer
    // Island; those that do not are appended to outside when it is given.
    // -1 when the Part has no Outer Island.
    int32_t CheckInnerIslands(DynPtrArray<Island>* outside);
    Section* FindSection(int32_t joinKind, int32_t n, Island** island);
    Def* FindElement(int32_t joinKind, int32_t defKind, int32_t n, Section** section,
                     Island** island);
    double GetLength(int32_t filter);
    // Distance to the nearest contour start (or open end with withEnds,
    // which then becomes the start); 2147483647.0 when none.
    double NearestStart(const Point2D& point, int32_t* islandIndex, bool withEnds);
    bool ContainsPoint(const Point2D& point, bool withCopies);
    bool Crosses(Part& other, const Point2D& offset, double gap, bool skipCentral,
                 bool skipInner);
    // False when any Island failed; every Island is mapped all the same.
    bool RemapReferences(DatabaseConverter& converter);
    void DrawAnnotations(DefDrawContext& context, int32_t value);
    // Takes out the reference points whose marker kind has any of the bits;
    // appended to taken, or deleted when it is null.
    void TakeReferencePoints(int32_t bits, DynPtrArray<Def>* taken);
    // The same for one of its islands, leaving the Part's own caches.
    void TakeReferencePoints(Island& island, int32_t bits, DynPtrArray<Def>* taken);
    // Moves the list's elements, in order, in front of the first cut element;
    // false (the list untouched) when no Island has one.
    bool InsertElementsAtStart(DynPtrArray<Def>& list);
    // Replaces the cursor's Section and the following Sections marked for
    // merging by one line from the first start to the last end; done tells
    // whether the walk came round the Island.
    void MergeJoinedSections(Island& island, Section* section, ElementCursor& cursor,
                             bool& done);
    int32_t CountCornerElements();
    // -1 (index -1, cursor detached) when no active Island has a corner.
    double NearestCorner(const Point2D& point, int32_t* islandIndex, ElementCursor& cursor);
    // The cursor (keeping its flags) moves onto the nearest cut element;
    // 2147483647.0 when there is none.
    double NearestElement(const Point2D& point, ElementCursor& cursor);
    double NearestElementBySection(const Point2D& point, int32_t& islandIndex,
                                   int32_t& sectionIndex, int32_t& elementIndex);
    Def* FirstElement(bool skipSpecialSections);
    Def* LastElement(bool skipSpecialSections);
    bool FindElementCursor(const Def* element, ElementCursor& cursor);
    // Copies of the stitches of the active Islands; null when there are none.
    StitchCutInfo* CollectStitches();
    // Searches of a plain element list that run while state is 4; a hit
    // writes its index and sets state to result.
    static bool FindElementByEnd(const DynPtrArray<Def>& list, const Point2D& point,
                                 int32_t& index, int32_t& state, int32_t result);
    static bool FindElementByEndX(const DynPtrArray<Def>& list, const Point2D& point,
                                  int32_t& index, int32_t& state, int32_t result);
    static bool FindElementByEndY(const DynPtrArray<Def>& list, const Point2D& point,
                                  int32_t& index, int32_t& state, int32_t result);

    // Copy and comparison
    // A deep copy the caller owns; flags 0x800 leaves out inactive Islands.
    Part* Clone(int32_t flags) const;
    // A copy whose elements (notches excepted) pass through the insert's
    // placement; the leads are rebuilt on the moved contours.
    Part* TransformedCopy(const InsertInfo& t, bool scaleLeads) const;
    bool Equals(const Part& other) const;
    // Loose compares only the Islands that are cut, and fewer fields.
    bool Equals(const Part& other, bool loose) const;

    // Mirroring, Island order and Part-wide Island operations
    // Mirrors the active Islands about x = p.x; always true.
    bool Mirror(const Point2D& p, bool keepBending);
    void MirrorYAboutCentre();
    // The lathe cut record counted (mode 5) or plain (mode 1); false
    // without a record.
    bool SetLatheCutMode(bool counted);
    // Cut order: nearest start first, inactive Islands ahead of the rest.
    // Plain measures to every Island for each step instead of searching a
    // grid of the starts; both give the same order.
    void OrderIslandsByNearest(const Point2D* start, bool plain = false);
    // Cut order: contained contours and crossing lines before their outline.
    // Plain tests every later Island instead of those whose boxes come near.
    void OrderInnerBeforeOuter(bool plain = false);
    // Appends (not owned) the Outer Islands no other Outer Island encloses.
    bool CollectOutermostIslands(DynPtrArray<Island>& out);
    bool SetStartNear(const Point2D& point);
    int32_t FindIslandWithTool(const char16_t* text, bool exact);
    int32_t CollectOversizeSeamSections(DynPtrArray<Section>& out);
    // A new Part (default fields) of the Islands' offset copies.
    Part* OffsetIslands(double distance, int32_t filter);
    // Appends the Islands' outlines; with 0x1000 in the filter once per copy
    // of the quantity, each one spacing higher.
    bool Output(DefDrawContext& target, PointListSet& polylines, const Box2D* clipBox,
                int32_t filter, bool option);
    bool RemoveLeadOverlaps(double size);
    // Unless asIs, a copy without leads is written.
    void WriteDxf(DxfWriter& writer, bool asIs, int32_t option);
    // The file is replaced only when the whole drawing was written; false
    // (old file left as it was) otherwise.
    bool WriteDxfFile(const char16_t* path, bool asIs, int32_t option);
    void DrawWith(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours,
                  int32_t showAllSections, int32_t drawStitches, int32_t layerFlags);
    // False at once when the flat-part font is not loaded.
    bool DrawTextOutlines(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours);

    // Preparation for cutting
    // Drops inactive Islands (unless kept), orders contained contours before
    // the outlines holding them, cuts notches, runs the notch cutter and the
    // island processor, and removes loops. The OR of the runs' result bits;
    // 0 when nothing was processed (no machine, no Island).
    int32_t PrepareForCutting(bool cutNotches, bool applyNotchCutter, MachineInfo* machine,
                              int32_t runValue, bool bit0OnlyIfAll, int32_t material,
                              int32_t gauge, ProgressBar* progress, bool processIslands,
                              bool keepInactive, bool notchFlag);
    Part* CutNotches(bool notchFlag);
    // A copy with its notches cut; the caller owns it.
    Part* NotchedCopy() const;
    // Turns a developed duct part into its insulation part.
    void ConvertToInsulationPart(double allowance0, double allowance1);
    int32_t CutStitchGaps();
    int32_t RebuildStitchGaps();
    int32_t RemoveLoops();
    // A new Part (the caller owns it) of the Islands' tool passes; null
    // without a machine.
    Part* SplitToolPasses(MachineInfo* machine, DynArray<int32_t>* positions,
                          double markReduction);
    // Grooves wider than their tool become two passes; returns how many.
    int32_t SplitGrooves(MachineInfo* machine);
    // Appends "name," per tool; false when an Island has two tools or a
    // tool comes back after another.
    bool ListTools(VokText& text);

    // Auto-split breaks: the record is made on first use; each returns the
    // new number of breaks.
    AutoSplitInfo* GetAutoSplit();
    int32_t AddSplitSingle(const Point2D& point, double angle);
    int32_t AddSplitTwoPoint(const Point2D& a, const Point2D& b, double overhang);
    int32_t AddSplitRadial(const Point2D& centre, double startAngle, double endAngle);
    int32_t AddSplitStart(const Point2D& point, double angle, int32_t snapToEdge);
    int32_t AddSplitConnector(int32_t connectorEnd);

    // Island building
    // Moves the elements of "DT" Sections (circles excepted) of each Island
    // into a new "NT0" Section in front of its others; how many moved.
    int32_t PrepareDtLayer();

    BoxCache boxCache;
    int32_t material;
    double area;
    int32_t centreValid;
    int32_t areaValid;
    int32_t onSheet;
    Box2D box;
    Point2D centre;
    Point2D origin;
    int32_t noLining;
    int32_t itemNumber;
    int32_t mirrored;
    double rotation;
    VokText name;
    int32_t nameTextId;
    DynPtrArray<Island> islands;        // owning; read files may leave empty slots
    BendingInfo* bendingInfo;           // owned
    AutoSplitInfo* autoSplit;           // owned, may be null
    DuctBoardWorker ductBoard;
    DynPtrArray<Storable> dimensions;   // owning, stored as they were read
    Storable* latheCut;                 // owned, stored as it was read
    Storable* rotaryPipe;               // owned, stored as it was read
    double grainAngle;
    int32_t grainFixed;
    int32_t gauge;
    int32_t partKind;
    int32_t quantity;
    double spacing;
    int32_t partInPartPass;
    int32_t mirrorForProcessing;
    int32_t infillMark;
    int32_t skinFlags;
    int32_t insulationPart;
    int32_t developmentCode;
};

#endif
