// IslandBuilder: turns a Part of loose elements into closed islands and keeps,
// as groups drawn on the part, every place it cannot settle by itself.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_ISLANDBUILDER_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_ISLANDBUILDER_H

#include <cstdint>
#include <vector>

#include "core/Box2D.h"
#include "core/DynArray.h"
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

// Orders a list of Parts by one corner of their boxes, in columns or rows,
// consecutive bands running in opposite directions.
class PartSortOrder
{
public:
    // Sort keys.
    enum : int32_t { YAscending = 0, YDescending = 1, XAscending = 2, XDescending = 3 };

    // Sorts the list at once when it holds more than one Part. Corner: 0
    // minimum, 1 (min x, max y), 2 (max x, min y), 3 maximum; direction 1
    // sorts in columns, anything else in rows.
    PartSortOrder(DynPtrArray<Part>* parts, int32_t corner, int32_t direction);
    PartSortOrder(const PartSortOrder&) = delete;
    PartSortOrder& operator=(const PartSortOrder&) = delete;

    void SetSortKeys();
    void CollectCorners();
    void ArrangeBands();

    // Comparators (non-zero when a may stand before b). The keys and the
    // index read by the band orders are process-wide, set before each sort.
    static int32_t primaryKey;
    static int32_t secondaryKey;
    static const EndPointIndex* bandIndex;
    static bool KeyOrder(int32_t key, const EndPoint* a, const EndPoint* b);
    static int PrimaryReversed(const EndPoint* a, const EndPoint* b);
    static int SecondaryOrder(const EndPoint* a, const EndPoint* b);
    static int BandOrder(const EndPoint* a, const EndPoint* b);
    static int BandOrderBySecondary(const EndPoint* a, const EndPoint* b);
    static int SmallerArea(const Island* a, const Island* b);

    DynPtrArray<Part>* source;   // not owned
    int32_t corner;
    int32_t direction;
    int32_t count;
    double band;
    EndPointIndex index;
};

class SettingsClasses;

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
    // Group and index cursors on the island stand on nothing afterwards;
    // called before an island of the Part is deleted.
    void ForgetIsland(const Island* island);
    // ForgetIsland for every island of the list at once.
    void ForgetIslands(const DynPtrArray<Island>& gone);
    // The same for islands sorted by address.
    void ForgetSorted(const std::vector<const Island*>& sorted);
    void FixDirection(Island* island);
    void FixMarkedDirections();
    void MarkedToCentral();
    // Removes trim-walk elements shorter than the gap tolerance from the
    // marked islands; their number.
    int32_t RemoveShortElements(int32_t removeIslands);
    // Cut kinds of the marked islands (outer, inner by nesting parity,
    // central when open) with their directions; 1.
    int32_t ClassifyIslands();
    // False when a marked island has a Section without a cut-type layer.
    int32_t CheckCutLayers();
    // Fills Crossings with the points where marked islands cross; their number.
    int32_t CheckCrossings();
    // Whether every marked island lies in a closed outer island; with collect
    // the others go to strayIslands.
    int32_t CheckNesting(int32_t collect);
    // 0 when a contour is listed before something that lies inside it.
    int32_t CheckCutOrder();
    // Moves pairs of an element followed by itself reversed into slit Sections.
    int32_t MakeSlits(Island* island);
    int32_t MakeMarkedSlits();
    // Corner: 0 minimum, 1 (min x, max y), 2 (max x, min y), 3 maximum.
    int32_t SetStartPoint(Island* island, int32_t corner);
    // leadFlags: one value per island; islands with a non-zero value keep
    // their start.
    int32_t SetStartPoints(const DynArray<int32_t>* leadFlags, int32_t corner);
    // Nearest element of the visible islands; 2147483647 for none.
    static double NearestElement(Part* part, const Point2D& point, ElementCursor& out,
                                 int32_t& islandIndex);
    // A Section whose first name starts with "CT" or "BT".
    static bool HasCutLayer(Island* island);
    static bool IsOuterCutIsland(Island* island);
    // Whether inner lies inside outer (tested profile walk).
    static bool Contains(Island* outer, Island* inner);
    // The index's plain search mode also has the checks test containment and
    // crossings pair by pair over whole contours, and the lead search measure
    // every position along the contour afresh: the straightforward way.
    bool PlainSearches() const { return index.searchMode == EndPointIndex::SearchPlain; }

    // ---- restructuring ------------------------------------------------------
    // Replaces every element whose kind is not in keepKinds (default: arcs)
    // by simpler ones; 1 when any was replaced.
    int32_t ConvertElements(const DynArray<int32_t>* keepKinds);
    // Closed islands first in cutting order from start (unset: none), then
    // the open ones in reverse of their former order; 1.
    int32_t ReorderOpenIslands(const Point2D& start);
    // Gives every text element an island of its own, just before its island.
    static void SeparateTextIslands(Part& part);
    // One new Part per outer cut island with what lies in it; the source
    // keeps the largest. The out list is emptied first; 1.
    static int32_t SplitByOuterIslands(Part& part, DynPtrArray<Part>& out);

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
    // last: the entry the chain took last, -1 for none.
    int32_t TakeFirstFree(Point2D& chainPoint, int32_t& last, double& lastAngle);
    int32_t ChooseByTurn(const Point2D& chainPoint, double lastAngle);
    int32_t KeepPreferredMatches(int32_t last);
    void ReverseChain(Point2D& chainPoint);
    int32_t RestoreUnchained(DynPtrArray<Island>& islands);
    // The chaining's steps: the sort list emptied for the tolerance; one
    // source island's ends listed, its Sections numbered by settings and by
    // what a copy takes; the list sorted and chained into new islands, which
    // the sources (owned by the list) give their elements to.
    void BeginSortList();
    void AddSourceEnds(Island* island, bool removeShort, SettingsClasses& settings, SettingsClasses& copies);
    int32_t ChainSortList(DynPtrArray<Island>& islands, SettingsClasses& copies);
    // BuildIslands without a progress monitor: every island's markers,
    // check and ends in one pass over the Part, then the chaining.
    int32_t ChainInOnePass(DynPtrArray<Island>& sources, DynPtrArray<Def>& markers);
    // Whether the chain's Section takes the entry's source Section's
    // settings. Sources of one settings number answer alike, so the last
    // answer stands for the next source of that number while the chain's
    // Section stays the same.
    bool ChainSectionTakes(int32_t entry, const Section& source);
    // What a new chain Section copies for the entry: the first source of
    // the entry's copy number while chaining has one (read often, so at
    // hand), else the entry's own source.
    const Section* ChainCopySource(int32_t entry, const Section* source) const;
    const SettingsClasses* chainCopies = nullptr;   // while the chain loop runs
    void KeepChainAnswer(Section* section, int32_t settings, bool same);
    Section* answeredSection = nullptr;
    int32_t answeredSettings = -1;
    bool answeredSame = false;
    // What the island build does to each island before chaining: 1 when the
    // island checks closed, else 0 with its leads reset.
    int32_t SettleForChaining(Island* island);
    // The same in one pass for an island of one loose element without
    // leads; -1 for any other island.
    int32_t SettleLooseElement(Island* island);
    static double NearestIn(const DefGroupList& list, const Point2D& point, int32_t& index);
    // ChainOpenIslands outside the plain search mode: each island checked
    // once per pass unless it changed.
    void JoinOpenIslandEnds();

    // ---- checks, lead detection and the building run --------------------------
public:
    // Result bits of Process and Check; flag bits select the checks.
    enum : int32_t {
        ResultRan = 1, ResultGaps = 2, ResultCrossings = 4, ResultNesting = 8, ResultLayers = 16,
        ResultNoElements = 32, ResultOrder = 256, ResultOverlays = 512, CheckEverything = -2
    };
    // Elements a check looks at: no pierces, notches, reference points or
    // lead and corner Sections, on islands that pass the island test.
    static constexpr uint32_t CheckWalk = 835u | ElementCursor::OnlyProcessedIslands;

    // Gap and open-end groups of the open islands on the cutting layer.
    int32_t CheckGaps();
    // Groups where three or more element ends meet; their number.
    int32_t CheckMultiplePaths();
    // 1 when no two elements lie on top of each other.
    int32_t CheckOverlays();
    // Whether any island's drawn leads were recognised; flags gets one
    // settled flag per island.
    int32_t DetectLeads(DynArray<int32_t>& flags, int32_t insist);
    int32_t DetectIslandLeads(Island* island, int32_t& settled, int32_t insist);

    int32_t Process(int32_t runAll);
    int32_t Check(int32_t flags, int32_t runAll);
    void CheckAll();
    int32_t Repair(int32_t result);
    int32_t CloseGap(const Point2D& point);
    void ClearGroups();
    // Clips every stray island to the Part's outline; how many were tested.
    int32_t TestWithin(int32_t mode);
};

#endif
