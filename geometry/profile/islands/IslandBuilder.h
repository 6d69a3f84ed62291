// IslandBuilder: turns a Part of loose elements into closed islands and keeps,
// as groups drawn on the part, every place it cannot settle by itself.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_ISLANDBUILDER_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_ISLANDBUILDER_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/DefGroup.h"
#include "geometry/profile/islands/EndPointIndex.h"

class Def;
class DefDrawContext;
class InformationBar;
class Island;
class Part;
class ProgressMonitor;
class Section;
class VokText;

// Owning list of groups.
class DefGroupList : public DynPtrArray<DefGroup>
{
public:
    DefGroupList() : DynPtrArray<DefGroup>(true) {}
};

// The join of two element ends: the first element runs into the junction,
// the second out of it.
class EndJoin
{
public:
    EndJoin(Def* first, Def* second, const Point2D* junction);
    EndJoin(DefGroup* group, const Point2D* junction);

    void Join(Def* first, Def* second);
    bool IsJoined() const { return joined != 0; }
    int32_t CloseArcToCircle();
    int32_t CloseEllArcToEllipse();

    uint8_t joined;
    Point2D junction;
    DefGroup* group;   // not owned
};

// Orders a list of Parts by one corner of their boxes, in columns or rows.
class PartSortOrder
{
public:
    PartSortOrder(void* source, int32_t corner, int32_t direction, int32_t count);

    void* source;
    int32_t corner;
    int32_t direction;
    int32_t count;
    double band;
    EndPointIndex index;
};

class IslandBuilder
{
public:
    static constexpr double NoValue = 2147483647.0;
    // Element walks.
    enum : uint32_t { ProfileWalk = 751, OutlineWalk = 172, TrimWalk = 835, TestedProfileWalk = 2799 };

    explicit IslandBuilder(Part* part, ProgressMonitor* progress = nullptr, InformationBar* statusBar = nullptr);
    ~IslandBuilder();
    IslandBuilder(const IslandBuilder&) = delete;
    IslandBuilder& operator=(const IslandBuilder&) = delete;

    // ---- status and progress ------------------------------------------------
    void SetStatus(const VokText& text);
    void SetStatusAndStage(const VokText& text, int32_t steps);
    void ClearStatus();
    void ShowProgress(int32_t total, int32_t position);
    void StepProgress();
    bool IsCancelled();

    // ---- groups -------------------------------------------------------------
    int32_t MultiplePathCount() const { return MultiplePaths.Count(); }
    int32_t OpenEndCount() const { return OpenEnds.Count(); }
    int32_t GapCount() const { return Gaps.Count(); }
    int32_t CrossingCount() const { return Crossings.Count(); }
    int32_t OverlayCount() const { return Overlays.Count(); }
    static void DrawGroups(DefGroupList& list, DefDrawContext& context, const Box2D* clip);
    void DrawMultiplePaths(DefDrawContext& c, const Box2D* clip) { DrawGroups(MultiplePaths, c, clip); }
    void DrawOpenEnds(DefDrawContext& c, const Box2D* clip) { DrawGroups(OpenEnds, c, clip); }
    void DrawGaps(DefDrawContext& c, const Box2D* clip) { DrawGroups(Gaps, c, clip); }
    void DrawCrossings(DefDrawContext& c, const Box2D* clip) { DrawGroups(Crossings, c, clip); }
    void DrawOverlays(DefDrawContext& c, const Box2D* clip) { DrawGroups(Overlays, c, clip); }
    // Index receives the first nearest group; untouched for an empty list.
    double NearestGap(const Point2D& point, int32_t& index) const;
    double NearestCrossing(const Point2D& point, int32_t& index) const;
    void RefreshTolerances();

    // ---- end index ----------------------------------------------------------
    // Matches the end of every element of the island against the starts.
    void CollectIslandMatches(Island* island);

    // ---- joining and closing -----------------------------------------------
    int32_t ResolveOverlay(OverlayGroup* group);
    int32_t CloseChain(ElementCursor& first, ElementCursor& last, int32_t closeGaps, double largestGap);
    int32_t CloseIsland(Island* island, int32_t closeGaps, double largestGap);
    int32_t CheckIsland(Island* island, int32_t closeGaps, double largestGap);
    void ChainOpenIslands(double smallestJoin);
    // Appends the entry's element to the chain being built; its end angle.
    double AppendToChain(int32_t entry, Point2D& chainPoint);
    void SplitIslandAt(ElementCursor& cursor);
    int32_t FindLeadCrossing(Island* island, Point2D& point, ElementCursor& p, ElementCursor& q);

    // ---- repair regions and classification ----------------------------------
    void ClearRepairs();
    void MarkAllForRepair();
    void AddRepairBox(const Box2D& box);
    void AddMarkedIslandBoxes();
    void RemarkIslands();
    void ClearMark(Island* island);
    int32_t RemoveEmptyIslands();
    void FixDirection(Island* island);
    void FixMarkedDirections();
    void MarkedToCentral();

    // ---- chaining loose elements --------------------------------------------
    int32_t BuildIslands();
    int32_t ChainElements(DynPtrArray<Island>& islands, int32_t removeZeroLength);

    Part* part;
    Island* currentIsland;
    Section* currentSection;
    int32_t ownsPart;
    InformationBar* statusBar;
    ProgressMonitor* progress;
    DefGroupList MultiplePaths;
    DynPtrArray<Island> strayIslands;   // not owned
    DynPtrArray<Box2D> repairBoxes;     // owning
    EndPointIndex index;
    int32_t islandsBuilt;
    int32_t crossingCount;
    double gapTolerance;
    double closingDistance;
    DefGroupList OpenEnds;
    DefGroupList Gaps;
    DefGroupList Crossings;
    DefGroupList Overlays;              // of OverlayGroups
    int32_t progressShown;
    // Elements still to be chained by the running chaining walk.
    int32_t remainingCount;

private:
    int32_t TakeFirstFree(Point2D& chainPoint, ElementCursor*& last, double& lastAngle);
    int32_t ChooseByTurn(const Point2D& chainPoint, double lastAngle);
    int32_t KeepPreferredMatches(ElementCursor* last);
    void ReverseChain(Point2D& chainPoint);
    int32_t RestoreUnchained(DynPtrArray<Island>& islands);
    static double NearestIn(const DefGroupList& list, const Point2D& point, int32_t& index);
};

#endif
