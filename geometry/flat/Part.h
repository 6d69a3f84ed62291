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

class BendingInfo;
class Def;
class DrawAttrib;
class DrawRecord;
class DefDrawContext;
class PointListSet;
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
    void ApplyCutColours(bool remove);
    bool HasElements(int32_t filter);
    int32_t CountOuterIslands(Island** first);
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
    // Cut order: nearest start first, inactive Islands ahead of the rest.
    void OrderIslandsByNearest(const Point2D* start);
    // Cut order: contained contours and crossing lines before their outline.
    void OrderInnerBeforeOuter();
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
    Storable* autoSplit;                // owned, stored as it was read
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
