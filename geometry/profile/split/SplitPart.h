// SplitPart: cuts a flat Part in two along a cutter contour; the pieces of
// each side are closed again with stretches of the cutter and gathered into
// the Parts of that side. Base of the subtracting and clipping tools.
#ifndef VOK_GEOMETRY_PROFILE_SPLIT_SPLITPART_H
#define VOK_GEOMETRY_PROFILE_SPLIT_SPLITPART_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "geometry/elements/ElementCursor.h"

class Def;
class Island;
class Part;
class Section;

// One crossing of the cutter with the contour being cut.
struct CutPoint
{
    CutPoint(const ElementCursor& at, const Point2D& p, Def* element)
        : position(at), point(p), cutterElement(element) {}

    ElementCursor position;     // the crossed element of the contour
    Point2D point;
    Def* cutterElement;         // borrowed; null for the start of an open contour
};

class SplitPart
{
public:
    // Sides of the cutter: first = left of its direction.
    enum { SecondSide = 0, FirstSide = 1 };
    // Element filters of the walks.
    enum : int32_t {
        FilterAll = 0, FilterPath = 172, FilterContourWithNotches = 579, FilterContour = 751,
        FilterCutIslands = 2799
    };

    explicit SplitPart(int32_t edgeTreatment);
    SplitPart(const SplitPart&) = delete;
    SplitPart& operator=(const SplitPart&) = delete;

    // Cuts one contour of the working copy at cutPoints and sorts its pieces
    // to the open lists; 1.
    virtual int32_t CutIsland(Island& contour);
    // Closes the open pieces of one side into the side's closed list; 1.
    virtual int32_t CloseSide(int32_t side);
    virtual ~SplitPart();

    // ---- set-up ---------------------------------------------------------------
    // Copies of part and cutter; 1 when there is something to cut.
    int32_t SetSource(const Part* part, const Island* cutter, int32_t markA, int32_t markB);
    int32_t SetSourceSection(const Part* part, const Section* cutter, int32_t markA,
                             int32_t markB);
    int32_t SetSourceElement(const Part* part, const Def* element, int32_t seamIndex,
                             int32_t side, int32_t partner, int32_t markA, int32_t markB);
    int32_t SetCutterName(const char16_t* name);

    // ---- run and results --------------------------------------------------------
    void Split(int32_t first, int32_t second, int32_t alignStarts, int32_t removeOverlaps);
    // -1 before a run has finished.
    int32_t FirstCount() const;
    int32_t SecondCount() const;
    int32_t TotalCount() const;
    // Null before a run or for a bad index; with take the caller owns the
    // Part and its entry stays as null.
    Part* GetFirstPiece(int32_t n, int32_t take);
    Part* GetSecondPiece(int32_t n, int32_t take);

    // ---- cutting steps ------------------------------------------------------------
    int32_t RemoveCutterOverlaps();
    void CutSource();
    int32_t CollectCrossings(Island& contour, Def& cutterElement, DynPtrArray<CutPoint>& list);
    int32_t CollectLineCrossings(Island& piece, Def& cutterElement,
                                 DynPtrArray<CutPoint>& list);
    static int CutPointOrder(const CutPoint* a, const CutPoint* b);
    // Path length from the contour's first element to the record's point.
    static double DistanceAlongCut(const CutPoint& record);

    // ---- closing and assembly -------------------------------------------------------
    void MarkCutterEdges(Island& cutterCopy, int32_t side);
    static int32_t NameBridgeSections(Island& island, const VokText& name, int32_t all);
    static int32_t CopySectionValue(Island& island, Island& from);
    // Sort condition of open pieces along the reference cutter copy.
    static int PieceStartOrder(const Island* a, const Island* b);
    static void SetPieceReference(Island* cutterCopy);
    static int32_t SplitElementAtPoint(const Point2D& point, ElementCursor& cursor,
                                       int32_t markerType, int32_t stepBack);
    // The cursor moves to the element nearest the point (contour filter) and
    // that element is split there.
    static int32_t SplitElementAt(Island& island, const Point2D& point, ElementCursor& cursor,
                                  int32_t markerType, int32_t stepBack);
    int32_t BuildSidePart(int32_t side);
    int32_t ApplyGaugeValue(int32_t side);
    void AddUncutIslands(int32_t side, int32_t partExists, int32_t allToThisSide);
    void AlignStartPoints(int32_t side);
    void LoadGaugeValue();
    // Marker types for the ends of a piece: 1 or 2 when asked, else 0.
    int32_t EndMarker(Island& piece);
    int32_t StartMarker(Island& piece);

    // ---- shared measures --------------------------------------------------------------
    static double TestStepLimit();
    // Stable sorts with a "may stand before" condition.
    static void SortCutPoints(DynPtrArray<CutPoint>& list,
                              int (*before)(const CutPoint*, const CutPoint*));
    static void SortIslands(DynPtrArray<Island>& list, int (*before)(const Island*, const Island*));
    // Two characters of the name of the first Section.
    static VokText ToolPrefix(Island& island);
    static VokText FirstSectionName(Island& island);
    // Index of the first open piece with the tool prefix whose start lies at or
    // beyond the path length at along the reference; -1 when none.
    static int32_t NextPieceAlong(DynPtrArray<Island>& open, Island& reference,
                                  const VokText& prefix, double at);
    DynPtrArray<Part> firstPieces;      // owning
    DynPtrArray<Part> secondPieces;     // owning
    Part* source;                       // owned
    int32_t done;
    DynPtrArray<Island> firstClosed;    // owning
    DynPtrArray<Island> secondClosed;   // owning
    DynPtrArray<Island> firstOpen;      // owning
    DynPtrArray<Island> secondOpen;     // owning
    Island* cutter;                     // owned
    double cutterLength;
    DynPtrArray<CutPoint> cutPoints;    // owning
    int32_t edgeAttributeMode;
    int32_t edgeTreatment;
    double gaugeValue;
    int32_t edgeSeamIndex;
    int32_t edgeSide;
    int32_t oppositeSide;
    int32_t edgePartner;
    int32_t edgeValue;
    int32_t endMarkA;
    int32_t endMarkB;
    DynPtrArray<Island> uncutIslands;   // owning
    int32_t carryAutoSplitInfo;

protected:
    DynPtrArray<Part>& Pieces(int32_t side) { return side ? firstPieces : secondPieces; }
    DynPtrArray<Island>& Closed(int32_t side) { return side ? firstClosed : secondClosed; }
    DynPtrArray<Island>& Open(int32_t side) { return side ? firstOpen : secondOpen; }
    Part* NewResultPart() const;
};

// Sets a Section's split role (1 the gauge side, 2 the other side, 0 none).
void SetSplitRole(Section& section, int32_t role);
int32_t GetSplitRole(const Section& section);
// Gives the allowances of the Island's gauge-side split edges the value;
// 1 when any changed.
int32_t ApplySplitGauge(Island& island, double value);

#endif
