// The island-building run, the profile check with its result word, the
// automatic repair of gaps and overlays, and closing one gap by hand.
#include "geometry/profile/islands/IslandBuilder.h"

#include "app/ProgressMonitor.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/profile/split/WithinPart.h"

namespace {

// The checks of Check, in the order they run, with the flag bit that selects
// each; the flag bit is also the result bit of a failure.
enum CheckStep { StepGaps, StepOrder, StepOverlays, StepNesting, StepCrossings, StepLayers };
// The bits do double duty: Check tests them against its flags to pick a check and adds the same
// bit to the result on failure. Each bit stands here once, so adding works like an or. The row
// order decides which failure is reported when a run ends at its first one.
const struct { CheckStep step; int32_t bit; } CheckOrder[] = {
    {StepGaps, IslandBuilder::ResultGaps},         {StepOrder, IslandBuilder::ResultOrder},
    {StepOverlays, IslandBuilder::ResultOverlays}, {StepNesting, IslandBuilder::ResultNesting},
    {StepCrossings, IslandBuilder::ResultCrossings}, {StepLayers, IslandBuilder::ResultLayers},
};

bool HasCheckedElements(Part& part)
{
    for (int32_t i = 0; i < part.islands.Count(); ++i) {
        Island* island = part.islands.Items()[i];
        if (island && ElementCursor(IslandBuilder::CheckWalk, island).IsValid())
            return true;
    }
    return false;
}

// Runs one check; true when it passed.
bool RunCheck(IslandBuilder& builder, CheckStep step)
{
    // The checks report in two ways: gaps and crossings pass on a count of zero, the others on a
    // nonzero answer. Here both become true for a pass.
    switch (step) {
    case StepGaps:
        builder.CheckGaps();
        return builder.GapCount() == 0;
    case StepOrder:
        return builder.CheckCutOrder() != 0;
    case StepOverlays:
        return builder.CheckOverlays() != 0;
    case StepNesting:
        return builder.CheckNesting(0) != 0;
    case StepCrossings:
        return builder.CheckCrossings() == 0;
    case StepLayers:
        return builder.CheckCutLayers() != 0;
    }
    return true;
}

}

void IslandBuilder::ClearGroups()
{
    Gaps.DeleteAll();
    MultiplePaths.DeleteAll();
    OpenEnds.DeleteAll();
    Crossings.DeleteAll();
    Overlays.DeleteAll();
}

// Returns ResultRan plus one bit for each failed check. There is no early return after the
// inactive islands are taken out, so every path reaches the call that puts them back. The groups
// of the previous check are gone afterwards, even when this run is cancelled at once.
int32_t IslandBuilder::Check(int32_t flags, int32_t runAll)
{
    DynPtrArray<Island> aside(false);
    if (part)
        part->TakeInactiveIslands(aside);
    ClearGroups();
    int32_t result = ResultRan;
    if (!IsCancelled()) {
        if (!part || !HasCheckedElements(*part)) {
            result += ResultNoElements;
        } else {
            for (const auto& c : CheckOrder) {
                if (IsCancelled())
                    break;
                if (!(flags & c.bit))
                    continue;
                if (!RunCheck(*this, c.step)) {
                    result += c.bit;
                    // Checks after the failing one do not run, so their bits stay clear and Repair
                    // will not look at their groups.
                    if (!runAll)
                        break;
                }
            }
        }
    }
    if (part)
        part->InsertIslands(aside, false);
    return result;
}

void IslandBuilder::CheckAll()
{
    Check(CheckEverything, 1);
}

// Works on the groups the last Check left and returns the word with the bits it could settle
// removed. A gap or overlay bit goes only when its list is empty: with three gaps of which two
// join, one group and ResultGaps remain.
int32_t IslandBuilder::Repair(int32_t result)
{
    if (result & ResultGaps) {
        for (int32_t i = 0; i < Gaps.Count();) {
            // The join is made by constructing the object. After a removal the next group stands
            // at i, so i moves on only past a gap that stays.
            EndJoin join(Gaps.At(i), nullptr);
            if (join.IsJoined())
                Gaps.RemoveAt(i, true);
            else
                ++i;
        }
        if (Gaps.Count() == 0)
            result &= ~ResultGaps;
    }
    if (result & ResultOverlays) {
        for (int32_t i = 0; i < Overlays.Count();) {
            OverlayGroup* group = static_cast<OverlayGroup*>(Overlays.At(i));
            if (ResolveOverlay(group))
                Overlays.RemoveAt(i, true);
            else
                ++i;
        }
        if (Overlays.Count() == 0)
            result &= ~ResultOverlays;
    }
    // Islands are rebuilt only when nothing but ResultRan is left; a remaining order or nesting
    // failure leaves them as they are.
    if (result == ResultRan) {
        BuildIslands();
        RemoveEmptyIslands();
        MakeMarkedSlits();
    }
    return result;
}

int32_t IslandBuilder::CloseGap(const Point2D& point)
{
    if (!VokDatabase::Get()->setup.joinLoose)
        return 0;
    // NearestGap leaves this untouched when there are no gaps, so the -1 is what marks an empty
    // list.
    int32_t nearest = -1;
    NearestGap(point, nearest);
    if (nearest < 0)
        return 0;
    EndJoin join(Gaps.At(nearest), nullptr);
    if (!join.IsJoined())
        return 0;
    Gaps.RemoveAt(nearest, true);
    return 1;
}

// Takes the part through ten ordered steps, testing for cancel before each. Leads found in steps 2
// and 4 are used for the start points in step 6, so that order must hold.
int32_t IslandBuilder::Process(int32_t runAll)
{
    int32_t result = ResultNoElements;
    if (!part)
        return result;
    DynPtrArray<Island> aside(false);
    part->TakeInactiveIslands(aside);
    DynArray<int32_t> leadFlags;
    if (progress)
        progress->BeginStage(20);
    bool stop = false;
    for (int32_t step = 0; step < 10 && !stop; ++step) {
        if (IsCancelled())
            break;
        switch (step) {
        case 0:
            BuildIslands();
            break;
        case 1:
            MakeMarkedSlits();
            break;
        case 2:
            if (progress)
                progress->BeginStage(3);
            DetectLeads(leadFlags, 0);
            StepProgress();
            part->PrepareDtLayer();
            result = Check(CheckEverything, runAll);
            StepProgress();
            if (result != ResultRan && VokDatabase::Get()->setup.joinLoose) {
                result = Repair(result);
                RemarkIslands();
            }
            // Gaps that survive the repair end the run: the later steps are skipped, but the
            // inactive islands are still put back below.
            if (result & ResultGaps) {
                MarkedToCentral();
                stop = true;
            }
            if (progress)
                progress->EndStage();
            break;
        case 3:
        case 8:
            ClassifyIslands();
            break;
        case 4:
            DetectLeads(leadFlags, 1);
            break;
        case 5:
            FixMarkedDirections();
            break;
        case 6:
            SetStartPoints(&leadFlags, 0);
            break;
        // The braces keep the box local, so the jump to a later case does not cross its
        // initialization. For bounds from (0, 0) to (100, 50) the point handed over is (100, 50).
        case 7: {
            Box2D box;
            part->GetBounds(box, 579);
            ReorderOpenIslands(Point2D(box.MaxX(), box.MaxY()));
            break;
        }
        // This second check replaces the word from step 2, so the caller gets the state after all
        // changes, with every check run whatever runAll says.
        case 9:
            part->PrepareDtLayer();
            result = Check(CheckEverything, 1);
            break;
        }
        StepProgress();
    }
    if (progress)
        progress->EndStage();
    part->InsertIslands(aside, false);
    if (result == ResultRan)
        ClearRepairs();
    return result;
}

int32_t IslandBuilder::TestWithin(int32_t mode)
{
    if (!part)
        return 0;
    CheckNesting(1);
    // Each test may delete its island: work from a copy of the list.
    DynPtrArray<Island> strays(false);
    for (int32_t i = 0; i < strayIslands.Count(); ++i)
        strays.InsertAt(strayIslands.Items()[i], -1);
    // Emptied before the tests, so the member list keeps no pointer to an island that a test
    // deletes.
    strayIslands.Clear();
    for (int32_t i = 0; i < strays.Count(); ++i) {
        if (Island* island = strays.Items()[i])
            WithinPart within(*part, island, mode);
    }
    return strays.Count();
}
