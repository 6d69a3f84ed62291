// The island builder: its groups, tolerances, status and progress.
#include "geometry/profile/islands/IslandBuilder.h"

#include <new>

#include "app/ProgressMonitor.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "gui/menus/InformationBar.h"

// Without a part given, the builder makes its own and ownsPart has the destructor delete it. If
// that allocation fails, part stays null, which is why the methods of the run test it. The
// database must be reachable here, since the tolerances are read at once.
IslandBuilder::IslandBuilder(Part* p, ProgressMonitor* monitor, InformationBar* bar)
    : part(p), currentIsland(nullptr), currentSection(nullptr), ownsPart(0), statusBar(bar),
      progress(monitor), strayIslands(false), repairBoxes(true), index(0, NoValue), islandsBuilt(0),
      crossingCount(-1), gapTolerance(0), closingDistance(0), progressShown(0),
      remainingCount(0)
{
    if (!part) {
        part = new (std::nothrow) Part();
        ownsPart = part ? 1 : 0;
    }
    RefreshTolerances();
}

IslandBuilder::~IslandBuilder()
{
    if (ownsPart)
        delete part;
    part = nullptr;
    repairBoxes.DeleteAll();
    Overlays.DeleteAll();
    Crossings.DeleteAll();
    Gaps.DeleteAll();
    OpenEnds.DeleteAll();
    index.Reset(0, NoValue);
    MultiplePaths.DeleteAll();
}

// These are copies: a change in the setup takes effect here only at the next call.
void IslandBuilder::RefreshTolerances()
{
    const SetupInfo& setup = VokDatabase::Get()->setup;
    gapTolerance = setup.GetGapTolerance();
    closingDistance = setup.joinGapLarge;
}

void IslandBuilder::SetStatus(const VokText& text)
{
    if (statusBar) {
        statusBar->SetText(text, 0);
        statusBar->Update();
    }
    if (progress)
        progress->SetCaption(text);
}

void IslandBuilder::SetStatusAndStage(const VokText& text, int32_t steps)
{
    SetStatus(text);
    if (progress)
        progress->BeginStage(steps);
}

// Ends a stage as well as clearing the text, so it pairs with SetStatusAndStage, not with a plain
// SetStatus.
void IslandBuilder::ClearStatus()
{
    const VokText empty;
    if (statusBar) {
        statusBar->SetText(empty, 0);
        statusBar->Update();
    }
    if (progress) {
        progress->SetCaption(empty);
        progress->EndStage();
    }
}

void IslandBuilder::ShowProgress(int32_t total, int32_t position)
{
    if (!progress)
        return;
    progress->SetPosition(total, position);
    progressShown = 1;
}

void IslandBuilder::StepProgress()
{
    if (progress)
        progress->Step();
}

// Without a progress monitor a run cannot be cancelled.
bool IslandBuilder::IsCancelled()
{
    return progress && progress->IsCancelled();
}

void IslandBuilder::DrawGroups(DefGroupList& list, DefDrawContext& context, const Box2D* clip)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (DefGroup* group = list.Items()[i])
            group->Draw(context, clip);
    }
}

// Null entries are passed over but still counted, so found is a true index into the list. With
// distances 5, 2, 2 it becomes 1, as a tie keeps the earlier group. When there is no group, found
// is not written and NoValue is returned; callers set found beforehand.
double IslandBuilder::NearestIn(const DefGroupList& list, const Point2D& point, int32_t& found)
{
    double best = NoValue;
    int32_t first = -1;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const DefGroup* group = list.Items()[i];
        if (!group)
            continue;
        double d = group->DistanceTo(point);
        // The test on first accepts the first group whatever its distance, without relying on how
        // NoValue compares.
        if (first < 0 || d < best) {
            best = d;
            first = i;
        }
    }
    if (first >= 0)
        found = first;
    return best;
}

double IslandBuilder::NearestGap(const Point2D& point, int32_t& found) const
{
    return NearestIn(Gaps, point, found);
}

double IslandBuilder::NearestCrossing(const Point2D& point, int32_t& found) const
{
    return NearestIn(Crossings, point, found);
}

// Matches element ends against element starts in two walks of the island: the first puts every
// start into the index, the second looks up each end. All starts must be in and sorted before the
// first lookup, so the walks cannot be merged. A null island leaves the index empty, with the
// current gap tolerance as its range.
void IslandBuilder::CollectIslandMatches(Island* island)
{
    RefreshTolerances();
    index.Reset(0, gapTolerance);
    if (!island)
        return;
    ElementCursor cursor(ProfileWalk, island);
    const int32_t n = cursor.Count();
    cursor.ToFirst();
    for (int32_t i = 0; i < n; ++i, cursor.Next()) {
        if (Def* element = cursor.Current())
            index.Add(element->StartPoint(), true, EndPoint::CodeIslandStart, nullptr);
    }
    index.Sort();
    cursor.ToFirst();
    for (int32_t i = 0; i < n; ++i, cursor.Next()) {
        if (Def* element = cursor.Current())
            index.CollectFree(element->EndPoint());
        StepProgress();
    }
}
