// Run stretching: the straights and fittings that end a run grow into it,
// closing it or leaving whole standard straights.
#include <memory>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/FillGeometry.h"
#include "design/LineSection.h"
#include "design/RunStretching.h"
#include "design/tests/FillTestSupport.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "testing/VokTest.h"

namespace {

struct RsFill
{
    DuctworkService supply;
    FillJob fill{MakeBendRun(supply.service->id, 90)};

    // A round straight of the service whose finish end (facing +x forward,
    // -x back) lies at the point.
    std::unique_ptr<ItemStruct> Straight(double length, const Point3D& at, bool forward);
};

std::unique_ptr<ItemStruct> RsFill::Straight(double length, const Point3D& at, bool forward)
{
    const CacheItem* entry = supply.systemDef->tabs.Items()[0]->buttons.Items()[1]->items.Items()[0];
    std::unique_ptr<ItemStruct> item(fill.di.CreateNodeItem(entry, supply.systemDef, nullptr));
    EXPECT_EQ(1, item->pattern->SetInputDimValue(1, length));
    EXPECT_TRUE(RebuildItem(item.get()));
    int32_t s = 0, f = 1;
    item->GetMainEnds(s, f);
    const Point3D dir(forward ? 1 : -1, 0, 0);
    PlaceAlong(item.get(), s, f, at.Minus(dir.Times(length)), dir, Point3D(0, 0, 1));
    return item;
}

double RsLength(ItemStruct* item)
{
    int32_t s = 0, f = 1;
    item->GetMainEnds(s, f);
    return item->GetEndPoint(s).DistanceTo(item->GetEndPoint(f));
}

} // namespace

// Straights at the run's ends grow up to the standard length: over the
// whole of a short run, each to its full length on a long one, and the end
// one takes what the start one leaves.
TEST(RunStretching, EndStraightsGrowIntoTheRun)
{
    RsFill rs;
    struct Case
    {
        const char* name;
        double startLength;   // 0: no item
        double endLength;
        double gap;
        double startAfter, endAfter;   // the lengths they end with
        double s, e;                   // the run's ends after
    };
    const Case cases[] = {
        {"short run, start straight only", 300, 0, 500, 800, 0, 500, 500},
        {"long run, both to full length", 300, 300, 3000, 1200, 1200, 900, 2100},
        {"too little reach each", 1000, 1000, 300, 1200, 1100, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ItemStruct> a, b;
        if (c.startLength > 0)
            a = rs.Straight(c.startLength, Point3D(0, 0, 0), true);
        if (c.endLength > 0)
            b = rs.Straight(c.endLength, Point3D(c.gap, 0, 0), false);
        int32_t as = 0, af = 1, bs = 0, bf = 1;
        if (a)
            a->GetMainEnds(as, af);
        if (b)
            b->GetMainEnds(bs, bf);
        LineSection line;
        Point3D s(0, 0, 0), e(c.gap, 0, 0);
        EXPECT_EQ(0, CloseRunByStretching(rs.fill.di, &line, a.get(), af, b.get(), bf, s, e,
                                          FillService::StraightLength, 0));
        EXPECT_NEAR(c.s, s.x, 0.01);
        EXPECT_NEAR(c.e, e.x, 0.01);
        if (a)
            EXPECT_NEAR(c.startAfter, RsLength(a.get()), 0.01);
        if (b)
            EXPECT_NEAR(c.endAfter, RsLength(b.get()), 0.01);
    }
}

// Without a standard length or an end item nothing moves.
TEST(RunStretching, NothingToStretchBy)
{
    RsFill rs;
    DesignInterface& di = rs.fill.di;
    std::unique_ptr<ItemStruct> a = rs.Straight(300, Point3D(0, 0, 0), true);
    int32_t as = 0, af = 1;
    a->GetMainEnds(as, af);
    LineSection line;
    for (double standard : {0.0, -5.0}) {
        Point3D s(0, 0, 0), e(500, 0, 0);
        CloseRunByStretching(di, &line, a.get(), af, nullptr, -1, s, e, standard, 0);
        EXPECT_NEAR(0, s.x, 1e-9);
        EXPECT_NEAR(300, RsLength(a.get()), 0.01);
    }
    Point3D s(0, 0, 0), e(500, 0, 0);
    CloseRunByStretching(di, &line, nullptr, -1, nullptr, -1, s, e, 1200, 0);
    EXPECT_NEAR(500, e.x, 1e-9);
    EXPECT_EQ(0, CloseRunByStretching(di, nullptr, a.get(), af, nullptr, -1, s, e, 1200, 0));
}

// Two bends facing each other across two and a half standard lengths: the
// start bend alone takes the half when it reaches that far, leaving two
// whole straights; the end bend stays.
TEST(RunStretching, TheRemainderGoesToTheStartFitting)
{
    RsFill rs;
    const CacheItem* bend = rs.supply.systemDef->tabs.Items()[0]->buttons.Items()[2]->items.Items()[0];
    std::unique_ptr<ItemStruct> a(rs.fill.di.CreateNodeItem(bend, rs.supply.systemDef, nullptr));
    std::unique_ptr<ItemStruct> b(rs.fill.di.CreateNodeItem(bend, rs.supply.systemDef, nullptr));
    ASSERT_TRUE(a && b);
    int32_t as = 0, af = 1, bs = 0, bf = 1;
    a->GetMainEnds(as, af);
    b->GetMainEnds(bs, bf);
    const double run = 2.5 * FillService::StraightLength;
    PlaceEndAt(a.get(), af, Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(0, 0, 1));
    PlaceEndAt(b.get(), bf, Point3D(run, 0, 0), Point3D(-1, 0, 0), Point3D(0, 0, 1));
    const Point3D reach = StretchLimitPoint(a.get(), af, 25, 0.9 * FillService::StraightLength);
    ASSERT_GT(reach.x, 0.5 * FillService::StraightLength) << "the bend's reach";
    LineSection line;
    Point3D s(0, 0, 0), e(run, 0, 0);
    CloseRunByStretching(rs.fill.di, &line, a.get(), af, b.get(), bf, s, e,
                         FillService::StraightLength, 0);
    EXPECT_NEAR(0.5 * FillService::StraightLength, s.x, 0.01);
    EXPECT_NEAR(run, e.x, 1e-9);
    EXPECT_TRUE(a->GetEndPoint(af).IsNear(s, 0.01));
    EXPECT_TRUE(b->GetEndPoint(bf).IsNear(e, 0.01));
}
