// Chaining loose elements into islands by walking their matching ends.
#include "geometry/profile/islands/IslandBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/TextHolder.h"
#include "core/VokText.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/IslandPrefetch.h"
#include "geometry/profile/islands/SettingsClasses.h"

namespace {
// Elements that are counted and chained: no notches and no reference points.
const uint32_t CountFilter = IslandBuilder::ProfileWalk;
const uint32_t ChainFilter = ElementCursor::SkipNotches | ElementCursor::SkipReferencePoints;
const int32_t SortOrderTextId = 4175;

double Normalised(double angle)
{
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

bool RemoveByIdentity(DynPtrArray<Island>& islands, const Island* island)
{
    int32_t lo = 0, hi = islands.Count() - 1;
    while (lo <= hi) {
        if (islands.Items()[lo] == island) {
            islands.RemoveAt(lo, false);
            return true;
        }
        if (islands.Items()[hi] == island) {
            islands.RemoveAt(hi, false);
            return true;
        }
        ++lo;
        --hi;
    }
    return false;
}

// Takes every island of gone out of islands in one pass, the rest keeping
// their order: what removing them one by one gives when no island stands
// twice in either list. False, and nothing changed, otherwise.
bool RemoveAllByIdentity(DynPtrArray<Island>& islands, const DynPtrArray<Island>& gone)
{
    const int32_t n = gone.Count();
    std::vector<const Island*> sorted;
    sorted.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        if (const Island* island = gone.Items()[i])
            sorted.push_back(island);
    }
    std::sort(sorted.begin(), sorted.end(), std::less<const Island*>());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return false;
    std::vector<uint8_t> met(sorted.size(), 0);
    auto find = [&sorted](const Island* island) {
        auto at = std::lower_bound(sorted.begin(), sorted.end(), island, std::less<const Island*>());
        return at != sorted.end() && *at == island ? at - sorted.begin() : -1;
    };
    for (int32_t i = 0; i < islands.Count(); ++i) {
        const auto at = find(islands.Items()[i]);
        if (at >= 0 && met[static_cast<size_t>(at)]++)
            return false;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (find(island) < 0)
            islands.Items()[kept++] = island;
    }
    islands.SetSize(kept);
    return true;
}

// Takes the sources out of the Part's islands, one by one in the plain
// search mode or when one pass cannot.
void TakeOutOfPart(DynPtrArray<Island>& islands, const DynPtrArray<Island>& sources, bool oneByOne)
{
    if (!oneByOne && RemoveAllByIdentity(islands, sources))
        return;
    for (int32_t i = 0; i < sources.Count(); ++i) {
        if (Island* island = sources.Items()[i])
            RemoveByIdentity(islands, island);
    }
}
}

int32_t IslandBuilder::TakeFirstFree(Point2D& chainPoint, int32_t& last, double& lastAngle)
{
    currentIsland = nullptr;
    currentSection = nullptr;
    if (remainingCount < 1 || index.FindNearestFree(chainPoint) < 1)
        return 0;
    const Point2D at = index.GetMatch(0)->point;
    index.CollectFree(at);
    remainingCount -= index.PruneDuplicates(true);
    if (index.MatchCount() < 1)
        return 0;
    const int32_t entry = index.MatchPosition(0);
    lastAngle = AppendToChain(entry, chainPoint);
    last = entry;
    return 1;
}

int32_t IslandBuilder::KeepPreferredMatches(int32_t last)
{
    auto keepOnly = [this](auto&& keep) {
        int32_t kept = 0;
        for (int32_t i = 0; i < index.MatchCount(); ++i)
            kept += keep(index.MatchPosition(i)) ? 1 : 0;
        if (kept == 0)
            return false;
        for (int32_t i = index.MatchCount() - 1; i >= 0; --i) {
            if (!keep(index.MatchPosition(i)))
                index.matches.RemoveAt(i);
        }
        return true;
    };
    bool applied = false;
    // Entries without a cursor stand on no island and no Section.
    const bool hasLast = last >= 0 && last < index.Count();
    Island* lastIsland = hasLast ? index.IslandOf(last) : nullptr;
    if (lastIsland) {
        applied = keepOnly([this, lastIsland](int32_t e) { return index.IslandOf(e) == lastIsland; });
    }
    if (index.MatchCount() > 1 && hasLast && index.EntryAt(last) && index.EntryAt(last)->cursor) {
        Section* section = index.SectionOf(last);
        if (section && section->toolNames.Count() > 0 && !section->ToolName(0).IsEmpty()) {
            const VokText name(section->ToolName(0));
            applied = keepOnly([this, &name](int32_t e) {
                Section* s = index.SectionOf(e);
                return s && s->toolNames.Count() > 0 && s->ToolName(0) == name;
            }) || applied;
        }
    }
    if (index.MatchCount() > 1 && !applied)
        index.matches.RemoveAll();
    return index.MatchCount();
}

void IslandBuilder::ReverseChain(Point2D& chainPoint)
{
    currentIsland->Reverse(1);
    KeepChainAnswer(nullptr, -1, false);
    ElementCursor c(ChainFilter, currentIsland);
    c.ToLast();
    if (Def* element = c.Current()) {
        currentSection = c.CurrentSection();
        chainPoint = element->EndPoint();
    }
}

int32_t IslandBuilder::ChooseByTurn(const Point2D& chainPoint, double lastAngle)
{
    int32_t best = -1;
    double bestAngle = -1;
    for (int32_t i = 0; i < index.MatchCount(); ++i) {
        Def* element = index.ElementOf(index.MatchPosition(i));
        if (!element)
            continue;
        Point2D nearer = element->NearerEnd(chainPoint);
        nearer.SetTolerance(0.01);
        if (!nearer.Equals(element->StartPoint()))
            element->Reverse();
        const double turn = Normalised(element->StartDirection() - lastAngle);
        if (turn > 0 && turn < 180 && turn > bestAngle) {
            bestAngle = turn;
            best = i;
        }
    }
    return best < 0 ? 0 : best;
}

int32_t IslandBuilder::RestoreUnchained(DynPtrArray<Island>& islands)
{
    int32_t restored = 0;
    for (int32_t i = islands.Count() - 1; i >= 0; --i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        island->RemoveEmptySlots(1);
        if (island->Count() == 0)
            continue;
        islands.RemoveAt(i, false);
        part->InsertIsland(island, -1);
        ++restored;
    }
    return restored;
}

int32_t IslandBuilder::ChainElements(DynPtrArray<Island>& islands, int32_t removeZeroLength)
{
    islandsBuilt = 0;
    MultiplePaths.DeleteAll();
    currentIsland = nullptr;
    currentSection = nullptr;

    // The count only sizes the progress stage, and without a monitor nothing
    // can cancel between the passes: then the short elements go in the pass
    // that adds the ends, and the sources are walked once instead of three
    // times.
    const bool watched = progress != nullptr;
    SetStatus(u"Counting Islands");
    int32_t count = 0;
    for (int32_t i = 0; watched && i < islands.Count(); ++i) {
        if (IsCancelled()) {
            ClearStatus();
            return islandsBuilt;
        }
        if (Island* island = islands.Items()[i])
            count += ElementCursor(CountFilter, island).Count();
    }

    if (removeZeroLength && watched) {
        SetStatus(u"Removing Zero Length Elements");
        const int32_t n = islands.Count();
        for (int32_t i = 0; i < n; ++i) {
            ShowProgress(n, i);
            if (IsCancelled()) {
                ClearStatus();
                return islandsBuilt;
            }
            Island* island = islands.Items()[i];
            for (int32_t s = 0; island && s < island->Count(); ++s) {
                if (Section* section = island->SectionAt(s))
                    count -= section->RemoveShortElements(nullptr);
            }
        }
        ClearStatus();
    }

    TakeOutOfPart(part->islands, islands, PlainSearches());
    islands.SetOwns(true);
    part->Invalidate(true, true, false);

    SetStatusAndStage(u"Building Sort List", count);
    RefreshTolerances();
    BeginSortList();
    SettingsClasses settings;
    SettingsClasses copies(SettingsClasses::Copied);
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (IsCancelled()) {
            ClearStatus();
            islands.SetOwns(false);
            RestoreUnchained(islands);
            islands.SetOwns(true);
            return islandsBuilt;
        }
        islandprefetch::Ahead(islands.Items(), islands.Count(), i);
        AddSourceEnds(islands.Items()[i], removeZeroLength && !watched, settings, copies);
    }
    settings.Clear();
    ClearStatus();
    return ChainSortList(islands, copies);
}

void IslandBuilder::BeginSortList()
{
    index.Reset(0, gapTolerance);
    remainingCount = 0;
    KeepChainAnswer(nullptr, -1, false);
}

void IslandBuilder::AddSourceEnds(Island* island, bool removeShort, SettingsClasses& settings,
                                  SettingsClasses& copies)
{
    if (!island)
        return;
    for (int32_t s = 0; removeShort && s < island->Count(); ++s) {
        if (Section* section = island->SectionAt(s))
            section->RemoveShortElements(nullptr);
    }
    island->RemoveEmptySlots(1);
    ElementCursor c(ChainFilter, island);
    if (!c.IsValid())
        return;
    // Numbered while each Section is at hand, so that the walk compares the
    // chain's settings with a source's only once per number; numbered by
    // what a copy takes too, so that new chain Sections copy the first
    // source of a number instead of reaching into each source in turn. The
    // settings number is that of the copy number's first Section, which the
    // numbering reads once while the sources in a row share it.
    do {
        Def* element = c.Current();
        if (!element)
            continue;
        const Section* section = c.CurrentSection();
        const int32_t copyNumber = copies.ClassOf(section);
        const Section* first = copies.FirstOf(copyNumber);
        index.AddElementEnds(c, element->kind != Def::KindCircle && element->kind != Def::KindPierce,
                             settings.ClassOf(first ? first : section), copyNumber);
        ++remainingCount;
    } while (!c.Next());
}

int32_t IslandBuilder::ChainSortList(DynPtrArray<Island>& islands, SettingsClasses& copies)
{
    // The copy numbers' first Sections are sources, which stay until the
    // chaining is done.
    chainCopies = &copies;
    SetStatus(VokText(TextHolder::GetText(SortOrderTextId)));
    index.SetRange(0, gapTolerance);
    index.Sort();
    index.OrderPins();
    Point2D chainPoint(0, 0);
    int32_t last = -1;
    double lastAngle = 0;
    TakeFirstFree(chainPoint, last, lastAngle);

    SetStatusAndStage(u"Applying Sort Order To Islands", remainingCount);
    bool reversedAtDeadEnd = false, reversedAtBranch = false;
    while (remainingCount > 0) {
        if (IsCancelled())
            break;
        int32_t found = index.CollectFree(chainPoint);
        if (found > 1) {
            remainingCount -= index.PruneDuplicates(false);
            found = index.MatchCount();
        }
        if (found > 1)
            found = KeepPreferredMatches(last);

        int32_t take = -1;
        if (found == 1) {
            take = 0;
        } else if (found > 1) {
            if (!reversedAtBranch && currentIsland) {
                ReverseChain(chainPoint);
                reversedAtBranch = true;
                continue;
            }
            take = ChooseByTurn(chainPoint, lastAngle);
        } else {
            if (!reversedAtDeadEnd && currentIsland) {
                ReverseChain(chainPoint);
                reversedAtDeadEnd = true;
                continue;
            }
            reversedAtDeadEnd = reversedAtBranch = false;
            if (!TakeFirstFree(chainPoint, last, lastAngle))
                break;   // nothing free is left: the rest were dropped
            StepProgress();
            continue;
        }
        const int32_t entry = index.MatchPosition(take);
        lastAngle = AppendToChain(entry, chainPoint);
        last = entry;
        if (!currentIsland)
            reversedAtDeadEnd = reversedAtBranch = false;
        StepProgress();
    }
    KeepChainAnswer(nullptr, -1, false);
    chainCopies = nullptr;
    copies.Clear();
    const bool cancelled = remainingCount > 0 && IsCancelled();
    ClearStatus();
    currentIsland = nullptr;
    currentSection = nullptr;

    // Chained elements now belong to the new islands: leave them out of the
    // source islands, which are deleted with whatever else they hold.
    if (!index.ClearUsedPinnedSlots()) {
        for (int32_t i = 0; i < index.Count(); ++i) {
            EndPoint* e = index.EntryAt(i);
            if (e && e->cursor && index.UsedFlag(i) == EndPointIndex::FlagUsed) {
                Def*& slot = e->cursor->Current();
                if (slot)
                    slot = nullptr;
            }
        }
    }
    index.Unpin();
    if (cancelled) {
        islands.SetOwns(false);
        RestoreUnchained(islands);
        islands.SetOwns(true);
    }
    RemoveEmptyIslands();
    AddMarkedIslandBoxes();
    islandsBuilt = 1;
    return 1;
}

int32_t IslandBuilder::ChainInOnePass(DynPtrArray<Island>& sources, DynPtrArray<Def>& markers)
{
    // What the separate passes do to each island in turn, while it is at
    // hand: its markers taken, its check, and its ends listed when it is a
    // source. The checks keep the tolerance they had; the chaining refreshes
    // it as ChainElements does, after the list is built.
    SetStatusAndStage(u"Building Sort List", 0);
    BeginSortList();
    SettingsClasses settings;
    SettingsClasses copies(SettingsClasses::Copied);
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        islandprefetch::AheadOfChecks(part->islands.Items(), part->islands.Count(), i);
        Island* island = part->islands.Items()[i];
        if (!island)
            continue;
        part->TakeReferencePoints(*island, -1, &markers);
        if (!island->affectsRepair || SettleForChaining(island) != 0)
            continue;
        sources.InsertAt(island, -1);
        AddSourceEnds(island, true, settings, copies);
    }
    settings.Clear();
    part->Invalidate(true, true, false);
    islandsBuilt = 0;
    MultiplePaths.DeleteAll();
    currentIsland = nullptr;
    currentSection = nullptr;
    TakeOutOfPart(part->islands, sources, false);
    sources.SetOwns(true);
    RefreshTolerances();
    ClearStatus();
    return ChainSortList(sources, copies);
}

int32_t IslandBuilder::BuildIslands()
{
    if (!part)
        return 0;
    // Marker elements stay out of the chaining and go back at the end.
    DynPtrArray<Def> markers(true);
    DynPtrArray<Island> sources(false);
    int32_t result = 0;
    if (!progress && !PlainSearches()) {
        // Nothing can cancel between the passes: they go in one.
        result = ChainInOnePass(sources, markers);
    } else {
        part->TakeReferencePoints(-1, &markers);
        for (int32_t i = 0; i < part->islands.Count(); ++i) {
            if (IsCancelled()) {
                part->InsertElementsAtStart(markers);
                return islandsBuilt;
            }
            islandprefetch::AheadOfChecks(part->islands.Items(), part->islands.Count(), i);
            Island* island = part->islands.Items()[i];
            if (!island || !island->affectsRepair)
                continue;
            if (SettleForChaining(island) == 0)
                sources.InsertAt(island, -1);
        }
        result = ChainElements(sources, 1);
    }
    if (sources.Owns() && !IsCancelled())
        ChainOpenIslands(0);
    part->InsertElementsAtStart(markers);
    if (!sources.Owns())
        sources.Clear();   // cancelled early: the islands are still the Part's
    else
        index.Reset(0, gapTolerance);   // its cursors stand on the sources
    // Asking ahead for each source's parts here measured no faster: the
    // time goes to the heap's own work of freeing them.
    sources.DeleteAll();
    return result;
}
