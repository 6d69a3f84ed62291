#include "testing/VokTest.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/profile/islands/EndPointIndex.h"
#include "geometry/profile/islands/CellSort.h"
#include "geometry/profile/islands/EndPointSort.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/leads/LeadsInfo.h"

namespace {

enum SortInputOrder { SortShuffled, SortAscending, SortDescending };

struct SortCase
{
    uint32_t seed;
    int points;
    int columns;       // distinct x values
    int levels;        // distinct y values
    double jitter;     // share of points moved off their column and level by less than the range
    double minimum;
    double maximum;
    SortInputOrder order;
};

// Ends on a few columns and levels, many repeated exactly, some nudged
// within range of their neighbours; every entry tracked, so its flag index
// is its place of insertion.
void FillSortCase(EndPointIndex& index, const SortCase& c)
{
    std::mt19937 random(c.seed);
    std::vector<Point2D> points;
    std::uniform_real_distribution<double> nudge(-0.45 * c.maximum, 0.45 * c.maximum);
    std::uniform_real_distribution<double> share(0, 1);
    for (int i = 0; i < c.points; ++i) {
        Point2D p((random() % c.columns) * 10.0, (random() % c.levels) * 5.0);
        if (share(random) < c.jitter)
            p = Point2D(p.X() + nudge(random), p.Y() + nudge(random));
        points.push_back(p);
    }
    auto byX = [](const Point2D& a, const Point2D& b) { return a.X() < b.X() || (a.X() == b.X() && a.Y() < b.Y()); };
    if (c.order == SortAscending)
        std::sort(points.begin(), points.end(), byX);
    if (c.order == SortDescending)
        std::sort(points.rbegin(), points.rend(), byX);
    for (const Point2D& p : points)
        index.Add(p, true, EndPoint::CodeEnd, nullptr);
}

std::vector<int32_t> InsertionOrder(EndPoint* const* items, int32_t n)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n; ++i)
        out.push_back(items[i]->flagIndex);
    return out;
}

// Sets the setup's gaps for one test, restored afterwards.
class ChainingGaps
{
public:
    explicit ChainingGaps(double gap)
        : setup(VokDatabase::Get()->setup), units0(setup.unitSystem), gap0(setup.joinGap), large0(setup.joinGapLarge)
    {
        setup.unitSystem = SetupInfo::UnitsMetric;
        setup.joinGap = gap;
        setup.joinGapLarge = 1.0;
    }
    ~ChainingGaps()
    {
        setup.unitSystem = units0;
        setup.joinGap = gap0;
        setup.joinGapLarge = large0;
    }

private:
    SetupInfo& setup;
    int32_t units0;
    double gap0;
    double large0;
};

// A plate outline of short lines whose ends are nudged apart by less than
// the gap (so ends off each other's y stand within range), round holes of
// two arcs, a few doubled lines and stray lines, one island per element,
// and a few closed squares, shuffled, some reversed.
void RandomLoosePlate(Part& part, DynPtrArray<Island>* list, uint32_t seed, double gap)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> nudge(-0.3 * gap, 0.3 * gap);
    const int lines = 200 + static_cast<int>(random() % 200);
    const double w = 400, h = 200, perimeter = 2 * (w + h);
    auto at = [&](double s) {
        if (s < h)
            return Point2D(0, s);
        if (s < h + w)
            return Point2D(s - h, h);
        if (s < 2 * h + w)
            return Point2D(w, h - (s - h - w));
        return Point2D(w - (s - 2 * h - w), 0);
    };
    std::vector<Point2D> corners;
    for (int i = 0; i < lines; ++i) {
        Point2D p = at(perimeter * i / lines);
        if (random() % 2)
            p = Point2D(p.X() + nudge(random), p.Y() + nudge(random));
        corners.push_back(p);
    }
    std::vector<Def*> elements;
    for (int i = 0; i < lines; ++i) {
        const Point2D a = corners[i], b = corners[(i + 1) % lines];
        elements.push_back(random() % 3 ? new LineDef(a, b) : new LineDef(b, a));
        if (random() % 17 == 0)
            elements.push_back(new LineDef(a, b));
    }
    for (int k = 0; k < 12; ++k) {
        const double cx = 40 + 60 * (k % 6), cy = 50 + 100 * (k / 6);
        elements.push_back(new ArcDef(cx, cy, 10, 0, 180, 0));
        elements.push_back(new ArcDef(cx, cy, 10, 0, 180, 1));
    }
    for (int k = 0; k < 10; ++k) {
        const double x = 20 + (random() % 30) * 10.0, y = 20 + (random() % 15) * 10.0;
        elements.push_back(new LineDef(x, y, x + 10, y + (random() % 2) * 10.0, 0));
    }
    std::vector<std::vector<Def*>> islands;
    for (Def* d : elements)
        islands.push_back({d});
    // Closed squares, which the island build keeps as they are.
    for (int k = 0; k < 5; ++k) {
        const double x = 30 + 70 * k, y = 150;
        islands.push_back({new LineDef(x, y, x + 8, y, 0), new LineDef(x + 8, y, x + 8, y + 8, 0),
                           new LineDef(x + 8, y + 8, x, y + 8, 0), new LineDef(x, y + 8, x, y, 0)});
    }
    std::shuffle(islands.begin(), islands.end(), random);
    for (size_t i = 0; i < islands.size(); ++i) {
        Island* island = new Island(Island::Central);
        Section* s = new Section(u"CT1", 1);
        for (Def* d : islands[i])
            s->InsertElement(d);
        island->InsertSection(s);
        part.InsertIsland(island);
        // Some islands stay out of the list, so the survivors' order shows.
        if (list && i % 7 != 3)
            list->InsertAt(island, -1);
    }
}

// Builds the islands of both parts, the first through the plain scans, and
// checks that the two runs answer alike.
void BuildPlainAndFast(Part& plainPart, Part& fastPart)
{
    IslandBuilder plain(&plainPart), fast(&fastPart);
    plain.index.searchMode = EndPointIndex::SearchPlain;
    plain.MarkAllForRepair();
    fast.MarkAllForRepair();
    EXPECT_EQ(plain.BuildIslands(), fast.BuildIslands());
}

// Every island's side and elements as kind and end points, in order.
std::vector<double> ChainedPlate(Part& part)
{
    std::vector<double> out;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        ElementCursor c(0, island);
        const int n = c.Count();
        out.push_back(-1e9 - n);
        out.push_back(island ? island->cutSide : -1);
        c.ToFirst();
        for (int k = 0; k < n; ++k, c.Next()) {
            const Def* d = c.Current();
            out.insert(out.end(), {static_cast<double>(d->kind), d->StartPoint().X(), d->StartPoint().Y(),
                                   d->EndPoint().X(), d->EndPoint().Y()});
        }
    }
    return out;
}

} // namespace

// The quick walk and the container's quicksort, on the same entries: the same
// order, entry for entry, with runs of equal x, ends ordered by y within
// range of one another and inputs already in order or reversed.
TEST(EndPointSortTest, GivesTheQuicksortsOrderOnEveryInput)
{
    const SortCase cases[] = {
        {1, 2000, 4, 30, 0.0, 0, 0.01, SortShuffled},     // long runs of equal x, exact repeats
        {2, 2000, 40, 400, 0.3, 0, 0.5, SortShuffled},    // many ends nudged within range
        {3, 1500, 6, 20, 0.5, 0.1, 0.8, SortShuffled},    // a minimum distance too
        {4, 1000, 1, 60, 0.2, 0, 2.0, SortShuffled},      // one column
        {5, 1200, 30, 30, 0.2, 0, 0.5, SortAscending},
        {6, 1200, 30, 30, 0.2, 0, 0.5, SortDescending},
        {7, 800, 10, 10, 0.0, 0, 0, SortShuffled},        // no range: x alone
        {8, 3, 2, 2, 1.0, 0, 0.5, SortShuffled},
        {9, 30000, 300, 300, 0.1, 0, 0.5, SortShuffled},   // passes of thousands of swaps
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.seed);
        EndPointIndex plain(c.minimum, c.maximum);
        plain.searchMode = EndPointIndex::SearchPlain;
        FillSortCase(plain, c);
        std::vector<EndPoint*> walked(plain.entries.Items(), plain.entries.Items() + plain.Count());
        ASSERT_TRUE(EndPointSort::Sort(walked.data(), plain.Count(), plain));
        plain.Sort();
        EXPECT_EQ(InsertionOrder(plain.entries.Items(), plain.Count()), InsertionOrder(walked.data(), plain.Count()));
    }
}

// Ends crowded within range of one another, or not finite, are left to the
// quicksort: the walk declines without moving anything, and the index's own
// sort still gives the quicksort's order.
TEST(EndPointSortTest, LeavesCrowdsAndOddPointsToTheQuicksort)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        EndPointIndex plain(0, 1), fast(0, 1);
        plain.searchMode = EndPointIndex::SearchPlain;
        std::mt19937 random(21);
        for (int i = 0; i < 400; ++i) {
            // Crowded off one another's y, stacked on one y, or one not finite.
            const Point2D p = variant == 0   ? Point2D((random() % 100) * 0.001, (random() % 1000) * 0.0001)
                              : variant == 1 ? Point2D((random() % 100) * 0.001, 0)
                                             : Point2D(i == 150 ? nan : (random() % 9) * 3.0, (random() % 9) * 3.0);
            plain.Add(p, true, EndPoint::CodeEnd, nullptr);
            fast.Add(p, true, EndPoint::CodeEnd, nullptr);
        }
        std::vector<EndPoint*> walked(fast.entries.Items(), fast.entries.Items() + fast.Count());
        EXPECT_FALSE(EndPointSort::Sort(walked.data(), fast.Count(), fast));
        EXPECT_EQ(InsertionOrder(fast.entries.Items(), fast.Count()), InsertionOrder(walked.data(), fast.Count()));
        plain.Sort();
        fast.Sort();
        EXPECT_EQ(InsertionOrder(plain.entries.Items(), plain.Count()), InsertionOrder(fast.entries.Items(), fast.Count()));
    }
}

// Random loose plates chained the plain way (scans, quicksort, source islands
// removed one by one) and the quick way give the same islands in the same
// order, element by element, both from a list of islands and through the
// whole island build.
TEST(EndPointSortTest, ChainingLoosePlatesMatchesThePlainPath)
{
    const double gap = 0.05;
    ChainingGaps gaps(gap);
    for (uint32_t seed : {31u, 32u, 33u, 34u}) {
        SCOPED_TRACE(seed);
        {
            Part plainPart, fastPart;
            DynPtrArray<Island> plainList, fastList;
            RandomLoosePlate(plainPart, &plainList, seed, gap);
            RandomLoosePlate(fastPart, &fastList, seed, gap);
            IslandBuilder plain(&plainPart), fast(&fastPart);
            plain.index.searchMode = EndPointIndex::SearchPlain;
            EXPECT_EQ(1, plain.ChainElements(plainList, 1));
            EXPECT_EQ(1, fast.ChainElements(fastList, 1));
            EXPECT_GT(plainPart.Count(), 12);
            EXPECT_EQ(ChainedPlate(plainPart), ChainedPlate(fastPart));
        }
        {
            Part plainPart, fastPart;
            RandomLoosePlate(plainPart, nullptr, seed, gap);
            RandomLoosePlate(fastPart, nullptr, seed, gap);
            BuildPlainAndFast(plainPart, fastPart);
            EXPECT_EQ(ChainedPlate(plainPart), ChainedPlate(fastPart));
        }
    }
}

namespace {

Island* OneElementIsland(Def* element, const char16_t* tool = u"CT1")
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(tool, 1);
    s->InsertElement(element);
    island->InsertSection(s);
    return island;
}

// Islands of one element beside the loose plate: whole circles and a
// near-whole arc, which check closed, each with and without lead settings
// that hold no lead, and the islands the one-pass check must leave to the
// plain one (a lead kind, an overcut from the tool, a lead-in Section, two
// elements, an island out of the repair), and reference points, alone and
// beside a loose line, which the build takes out and puts back, shuffled in.
void AddSettlingCases(Part& part, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Island*> extra;
    for (int k = 0; k < 6; ++k) {
        const double x = 500 + 40 * k, y = 30 + (random() % 5) * 40.0;
        extra.push_back(OneElementIsland(new CircleDef(x, y, 8, 0, k % 2)));
        extra.push_back(OneElementIsland(new ArcDef(x, y + 20, 6, 0, 359.9999, 0)));
        extra.push_back(OneElementIsland(new LineDef(x, y + 30, x + 5, y + 35, 0)));
    }
    for (size_t i = 0; i < extra.size(); ++i) {
        LeadsInfo& leads = extra[i]->leads;
        switch (i % 6) {
        case 1:
            leads.overcut = 2.5;
            leads.cornerKind = 1;
            leads.cornerSize = 3;
            leads.cornerAngle = 45;
            break;
        case 2:
            leads.leadInLength = 4;   // no kind: no lead
            leads.leadOutLength = 5;
            break;
        case 3:
            leads.leadInKind = 1;
            leads.leadInLength = 2;
            break;
        case 4:
            leads.overcut = LeadsInfo::ValueFromTool;
            break;
        case 5:
            extra[i]->affectsRepair = 0;
            break;
        }
    }
    Island* withLeadIn = OneElementIsland(new CircleDef(900, 40, 5, 0, 0));
    Section* leadIn = new Section(u"CT1", 1);
    leadIn->type = Section::TypeLeadIn;
    leadIn->InsertElement(new LineDef(895, 30, 905, 40, 0));
    withLeadIn->InsertSection(leadIn);
    extra.push_back(withLeadIn);
    Island* two = OneElementIsland(new LineDef(910, 10, 920, 10, 0));
    two->sections.Items()[0]->InsertElement(new LineDef(920, 10, 910, 10, 0));
    extra.push_back(two);
    extra.push_back(OneElementIsland(new ReferencePointDef(Point2D(930, 20), u"A", 1, 0)));
    Island* marked = OneElementIsland(new ReferencePointDef(Point2D(940, 20), u"B", 8, 0));
    marked->sections.Items()[0]->InsertElement(new LineDef(940, 20, 950, 25, 0));
    extra.push_back(marked);
    for (Island* island : extra)
        part.InsertIsland(island, static_cast<int32_t>(random() % (part.Count() + 1)));
}

// Every island's closed state, Section count and lead settings, in order.
std::vector<double> SettledIslands(Part& part)
{
    std::vector<double> out;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        const LeadsInfo& l = island->leads;
        out.insert(out.end(), {double(island->closedState), double(island->Count()), double(island->affectsRepair),
                               double(l.leadInKind), double(l.leadOutKind), l.leadInLength, l.leadOutLength,
                               l.overcut, double(l.cornerKind), l.cornerSize, l.cornerAngle});
    }
    return out;
}

} // namespace

// Islands of one element are checked in one pass outside the plain search
// mode: the whole build leaves the same islands, closed states and leads as
// the plain path's, on random plates with such islands mixed in.
TEST(EndPointSortTest, SettlingOneElementIslandsMatchesThePlainPath)
{
    const double gap = 0.05;
    ChainingGaps gaps(gap);
    for (uint32_t seed : {41u, 42u, 43u}) {
        SCOPED_TRACE(seed);
        Part plainPart, fastPart;
        RandomLoosePlate(plainPart, nullptr, seed, gap);
        RandomLoosePlate(fastPart, nullptr, seed, gap);
        AddSettlingCases(plainPart, seed);
        AddSettlingCases(fastPart, seed);
        BuildPlainAndFast(plainPart, fastPart);
        EXPECT_EQ(ChainedPlate(plainPart), ChainedPlate(fastPart));
        const std::vector<double> settled = SettledIslands(fastPart);
        EXPECT_EQ(SettledIslands(plainPart), settled);
        // The closed circles and arcs stayed, with their lead settings (the
        // markers go back in front of the first of them).
        int32_t closedSingles = 0;
        for (int32_t i = 0; i < fastPart.Count(); ++i) {
            Island* island = fastPart.IslandAt(i);
            int32_t cut = 0;
            for (int32_t e = 0; island->Count() == 1 && e < island->sections.Items()[0]->Count(); ++e)
                cut += island->sections.Items()[0]->ElementAt(e)->kind != Def::KindReferencePoint;
            closedSingles += cut == 1 && island->closedState == Island::ClosedClosed;
        }
        EXPECT_GE(closedSingles, 10);
    }
}

namespace {

Island* ClosedSquare(double x, double y, double size)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(x, y, x + size, y, 0));
    s->InsertElement(new LineDef(x + size, y, x + size, y + size, 0));
    s->InsertElement(new LineDef(x + size, y + size, x, y + size, 0));
    s->InsertElement(new LineDef(x, y + size, x, y, 0));
    island->InsertSection(s);
    return island;
}

// Every group the checks left, by kind, with its first point.
std::vector<double> Groups(IslandBuilder& builder)
{
    std::vector<double> out;
    for (DefGroupList* list : {&builder.Gaps, &builder.OpenEnds, &builder.Crossings, &builder.Overlays,
                               &builder.MultiplePaths}) {
        out.push_back(-1e9 - list->Count());
        for (int32_t i = 0; i < list->Count(); ++i) {
            DefGroup* g = list->At(i);
            EndPoint* e = g && g->entries.Count() > 0 ? g->entries.At(0) : nullptr;
            out.push_back(e ? e->point.X() : -1);
            out.push_back(e ? e->point.Y() : -1);
        }
    }
    return out;
}

} // namespace

// The whole island-building run with the checks testing containment and
// crossings pair by pair over whole contours, and through the islands' box
// tree and contour indexes: the same result word, groups, cut sides and
// elements, on random loose plates with squares in the holes (cut as
// outlines again), squares crossing the outline and each other, and strays
// off the plate.
TEST(EndPointSortTest, ProcessingLoosePlatesMatchesThePlainChecks)
{
    const double gap = 0.05;
    ChainingGaps gaps(gap);
    SetupInfo& setup = VokDatabase::Get()->setup;
    const int32_t loose0 = setup.joinLoose;
    for (int32_t joinLoose : {0, 1}) {
        setup.joinLoose = joinLoose;
        for (uint32_t seed : {41u, 42u, 43u}) {
            SCOPED_TRACE(seed * 10 + joinLoose);
            std::mt19937 random(seed);
            Part plainPart, fastPart;
            RandomLoosePlate(plainPart, nullptr, seed, gap);
            RandomLoosePlate(fastPart, nullptr, seed, gap);
            for (int k = 0; k < 6; ++k) {
                const double holeX = 40 + 60 * (random() % 6), holeY = 50 + 100 * (random() % 2);
                const double x = 10 + random() % 380, y = 10 + random() % 180, size = 5 + random() % 30;
                for (Part* part : {&plainPart, &fastPart}) {
                    part->InsertIsland(ClosedSquare(holeX - 3, holeY - 3, 6));
                    part->InsertIsland(ClosedSquare(x, y, size));
                    if (k % 3 == 0)
                        part->InsertIsland(ClosedSquare(390 + k, 100, 20));
                    if (k == 5) {
                        Island* stray = new Island(Island::Central);
                        stray->InsertSection(new Section(u"CT1", 1));
                        stray->SectionAt(0)->InsertElement(new LineDef(500, 500, 520, 510, 0));
                        part->InsertIsland(stray);
                    }
                }
            }
            IslandBuilder plain(&plainPart), fast(&fastPart);
            plain.index.searchMode = EndPointIndex::SearchPlain;
            plain.MarkAllForRepair();
            fast.MarkAllForRepair();
            EXPECT_EQ(plain.Process(1), fast.Process(1));
            EXPECT_EQ(Groups(plain), Groups(fast));
            EXPECT_EQ(ChainedPlate(plainPart), ChainedPlate(fastPart));
            EXPECT_GT(plain.CrossingCount(), 0);
            EXPECT_EQ(plain.CheckNesting(1), fast.CheckNesting(1));
            EXPECT_EQ(plain.strayIslands.Count(), fast.strayIslands.Count());
            EXPECT_GT(plain.strayIslands.Count(), 0);
            EXPECT_EQ(plain.CheckCutOrder(), fast.CheckCutOrder());
        }
    }
    setup.joinLoose = loose0;
}

// The cells' radix sort against a comparison sort by (column, row, index):
// negative and far cells, many cells of one place, one column or row only.
TEST(EndPointSortTest, CellSortGivesTheComparisonSortsOrder)
{
    struct Cell
    {
        int64_t cx;
        int64_t cy;
        int32_t id;
    };
    struct Shape
    {
        uint32_t seed;
        int cells;
        int64_t columnSpan;
        int64_t rowSpan;
    };
    const Shape shapes[] = {
        {1, 3000, 40, 40},                            // crowded places
        {2, 5000, int64_t(1) << 40, 7},               // wide columns, few rows
        {3, 2000, 1, int64_t(999999999999999)},       // one column, far rows
        {4, 4000, int64_t(1) << 33, int64_t(1) << 22}, // several passes each
        {5, 1, 5, 5},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.seed);
        std::mt19937_64 random(shape.seed);
        std::vector<Cell> cells(static_cast<size_t>(shape.cells));
        for (int i = 0; i < shape.cells; ++i) {
            const int64_t x = static_cast<int64_t>(random() % static_cast<uint64_t>(shape.columnSpan));
            const int64_t y = static_cast<int64_t>(random() % static_cast<uint64_t>(shape.rowSpan));
            cells[static_cast<size_t>(i)] = Cell{x - shape.columnSpan / 2, y - shape.rowSpan / 3, i};
        }
        std::vector<Cell> want(cells);
        std::sort(want.begin(), want.end(), [](const Cell& a, const Cell& b) {
            if (a.cx != b.cx)
                return a.cx < b.cx;
            return a.cy != b.cy ? a.cy < b.cy : a.id < b.id;
        });
        ASSERT_TRUE(cellsort::SortCellsByKey(cells.data(), shape.cells));
        for (size_t i = 0; i < cells.size(); ++i) {
            ASSERT_EQ(want[i].id, cells[i].id) << i;
            ASSERT_EQ(want[i].cx, cells[i].cx) << i;
            ASSERT_EQ(want[i].cy, cells[i].cy) << i;
        }
    }
}
