// Island: one contour of a flat part (outline, hole, or a cut or marked
// line): its Sections in cutting order, the side the material lies on, its
// layer and colour, its leads, optional pocket and stitch-cut records, and
// the cached boxes and area.
#ifndef VOK_GEOMETRY_FLAT_ISLAND_H
#define VOK_GEOMETRY_FLAT_ISLAND_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/LayerInfo.h"
#include "geometry/flat/BoxCache.h"
#include "geometry/flat/Section.h"
#include "manufacture/leads/LeadsInfo.h"
#include "persist/Storable.h"

class ColourInfo;
class ContourIndex;
class DatabaseConverter;
class DefDrawContext;
class DxfWriter;
class DrawAttrib;
class DrawRecord;
class DuctEnd;
class OutlineRecord;
class PointListSet;
class ElementCrossing;
class ElementCursor;
class MachineInfo;
class ToolInfo;
typedef DynPtrArray<ElementCrossing> CrossingList;
class PocketControl;
class StitchCutInfo;
class StitchPos;

class Island : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 602;

    enum CutSide { Central = 0, Inner = 1, Outer = 2 };
    enum ClosedState { ClosedUnknown = 0, ClosedOpen = 1, ClosedClosed = 2 };

    explicit Island(int32_t cutSide);
    Island(const Island&) = delete;
    Island& operator=(const Island&) = delete;
    ~Island() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // A deep copy of the contour and its settings (the text is not copied).
    static Island* Clone(const Island& source);
    bool Equals(const Island& other, int32_t loose) const;

    // ---- Sections -------------------------------------------------------
    int32_t Count() const { return sections.Count(); }
    // Section i, null for a bad index.
    Section* SectionAt(int32_t i) const;
    // Takes ownership; i < 0 appends. Empties the caches.
    void InsertSection(Section* section, int32_t i = -1);

    // ---- geometry -------------------------------------------------------
    // The box of the elements passing the filter, moved by (dx, dy).
    Box2D& GetBounds(Box2D& out, int32_t filter, double dx = 0, double dy = 0);
    Point2D GetCentre(int32_t filter);
    Point2D GetSize();
    void ClearBoxCache(int32_t forgetArea);
    void Move(const Point2D& offset);
    void Rotate(const Point2D& centre, double angle);
    void CentreOnOrigin(int32_t inX, int32_t inY);
    Point2D& GetStartPoint(Point2D& out, int32_t filter);
    Point2D& GetEndPoint(Point2D& out, int32_t filter);
    double GetLength(int32_t filter);
    bool HasElements(int32_t filter);
    // Signed area of the contour elements; 0 for a Central contour.
    double GetArea();
    // Whether the element of Section s at index e passes the filter; the
    // island-activity bit is left to the caller.
    bool Passes(int32_t s, int32_t e, int32_t filter);

    // ---- layer and colour -------------------------------------------------
    int32_t SetLayerIndex(int32_t value, int32_t query);
    int32_t SetColour(int32_t value, int32_t query);
    bool SetBuiltInLayer(int32_t n);
    // Visible, not display-only and processed.
    bool IsActive();
    bool IsProcessed();
    bool HasNoTool();

    // ---- pocket -----------------------------------------------------------
    bool SetPocket(const PocketControl* source);
    bool GetPocket(PocketControl& target) const;
    bool IsPocket();

    // ---- section-wide settings and walks ----------------------------------
    void SetSectionValue(double value, int32_t force);
    void SetDrawAttrib(const DrawAttrib& a);
    int32_t GetKerfSide();
    void SetKerfSide(int32_t side);
    void RemoveKind(int32_t kind);
    bool HasKind(int32_t kind);
    bool HasBridgeSections() const;
    bool HasChainSection() const;
    bool CollectLeadSections(DynArray<int32_t>& leadIns, DynArray<int32_t>& leadOuts) const;
    static bool SkipsCorners(int32_t filter) { return (filter & 0x200) != 0; }
    static bool SkipsTexts(int32_t filter) { return (filter & 0x400) != 0; }
    static bool SkipsMarks(int32_t filter) { return (filter & 0x100) != 0; }
    int32_t BeforeOutput() { return 0; }
    // Seam and connector entries and the layer through the converter; false
    // when any failed (the rest is mapped all the same).
    bool RemapReferences(DatabaseConverter& converter);
    void DrawAnnotations(DefDrawContext& context, int32_t mode);
    void WriteDxf(DxfWriter& writer, int32_t mode);
    // Reverses every corner Section and counts their elements.
    int32_t CountCornerElements();

    // Direction, area and closure
    bool IsClosed(int32_t recheck);
    // Sets the closed state; whether it was closed before.
    bool SetClosed(int32_t closed);
    void Close();
    bool IsWrongDirection();
    bool IsRightDirection() { return !IsWrongDirection(); }
    bool IsKerfWrong();
    bool IsKerfRight() { return !IsKerfWrong(); }
    int32_t Reverse(int32_t withLeads);
    bool CorrectDirection(int32_t force);
    void UpdateDirectionFlag();
    bool AddGapLines(double minGap, double maxGap, int32_t filter);
    void JoinFirstSectionEnds(double length);
    int32_t RemoveEmptySlots(int32_t deleteEmptySections);
    int32_t RemoveRange(ElementCursor& from, ElementCursor& to, int32_t compact,
                        int32_t deleteEmptySections);

    // Cutting leads
    bool SetLeads(const LeadsInfo& info, int32_t keepLeadTypes, ToolInfo* tool);
    bool ResetLeads();
    bool ReapplyLeads();
    void ApplyToolLeads(ToolInfo* tool);
    int32_t RemoveLeadIns();
    int32_t RemoveLeadOuts();
    double RemoveOverburns();
    int32_t RemoveCorners();
    int32_t LeadFilter(int32_t noIslandTest, double size);
    // Cuts the stretches shared by lead-in and lead-out lines out of both and
    // bridges the contour gaps up to size; true when anything changed.
    bool RemoveLeadOverlaps(double size);

    // Proximity, containment and crossing tests
    double NearestElement(const Point2D& point, ElementCursor& out, int32_t stopAtTolerance,
                          int32_t filter);
    void NearestPoint(Point2D& out, ElementCursor& cursor, const Point2D& point);
    double NearestCorner(const Point2D& point, ElementCursor& out);
    double NearestSectionElement(const Point2D& point, int32_t& sectionIndex,
                                 int32_t& elementIndex);
    bool ContainsPoint(const Point2D& point, const Point2D* offset);
    bool IntersectsElement(Def& element, double clearance, CrossingList* crossings,
                           const wchar_t* tools, const Point2D* offset, int32_t noIslandTest);
    bool IntersectsIsland(Island& other, double clearance, CrossingList* crossings,
                          const wchar_t* tools, const Point2D* otherOffset,
                          const Point2D* thisOffset, int32_t noIslandTest);
    bool SkipOtherTools(ElementCursor& cursor, const wchar_t* tools);
    bool FindSelfIntersections(int32_t filter, CrossingList* crossings);

    // Cut start
    bool SplitSectionAt(ElementCursor& cursor, Point2D point, bool splitBefore);
    bool SetStartAtCursor(ElementCursor& cursor, bool keep);
    bool SetStartAt(int32_t sectionIndex, int32_t elementIndex, bool keep);
    bool SetStartPoint(Point2D point, ElementCursor* cursor, bool keep, MachineInfo* machine,
                       int32_t material, int32_t gauge);

    // Tools and pocket outline
    VokText GetToolName();
    VokText GetCutToolName();
    // The tool name without its part in parentheses.
    VokText GetToolLabel();
    void SetToolName(const char16_t* name);
    bool HasToolNT0() const;
    bool HasToolNT3() const;
    bool HasTool(const char16_t* text, int32_t exact);
    // A Central Island along the pocket's contour; the caller owns it.
    Island* MakePocketOutline();
    bool SectionHasElement(int32_t s, int32_t filter);
    bool HasToolExactly(const char16_t* name) const;

    // Stitch markers and end gaps
    bool HasStitchCut();
    int32_t ApplyStitchGaps();
    bool RemoveStitchPiece(int32_t index);
    void ClearStitchCut();
    int32_t FindStitchPiece(const Point2D& point, double distance) const;
    void InsertReferencePoint(const Point2D& point, ElementCursor& cursor, int32_t markerKind,
                              double size, const char16_t* label);
    int32_t MergeStitchMarkers(DynPtrArray<Def>& markers);
    void PlaceStitchMarkers();
    int32_t KeepStitchLeads(StitchPos* position, Section* leadOut, Section* leadIn);
    bool SplitAtDistance(ElementCursor& cursor, double distance);
    bool SplitAtPoint(const Point2D& point);

    // Stitch positions
    void SetStitchCut(double stitchLength, int32_t count, int32_t atEnds, LeadsInfo* leads,
                      double reserved, int32_t bySpacing, double spacing);
    // Takes ownership of info.
    void AdoptStitchCut(StitchCutInfo* info);
    // 0 when positions were made, -1 nothing to do or no room, -2 no element.
    int32_t DistributeStitches();
    void AddStitch(Point2D point, double length, ElementCursor* cursor, double reserved);
    // New positions the caller owns, or null.
    StitchPos* MakeStitchAt(Point2D point, double length, ElementCursor* cursor, double reserved);
    StitchPos* MakeStitch(Point2D point, double length, double reserved);
    void RebuildStitches();
    void PruneStitches();
    void ShareStitches(Island* other, bool prune);
    bool RemoveStitchAt(Point2D point, double distance);
    void MakeStitchLeads(LeadsInfo* leads);
    // The caller owns the probe.
    Island* MakeLeadProbe(Section* settings);
    // A placed copy of a stitch lead template (1 lead-in, 2 lead-out), or null.
    Section* PlaceStitchLead(ElementCursor& cursor, Point2D point, int32_t type);

    // Stitch markers and stitch gaps
    int32_t MarkStitches();
    int32_t CutStitchGaps();

    // Outlines as point lists
    // Appends the points of the passing elements; returns how many the
    // elements appended (start points added here are not counted).
    int32_t ToPointList(DynArray<Point2D>& points, int32_t filter, int32_t startPoint,
                        OutlineRecord* record, int32_t lineStarts);
    // Fills points as ToPointList and corners with 1 where the outline turns
    // by at least angle degrees.
    int32_t ToCornerPointList(DynArray<Point2D>& points, DynArray<int32_t>& corners, double angle,
                              int32_t filter, int32_t startPoint, OutlineRecord* record,
                              int32_t lineStarts);
    void CopyPoints(Point2D* out, int32_t maxCount);
    int32_t CollectPoints(DynArray<Point2D>& points, DynArray<int32_t>& starts, int32_t filter);
    // Halfway between the two vertices that lie farthest from any other.
    bool InnerPoint(Point2D& out);

    // Layer records
    // The layer database's record for a positive index, ownLayer for a
    // built-in (negative) one, null for none.
    LayerInfo* GetLayer();
    bool IsVisible();
    bool IsDisplayOnly();
    LayerInfo ownLayer;

    // Activity, outline output and drawing
    bool IsDrawnActive(int32_t layerFlags);
    bool UsesLayerPen(int32_t layerFlags);
    void AppendOutline(DefDrawContext& context, PointListSet& polylines, const Box2D* clipBox,
                       const Point2D* offset, int32_t filter, bool includeNoTool);
    void Draw(DrawRecord& record);
    void DrawWith(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours,
                  int32_t showAllSections, int32_t drawStitches, int32_t layerFlags);
    // Text elements drawn as outlines in the flat-part font; false when the
    // font is not loaded.
    bool DrawTextOutlines(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours);

    // Sections by edge treatment
    // The n-th Section (from 0) of the join kind; with element, only Sections
    // of one element (of elementKind when not 0) count, and element receives
    // the last counted one's element.
    Section* FindSectionByJoinKind(int32_t kind, int32_t n, Def** element, int32_t elementKind);

    // Containment and crossing assembly
    // Whether inner lies inside this closed, active Island without crossing it.
    bool Encloses(Island& inner, bool includeNoTool, int32_t boxFilter, bool allowOpen);
    // The same answer, reaching through the index (made of this Island) only
    // the elements that can matter; null walks every element.
    bool Encloses(Island& inner, bool includeNoTool, int32_t boxFilter, bool allowOpen,
                  ContourIndex* index);
    // Cuts out the loops where the contour crosses itself; returns how many.
    int32_t RemoveLoops();

    // Offset and pocketing
    // This contour offset by distance to its left, without leads; the caller
    // owns it. Null when the offset collapses or is not usable.
    Island* OffsetCopy(double distance, int32_t filter);
    // Raster clearing passes appended to out; true when out holds any.
    bool PocketByRaster(DynPtrArray<Island>& out);
    // Empties out (deleting when it owns) and fills it with the passes of
    // the pocket method; false for no pocket or an unknown method.
    bool BuildPocketPasses(DynPtrArray<Island>& out);
    // The whole pocket path as one Central Island the caller owns, or null;
    // a null machine means the current one.
    Island* BuildPocketPath(MachineInfo* machine);
    // Every Section not marked "NT0" gets name as its only tool, value 0.
    void SetOnlyTool(const char16_t* name);

    // Tools and tool passes
    // The fewest torches ("TI34") over the active tools; 2147483647 for none.
    int32_t GetTorchCount(MachineInfo* machine);
    // Appends the distinct tool names (owned by out); returns how many.
    int32_t CollectToolNames(DynPtrArray<VokText>& out, bool includeNoTool);
    int32_t CountToolNames(bool includeNoTool);
    // One new Island per tool pass appended to out; returns the number of
    // distinct tools. positions receives the out index of every later pass.
    int32_t SplitByToolPasses(MachineInfo* machine, DynPtrArray<Island>& out,
                              DynArray<int32_t>* positions, double markReduction,
                              int32_t passIndex);
    // Copies of the runs between "NT0" Sections, appended to out.
    int32_t SplitAtNoToolSections(DynPtrArray<Island>& out);
    int32_t CollectOversizeSeamSections(DynPtrArray<Section>& out);
    bool IsNotCut();

    // Mirroring, turning and element appending
    // About the vertical line x = p.x; toggles reversePoints.
    bool MirrorX(const Point2D& p);
    // About the horizontal line y = p.y.
    bool MirrorY(const Point2D& p);
    // About the centre of the cut-profile box.
    void RotateAboutCentre(double angle);
    // Appends def (or its copy) to the first Section, made with settings'
    // settings when the Island has none.
    bool AppendElement(Def* def, Section* settings, bool copy);
    // Copies of the cut-profile elements after from up to, not including, to.
    void AppendElementRange(ElementCursor& from, ElementCursor& to);
    // Replaces s by runs of level lines and other elements, each run with its
    // allowance and a reference point at its start.
    int32_t SplitSectionByLevelLines(Section* s, double levelAllowance, double otherAllowance);
    // A new end profile (the caller owns it) from the cut outline at height
    // z, tilted about the x and y axes; the outputs are optional.
    DuctEnd* MakeDuctEnd(double z, DynArray<int32_t>* elementStarts, double xScale, double yScale,
                         double tiltY, double tiltX, OutlineRecord** outline,
                         DynArray<Point2D>* points);

    BoxCache boxCache;
    Section* stitchLeadIn;              // owned
    Section* stitchLeadOut;             // owned
    int32_t builtInLayer;
    PocketControl* pocket;              // owned
    double area;
    int32_t areaValid;
    int32_t reversed;
    Box2D box;
    VokText text;
    LeadsInfo leads;
    int32_t reversePoints;
    DynPtrArray<Section> sections;      // owning, in cutting order
    int32_t cutSide;
    int32_t closedState;
    int32_t cutFlag;
    int32_t startShift;
    int32_t layerIndex;
    int32_t colour;
    int32_t startSplit;
    StitchCutInfo* stitchCut;           // owned
    int32_t listIndex;
    int32_t sectionsInserted;
    int32_t spareWord;
    int32_t affectsRepair;
    Island* linkedIsland;               // not owned

    // Path length: from the start to the point on the nearest element
    // (passing the filter); the whole length for a null or unset point.
    double PathLengthTo(const Point2D* point, int32_t filter);

private:
    bool MirrorAbout(const Point2D& p, bool vertical);
};

// Cuts the contour under the crossings' cursors at their points and joins
// the pieces into closed Islands (mode 1: counter-clockwise ones of cut side
// Inner; otherwise clockwise ones of cut side mode), appended to out, which
// the caller owns. Sorts crossings; true when out holds any Island.
bool BuildIslandsFromCrossings(Island& source, CrossingList& crossings, int32_t mode,
                               DynPtrArray<Island>& out);

// Appends the contour-parallel rings that clear island to out (level 0 on
// the first call); true when out holds any Island.
bool PocketByRings(Island& island, DynPtrArray<Island>& out, int32_t level);

#endif
