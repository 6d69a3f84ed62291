// IslandProcessor: a working object that reshapes one borrowed Island:
// offsets, corner joins, allowances and kerf per Section, notch expansion,
// junction and gap closing, and the finishing and kerf runs built from them.
#ifndef VOK_GEOMETRY_PROFILEOPS_ISLANDPROCESSOR_H
#define VOK_GEOMETRY_PROFILEOPS_ISLANDPROCESSOR_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"

// winuser.h makes CopyCursor a macro; here it is the processor's member.
#ifdef CopyCursor
#undef CopyCursor
#endif

class ArcDef;
class Box2D;
class CNotchDef;
class CNotchInfo;
class Def;
template <class T> class DynPtrArray;
class ElementCursor;
class Island;
class LineDef;
class MachineInfo;
class ProgressBar;
class Section;

class IslandProcessor
{
public:
    // Element walks of the processor (ElementCursor filter bits).
    enum : uint32_t {
        ContourFilter = 0x2EF,               // the cut contour proper
        PathFilter = 0xAC,                   // leads and corners, no notches or points
        ContourWithNotchesFilter = 0x243,    // no lead or corner Sections
        PathWithoutOverburnFilter = 0xEC     // no overburn Sections, no notches or points
    };
    // chamferState after a chamfer on the leaving or the entering side.
    static constexpr int32_t ChamferLeaving = 2147483647;
    static constexpr int32_t ChamferEntering = -2147483647;

    IslandProcessor() { Init(); }
    ~IslandProcessor() { Reset(); }
    IslandProcessor(const IslandProcessor&) = delete;
    IslandProcessor& operator=(const IslandProcessor&) = delete;

    // ---- lifetime and settings ------------------------------------------
    // Every field to its construction value.
    void Init();
    // Init, then allowances (mode non-zero) or kerf (mode 0) for a machine,
    // material and gauge.
    IslandProcessor& InitWith(int32_t mode, MachineInfo* machine, int32_t material,
                              int32_t gauge);
    // Frees the corner points; nothing else changes.
    void Reset();
    void SetMode(int32_t mode);
    // The held Island when an element of it passes the path filter, else null.
    Island* GetResult();

    // ---- offsetting and gap closing ------------------------------------
    int32_t SetIsland(Island* island, double distance, int32_t clearContour, int32_t dropLeadIns,
                      int32_t dropLeadOutsAndOverburns, int32_t dropCorners);
    void CloseGaps();
    int32_t RemoveUnused();
    void JoinNeighbours();
    int32_t ExtendLine(Def** slot, double distance, int32_t atEnd);
    ArcDef* CornerArc(const Point2D& from, const Point2D& to, const Point2D& centre,
                      double radius);

    // ---- offset corner joins -------------------------------------------
    int32_t JoinCornersSharp(double tolerance);
    int32_t JoinCornersArc();

    // ---- gap closing and loop removal ----------------------------------
    int32_t CloseGapsAndLoops(ProgressBar* progress, double end, double start,
                              int32_t crossSections);

    // ---- kerf and allowances per Section --------------------------------
    double SectionKerf(const Section& section) const;
    double SectionAllowance(const Section& section) const;
    double SectionOffset(const Section& section) const;
    int32_t ApplyAllowances(Island* island);
    void BridgeNotchSteps(Island* island);
    int32_t FirstVNotch(const Section* section) const;
    int32_t ShrinkLeads();
    Def* FindLineOrArc(Section* section, int32_t direction) const;
    Section* StepToSectionWithLineOrArc(Island* island, int32_t sectionIndex, int32_t direction,
                                        int32_t& counter) const;

    // ---- joining elements and contour tests ------------------------------
    int32_t PickNearerPoint(Point2D& p, Point2D& q, const Point2D& a, const Point2D& b);
    void JoinAtIntersection(Def* a, Def* b);
    int32_t TryJoin(Point2D& point, double& changeA, double& changeB, Def* a, Def* b);
    int32_t TrimToIntersection(Def* a, Def* b, Point2D& point, int32_t bounded);
    int32_t DropMarkersAndRejoin(ElementCursor& cursor, int32_t forward);
    void CutCrossings();
    int32_t ContourIsSimple(ProgressBar* progress, double end, double start);
    int32_t LeadsAreClear(Island* island);
    int32_t StepToLineOrArc(ElementCursor& cursor, ElementCursor& stop, int32_t remove);
    int32_t StepBackToLineOrArc(ElementCursor& cursor, ElementCursor& stop, int32_t remove);
    int32_t IsClockwiseTurn(int32_t cutKind, const Point2D& p1, const Point2D& p2,
                            const Point2D& p3);
    double TangentAt(Def* element, const Point2D& point);
    int32_t AdvanceStart(Island* island);
    LineDef* NewLine(const Point2D& from, const Point2D& to);
    int32_t CopyCursor(ElementCursor& cursor, const ElementCursor& source);

    // ---- corner and gap shaping -----------------------------------------
    void TreatSharpCorners(Island* island, double kerf);
    int32_t PartFacingLines(Def** a, Def** b, double kerfA, double kerfB);
    ArcDef* FilletArc(Def** p, Def** q, int32_t cutKind);
    int32_t BridgeGap(ElementCursor& cursor, const Point2D& point, double value);

    // ---- seam notches and C-notch pairs ----------------------------------
    int32_t ApplySeamNotch(Def* notch, ElementCursor& cursor, double tolerance);
    void PairCNotches(ElementCursor& cursor);
    int32_t IsCNotchPair(Def* s, Def* t);
    void InsertCNotchVNotches(ElementCursor& cursor);
    // The entry's profile for a sex as lines from (0, 0) (y negated with
    // flip); its value and its profile test for the other sex.
    Box2D& BuildNotchProfile(Box2D& box, int32_t entryIndex, int32_t sex, int32_t flip,
                             DynPtrArray<Def>& lines, double& value, int32_t& profileSwitch);
    int32_t TrimAlongSeam(ElementCursor& cursor, double length, int32_t backwards);
    int32_t InsertNotchBridges(ElementCursor& cursor, double a, double b, Def* elementA,
                               Def* elementB);
    int32_t InsertNotchSection(int32_t entryNumber, ElementCursor& cursor, Point2D& point);

    // ---- seam edges and allowance joints --------------------------------
    int32_t JoinAllowanceSections(ElementCursor& a, ElementCursor& b);
    int32_t ChamferAllowanceStep(ElementCursor& a, ElementCursor& b);
    int32_t SplitSeamSections(Island* island);
    void JoinSeamSections(Island* island);
    int32_t ShapeSeamEdge(ElementCursor& cursor, double keptA, double keptB, double chamfer,
                          int32_t flag);
    int32_t SplitAtDistance(ElementCursor& cursor, double distance, int32_t fromStart);
    double SeamEdgeExtra(const Section& section) const;
    // The last reference point of the Section with the type bit (its value
    // and position); every such point is marked dropped.
    int32_t FindChamferPoint(Section* section, int32_t bit, double& angle, Point2D& point);
    // Moves a onto the last element of its Section; 1 when b's line goes on
    // straight from a's line after a gap.
    int32_t IsStraightContinuation(ElementCursor& a, ElementCursor& b);
    int32_t StepToSplitSeamSection(ElementCursor& cursor);

    // ---- splitting off axis-parallel runs --------------------------------
    void SplitOffAxisParallel(Island* island, Section* pattern, double tolerance,
                              int32_t vertical);

    // ---- junction joining ------------------------------------------------
    int32_t JoinJunctions(ElementCursor& cursor, int32_t fallbackLine, ProgressBar* progress,
                          double end, double start);
    int32_t BridgeJunction(ElementCursor& cursor, int32_t allowTangents);

    // ---- C-notch expansion -----------------------------------------------
    int32_t ExpandCNotch(CNotchDef* notch, ElementCursor& cursor, double squareTolerance);
    int32_t ExpandCNotchPair(ElementCursor& cursor);
    int32_t InsertNotchProfile(ElementCursor& cursor, CNotchInfo* entry, int32_t mirror,
                               int32_t sex);
    int32_t InsertNotch(ElementCursor& cursor, CNotchInfo* entry, int32_t sense, int32_t sex,
                        int32_t keepNeighbours, double depthFloor, int32_t zeroAllowance);
    int32_t InsertShapedNotchProfile(ElementCursor& cursor, CNotchInfo* entry, int32_t sense,
                                     int32_t sex, int32_t keepNeighbours, double depthFloor,
                                     int32_t zeroAllowance);

    // ---- finishing run ---------------------------------------------------
    int32_t FinishingRun(Island* island, int32_t closeLoops);
    int32_t FinishContour(ElementCursor& cursor);
    int32_t Finish();
    int32_t OffsetBySectionKind(Island* island, double seamSide0, double seamSide1);

    // ---- kerf compensation run -------------------------------------------
    int32_t KerfRun(Island* island, int32_t closeGaps, ProgressBar* progress, double end,
                    double start);

    // ---- allowances at the seams of split parts ---------------------------
    int32_t ApplySplitSeams(Island* island);
    int32_t ApplySeamAllowances(Island* island);
    void AdjustNeighbourAllowance(ElementCursor& cursor, double& allowance, int32_t atStart);
    // Where the neighbours meet a probe offset inside the seam by the width;
    // the outputs are filled only when both ends are found.
    int32_t BuildSeamNotch(ElementCursor& cursor, double width, Point2D& startPoint,
                           double& startAngle, Point2D& endPoint, double& endAngle,
                           double& startEdgeAngle, double& endEdgeAngle, double allowance);

    // ---- diagnostics -------------------------------------------------------
    void DumpIsland(Island* island);

    double offsetDistance;
    Island* island;                  // borrowed, never deleted here
    DynArray<Point2D> cornerPoints;  // ends before the last offset, in walk order
    int32_t allowanceMode;
    int32_t kerfMode;
    int32_t maleNotchSwitch;
    int32_t femaleNotchSwitch;
    MachineInfo* machine;            // borrowed
    int32_t materialIndex;
    int32_t gaugeIndex;
    int32_t kerfSign;
    int32_t chamferState;
};

#endif
