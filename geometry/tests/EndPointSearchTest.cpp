#include "testing/VokTest.h"
#include <memory>
#include <algorithm>
#include <random>
#include <vector>

#include "app/ProgressMonitor.h"
#include "core/Box2D.h"

#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/profile/islands/EndPointIndex.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

struct RandomEnds
{
    uint32_t seed;
    int points;
    int columns;      // distinct x values the points share
    double spread;    // y runs over 0 .. spread
    double minimum;
    double maximum;
};

// Points on a few shared x values, some of them repeated exactly, with every
// second one tracked (as element starts and ends are).
void FillBoth(EndPointIndex& a, EndPointIndex& b, const RandomEnds& c, std::mt19937& random)
{
    std::uniform_int_distribution<int> column(0, c.columns - 1);
    std::uniform_real_distribution<double> along(0, c.spread);
    Point2D last(0, 0);
    for (int i = 0; i < c.points; ++i) {
        Point2D p(column(random) * 0.75, std::floor(along(random) * 4) / 4);
        if (i > 0 && random() % 5 == 0)
            p = last;
        const bool track = i % 2 == 1;
        a.Add(p, track, EndPoint::CodeEnd, nullptr);
        b.Add(p, track, EndPoint::CodeEnd, nullptr);
        last = p;
    }
    a.Sort();
    b.Sort();
}

// A scanning and a gridded index over the same random ends.
struct SearchPair
{
    SearchPair(const RandomEnds& c, std::mt19937& random) : plain(c.minimum, c.maximum), grid(c.minimum, c.maximum)
    {
        plain.searchMode = EndPointIndex::SearchPlain;
        grid.searchMode = EndPointIndex::SearchFast;
        FillBoth(plain, grid, c, random);
    }
    EndPointIndex plain;
    EndPointIndex grid;
};

// The entries' flag indexes in the index's order.
std::vector<int32_t> InsertionFlags(EndPointIndex& index)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < index.Count(); ++i)
        out.push_back(index.EntryAt(i)->flagIndex);
    return out;
}

// The match positions of the last search.
std::vector<int32_t> Matches(EndPointIndex& index)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < index.MatchCount(); ++i)
        out.push_back(index.MatchPosition(i));
    return out;
}

Island* Loose(Part& part, DynPtrArray<Island>& list, Def* element)
{
    Island* island = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(element);
    island->InsertSection(s);
    part.InsertIsland(island);
    list.InsertAt(island, -1);
    return island;
}

// Squares on a lattice (so many ends share an x), stray lines between
// lattice points, duplicated lines and circles, all shuffled.
void LooseContours(Part& part, DynPtrArray<Island>& list, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Def*> loose;
    for (int i = 0; i < 60; ++i) {
        const double x = (random() % 6) * 10.0, y = (random() % 12) * 10.0;
        const double s = 5 + (random() % 3);
        loose.push_back(new LineDef(x, y, x + s, y, 0));
        loose.push_back(new LineDef(x + s, y + s, x + s, y, 0));
        loose.push_back(new LineDef(x + s, y + s, x, y + s, 0));
        loose.push_back(new LineDef(x, y, x, y + s, 0));
    }
    for (int i = 0; i < 80; ++i) {
        const double x0 = (random() % 8) * 5.0, y0 = (random() % 20) * 5.0;
        const double x1 = x0 + (random() % 3) * 5.0, y1 = y0 + 5.0;
        loose.push_back(new LineDef(x0, y0, x1, y1, 0));
        if (i % 7 == 0)
            loose.push_back(new LineDef(x1, y1, x0, y0, 0));
        if (i % 9 == 0)
            loose.push_back(new LineDef(x0, y0, x0, y0, 0));   // of no length
    }
    for (int i = 0; i < 15; ++i)
        loose.push_back(new CircleDef((random() % 6) * 10.0, (random() % 12) * 10.0, 2, 0, 0));
    std::shuffle(loose.begin(), loose.end(), random);
    for (Def* d : loose)
        Loose(part, list, d);
}

// Every island's elements as kind and end points, in order.
std::vector<double> Chained(Part& part)
{
    std::vector<double> out;
    for (int32_t i = 0; i < part.Count(); ++i) {
        ElementCursor c(0, part.IslandAt(i));
        const int n = c.Count();
        out.push_back(-1e9 - n);
        c.ToFirst();
        for (int k = 0; k < n; ++k, c.Next()) {
            const Def* d = c.Current();
            out.insert(out.end(), {static_cast<double>(d->kind), d->StartPoint().X(), d->StartPoint().Y(),
                                   d->EndPoint().X(), d->EndPoint().Y()});
        }
    }
    return out;
}

// What stays in the source islands after chaining: the elements left out
// (duplicates dropped, zero-length ones kept out), island by island.
std::vector<double> Left(DynPtrArray<Island>& sources)
{
    std::vector<double> out;
    for (int32_t i = 0; i < sources.Count(); ++i) {
        Island* island = sources.Items()[i];
        out.push_back(-1e9 - i);
        for (int32_t s = 0; island && s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                const Def* d = section->ElementAt(e);
                if (d)
                    out.insert(out.end(), {static_cast<double>(d->kind), d->StartPoint().X(), d->StartPoint().Y()});
            }
        }
    }
    return out;
}

} // namespace

// The grid search and the plain scan, side by side on the same entries and
// the same flags, call by call.
TEST(EndPointSearchTest, GridGivesTheScansMatchesInTheScansOrder)
{
    const RandomEnds cases[] = {
        {1, 400, 3, 50, 0, 0.6},      // long columns sharing x
        {2, 300, 40, 10, 0, 0.3},     // many columns, short runs
        {3, 500, 5, 20, 0.2, 1.0},    // a minimum distance too
        {4, 200, 2, 200, 0, 4.0},     // gap wider than the column spacing
        {5, 70, 1, 3, 0, 0.01},       // one column, exact points only
        {6, 400, 12, 8, 0, 0.75},     // neighbours right at the range, across cell edges
    };
    for (const RandomEnds& c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937 random(c.seed);
        SearchPair pair(c, random);
        EndPointIndex &plain = pair.plain, &grid = pair.grid;
        ASSERT_EQ(plain.Count(), grid.Count());
        for (int32_t i = 0; i < plain.Count(); ++i)
            ASSERT_TRUE(plain.EntryAt(i)->point.X() == grid.EntryAt(i)->point.X() &&
                        plain.EntryAt(i)->point.Y() == grid.EntryAt(i)->point.Y());
        const int32_t flagValues[] = {EndPointIndex::FlagUsed, EndPointIndex::FlagFree,
                                      EndPointIndex::FlagDiscarded};
        for (int call = 0; call < 3000; ++call) {
            const int32_t at = random() % plain.Count();
            const Point2D& p = plain.EntryAt(at)->point;
            const Point2D probe(p.X() + (random() % 3) * 0.1, p.Y() - (random() % 3) * 0.1);
            switch (random() % 5) {
            case 0: {
                const int32_t value = flagValues[random() % 5 < 4 ? 0 : 1 + random() % 2];
                plain.SetUsedFlag(at, value);
                grid.SetUsedFlag(at, value);
                break;
            }
            case 1:
                ASSERT_EQ(plain.FindNearestFree(probe), grid.FindNearestFree(probe)) << call;
                ASSERT_EQ(Matches(plain), Matches(grid)) << call;
                break;
            case 2: {
                // An element's box about its centre, the range widened to
                // half its width, as the overlay check asks.
                const double w = (random() % 8) * 0.5, h = (random() % 8) * 0.5;
                const Box2D box(probe.X() - w, probe.Y() - h, probe.X() + w, probe.Y() + h);
                const double range = w > c.maximum ? w : c.maximum;
                plain.SetRange(0, range);
                grid.SetRange(0, range);
                ASSERT_EQ(plain.CollectInBox(probe, box), grid.CollectInBox(probe, box)) << call;
                ASSERT_EQ(Matches(plain), Matches(grid)) << call;
                plain.SetRange(c.minimum, c.maximum);
                grid.SetRange(c.minimum, c.maximum);
                break;
            }
            default:
                ASSERT_EQ(plain.CollectFree(probe), grid.CollectFree(probe)) << call;
                ASSERT_EQ(Matches(plain), Matches(grid)) << call;
                break;
            }
        }
        // Ends added after the sort: sorted again, the grid stands on the new
        // order and not on what it kept of the old one.
        FillBoth(plain, grid, RandomEnds{c.seed, 60, c.columns, c.spread, c.minimum, c.maximum}, random);
        for (int call = 0; call < 500; ++call) {
            const Point2D& p = plain.EntryAt(random() % plain.Count())->point;
            const Point2D probe(p.X() + (random() % 3) * 0.1, p.Y());
            ASSERT_EQ(plain.CollectFree(probe), grid.CollectFree(probe)) << call;
            ASSERT_EQ(Matches(plain), Matches(grid)) << call;
            ASSERT_EQ(plain.FindNearestFree(probe), grid.FindNearestFree(probe)) << call;
            ASSERT_EQ(Matches(plain), Matches(grid)) << call;
        }
        // Everything used, then the nearest free is nothing on both.
        for (int32_t i = 0; i < plain.Count(); ++i) {
            plain.SetUsedFlag(i, EndPointIndex::FlagUsed);
            grid.SetUsedFlag(i, EndPointIndex::FlagUsed);
        }
        const Point2D somewhere(1, 1);
        EXPECT_EQ(plain.FindNearestFree(somewhere), grid.FindNearestFree(somewhere));
        EXPECT_EQ(plain.CollectFree(somewhere), grid.CollectFree(somewhere));
    }
}

// One index reset and filled again, larger and smaller than before, sorts and
// searches through the work blocks its earlier rounds gave back, whatever
// they still hold: as a fresh index scanning does.
TEST(EndPointSearchTest, AReusedIndexSearchesAsAFreshOne)
{
    std::mt19937 random(77);
    EndPointIndex grid(0, 0.6);
    grid.searchMode = EndPointIndex::SearchFast;
    const RandomEnds rounds[] = {
        {1, 9000, 60, 400, 0, 0.6},
        {2, 3000, 8, 100, 0.1, 0.6},
        {3, 7000, 200, 40, 0, 0.6},
    };
    for (const RandomEnds& c : rounds) {
        SCOPED_TRACE(c.seed);
        EndPointIndex plain(c.minimum, c.maximum);
        plain.searchMode = EndPointIndex::SearchPlain;
        grid.Reset(c.minimum, c.maximum);
        FillBoth(plain, grid, c, random);
        ASSERT_EQ(InsertionFlags(plain), InsertionFlags(grid));
        for (int call = 0; call < 2000; ++call) {
            const int32_t at = random() % plain.Count();
            const Point2D& p = plain.EntryAt(at)->point;
            const Point2D probe(p.X() + (random() % 3) * 0.1, p.Y() - (random() % 3) * 0.1);
            if (call % 3 == 0) {
                plain.SetUsedFlag(at, EndPointIndex::FlagUsed);
                grid.SetUsedFlag(at, EndPointIndex::FlagUsed);
            }
            ASSERT_EQ(plain.CollectFree(probe), grid.CollectFree(probe)) << call;
            ASSERT_EQ(Matches(plain), Matches(grid)) << call;
            ASSERT_EQ(plain.FindNearestFree(probe), grid.FindNearestFree(probe)) << call;
            ASSERT_EQ(Matches(plain), Matches(grid)) << call;
        }
        EXPECT_GT(grid.Scratch()->KeptCount(), 0);
    }
}

// Where a halving search over the sorted ends lands first near a point:
// with the grid's kept probes as on the entries themselves, for more ends
// than the kept levels reach and for points off every end and off the ends'
// span.
TEST(EndPointSearchTest, FirstNearEndIsTheHalvingSearchsAnswer)
{
    const RandomEnds cases[] = {
        {21, 40000, 30000, 50, 0, 0.01},   // beyond the kept levels, short runs
        {22, 16384, 60, 20, 0, 0.6},    // exactly the kept levels
        {23, 5000, 2000, 4, 0, 0.01},   // short runs, exact points only
        {24, 3, 2, 4, 0, 0.6},
    };
    for (const RandomEnds& c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937 random(c.seed);
        SearchPair pair(c, random);
        EndPointIndex &plain = pair.plain, &grid = pair.grid;
        ASSERT_EQ(plain.CollectFree(Point2D(0, 0)), grid.CollectFree(Point2D(0, 0)));
        std::uniform_real_distribution<double> x(-10, c.columns * 0.75 + 10);
        for (int call = 0; call < 4000; ++call) {
            const Point2D p = call % 2 ? plain.EntryAt(random() % plain.Count())->point : Point2D(x(random), 0);
            const Point2D probe(p.X() + (random() % 5) * 0.1, p.Y());
            ASSERT_EQ(plain.FindFirst(probe), grid.FindFirst(probe)) << call << " " << probe.X();
        }
    }
}

// Off-grid probes and ranges the grid cannot hold fall back to the scan.
TEST(EndPointSearchTest, FarProbesAndHugeRangesStillMatchTheScan)
{
    EndPointIndex plain(0, 1), grid(0, 1);
    plain.searchMode = EndPointIndex::SearchPlain;
    grid.searchMode = EndPointIndex::SearchFast;
    for (int i = 0; i < 100; ++i) {
        plain.Add(Point2D(i % 10, i / 10), true, EndPoint::CodeEnd, nullptr);
        grid.Add(Point2D(i % 10, i / 10), true, EndPoint::CodeEnd, nullptr);
    }
    plain.Sort();
    grid.Sort();
    const double ranges[] = {1, 2147483647.0, 1e300};
    const Point2D probes[] = {Point2D(3, 3), Point2D(1e20, 0), Point2D(-5, 4.5), Point2D(9.5, 9.5)};
    for (double maximum : ranges) {
        plain.SetRange(0, maximum);
        grid.SetRange(0, maximum);
        for (const Point2D& p : probes) {
            SCOPED_TRACE(maximum);
            ASSERT_EQ(plain.CollectFree(p), grid.CollectFree(p));
            EXPECT_EQ(Matches(plain), Matches(grid));
            ASSERT_EQ(plain.FindNearestFree(p), grid.FindNearestFree(p));
            EXPECT_EQ(Matches(plain), Matches(grid));
        }
    }
}

// Chaining the same loose contours through either search builds the same
// islands, element by element.
TEST(EndPointSearchTest, ChainingThroughTheGridBuildsTheSameIslands)
{
    for (uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        Part viaScan, viaGrid;
        DynPtrArray<Island> scanList, gridList;
        LooseContours(viaScan, scanList, seed);
        LooseContours(viaGrid, gridList, seed);
        IslandBuilder scanBuilder(&viaScan), gridBuilder(&viaGrid);
        scanBuilder.index.searchMode = EndPointIndex::SearchPlain;
        gridBuilder.index.searchMode = EndPointIndex::SearchFast;
        EXPECT_EQ(1, scanBuilder.ChainElements(scanList, 1));
        EXPECT_EQ(1, gridBuilder.ChainElements(gridList, 1));
        EXPECT_GT(viaScan.Count(), 1);
        EXPECT_EQ(viaScan.Count(), viaGrid.Count());
        EXPECT_EQ(Chained(viaScan), Chained(viaGrid));
        EXPECT_EQ(Left(scanList), Left(gridList));
    }
}

// Chaining watched by a progress monitor walks the sources pass by pass;
// unwatched it takes the short elements out as it adds the ends. Both build
// the same islands and leave the same elements behind.
TEST(EndPointSearchTest, ChainingWithAndWithoutAMonitorBuildsTheSameIslands)
{
    for (uint32_t seed : {21u, 22u}) {
        SCOPED_TRACE(seed);
        Part watchedPart, freePart;
        DynPtrArray<Island> watchedList, freeList;
        LooseContours(watchedPart, watchedList, seed);
        LooseContours(freePart, freeList, seed);
        ProgressMonitor monitor;
        IslandBuilder watched(&watchedPart, &monitor), unwatched(&freePart);
        EXPECT_EQ(1, watched.ChainElements(watchedList, 1));
        EXPECT_EQ(1, unwatched.ChainElements(freeList, 1));
        EXPECT_GT(watchedPart.Count(), 1);
        EXPECT_EQ(Chained(watchedPart), Chained(freePart));
        EXPECT_EQ(Left(watchedList), Left(freeList));
    }
}

namespace {

// Every island's Sections as element count, kerf, first tool name's length
// and first allowance, in order.
std::vector<double> SectionsOf(Part& part)
{
    std::vector<double> out;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        out.push_back(-1e9 - (island ? island->Count() : -1));
        if (island)
            out.insert(out.end(), {static_cast<double>(island->cutSide), island->stitchCut ? 1.0 : 0.0});
        for (int32_t s = 0; island && s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section)
                continue;
            const VokText& tool = section->ToolName(0);
            out.insert(out.end(), {static_cast<double>(section->Count()), static_cast<double>(section->kerf),
                                   static_cast<double>(tool.Length()), tool.Length() > 2 ? double(tool.CStr()[2]) : 0,
                                   section->allowances.Count() > 0 ? section->allowances.At(0) : -99,
                                   static_cast<double>(section->marks), static_cast<double>(section->GetBevel()),
                                   static_cast<double>(section->islandMark), static_cast<double>(section->mirrored),
                                   section->spareValue1});
        }
    }
    return out;
}

// Loose squares whose sides carry a few settings: tool, kerf, allowance
// (zero of either sign), pocket value and a connector mark; and what a copy
// takes without it counting as a setting (bevel, island mark, mirroring, a
// spare value) and the islands' cut side and stitch cut. Shuffled.
void MixedSettingsSquares(Part& part, DynPtrArray<Island>& list, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Island*> islands;
    for (int k = 0; k < 80; ++k) {
        const double x = (k % 10) * 20.0, y = (k / 10) * 20.0;
        const double p[5][2] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}};
        for (int i = 0; i < 4; ++i) {
            const int kind = random() % 7;
            Island* island = new Island(random() % 4 ? Island::Outer : Island::Inner);
            if (random() % 6 == 0)
                island->stitchCut = new StitchCutInfo(5, 2, 0, nullptr, 0);
            Section* s = new Section(kind == 1 ? u"CT2" : u"CT1", kind == 2 ? 2 : 1);
            if (kind == 3)
                s->SetAllowance(0.5, 0);
            if (kind == 4)
                s->SetAllowance(-0.0, 0);
            if (kind == 5)
                s->pocketValue = 3;
            if (kind == 6 && random() % 2)
                s->marks |= Section::MarkConnector;
            switch (random() % 6) {
            case 1: s->SetBevel(2); break;
            case 2: s->islandMark = 7; break;
            case 3: s->mirrored = 1; break;
            case 4: s->spareValue1 = 0.25; break;
            default: break;
            }
            s->InsertElement(new LineDef(p[i][0], p[i][1], p[i + 1][0], p[i + 1][1], 0));
            island->InsertSection(s);
            islands.push_back(island);
        }
    }
    std::shuffle(islands.begin(), islands.end(), random);
    for (Island* island : islands) {
        part.InsertIsland(island);
        list.InsertAt(island, -1);
    }
}

} // namespace

// Chained elements go into one Section while their settings agree: the fast
// walk, which compares a chain's Section with each settings number once,
// splits the chains into the same Sections as the plain walk.
TEST(EndPointSearchTest, ChainingSplitsSectionsByTheirSettingsAsThePlainPathDoes)
{
    for (uint32_t seed : {51u, 52u, 53u}) {
        SCOPED_TRACE(seed);
        Part plainPart, fastPart;
        DynPtrArray<Island> plainList, fastList;
        MixedSettingsSquares(plainPart, plainList, seed);
        MixedSettingsSquares(fastPart, fastList, seed);
        IslandBuilder plain(&plainPart), fast(&fastPart);
        plain.index.searchMode = EndPointIndex::SearchPlain;
        fast.index.searchMode = EndPointIndex::SearchFast;
        EXPECT_EQ(1, plain.ChainElements(plainList, 1));
        EXPECT_EQ(1, fast.ChainElements(fastList, 1));
        EXPECT_EQ(80, plainPart.Count());
        EXPECT_EQ(Chained(plainPart), Chained(fastPart));
        const std::vector<double> sections = SectionsOf(plainPart);
        EXPECT_EQ(sections, SectionsOf(fastPart));
        // Some chains were split, some kept whole.
        int32_t sectionCount = 0;
        for (int32_t i = 0; i < plainPart.Count(); ++i)
            sectionCount += plainPart.IslandAt(i)->Count();
        EXPECT_GT(sectionCount, 80);
        EXPECT_LT(sectionCount, 320);
    }
}
