#include "testing/VokTest.h"

#include <string>
#include <vector>

#include "core/VokText.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/FlexRunFill.h"
#include "design/tests/FillTestSupport.h"
#include "item/ItemStruct.h"
#include "patterns/designitems/CADFlex.h"

namespace {

int32_t g_frNotices = 0;

void FrNotice(const char16_t*)
{
    ++g_frNotices;
}

struct FrService : FillService
{
    FrService() { AddButton(u"FLEX", 873, 5, 4); }
};

DynArray<Point3D> FrPath(const std::vector<Point3D>& points)
{
    DynArray<Point3D> path;
    for (const Point3D& p : points)
        path.InsertAt(p, -1);
    return path;
}

} // namespace

// The straight leads take a quarter of a long run, the diameter of a middle
// one and a third of a short one; the duct takes the working diameter and
// the distance of its ends as its length.
TEST(FlexRunFill, LeadsFollowTheRunLength)
{
    FrService svc;
    svc.bench.Database().workingWidth = 200;
    svc.bench.Database().workingDepth = 200;
    FillJob fill(MakeBendRun(svc.service->id, 90));
    struct Case
    {
        double length;
        double lead;
    };
    const Case cases[] = {{4000, 1000}, {1500, 200}, {300, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        DynArray<Point3D> path = FrPath({Point3D(0, 0, 0), Point3D(c.length, 0, 0)});
        DynPtrArray<ItemStruct> out(true);
        BuildFlexRun(fill.di, nullptr, 0, nullptr, 0, &path, &out, svc.systemDef, nullptr);
        ASSERT_EQ(1, out.Count());
        CADFlex* flex = static_cast<CADFlex*>(out.Items()[0]->pattern);
        ASSERT_EQ(CADFlex::ClassIdValue, flex->ClassId());
        ASSERT_EQ(6, flex->pathPoints.Count());
        const Point3D s = flex->pathPoints.At(0);
        const Point3D e = flex->pathPoints.At(5);
        EXPECT_NEAR(c.lead / 4, flex->pathPoints.At(1).DistanceTo(s), 1e-6);
        EXPECT_NEAR(c.lead, flex->pathPoints.At(2).DistanceTo(s), 1e-6);
        EXPECT_NEAR(c.lead, flex->pathPoints.At(3).DistanceTo(e), 1e-6);
        EXPECT_NEAR(200, flex->GetDimValue(0), 1e-9);
        EXPECT_NEAR(s.DistanceTo(e), flex->GetDimValue(1), 1e-6);
    }
}

// Interior route points become bend points; one beyond the lead-in point
// doubles the duct back and goes with the spike it makes.
TEST(FlexRunFill, InteriorPointsOnBothLeadsAreLeftOut)
{
    FrService svc;
    svc.bench.Database().workingWidth = 200;
    FillJob fill(MakeBendRun(svc.service->id, 90));
    DynArray<Point3D> path =
        FrPath({Point3D(0, 0, 0), Point3D(2000, 0, 0), Point3D(2000, 2000, 0),
                Point3D(2000, 4000, 0)});
    DynPtrArray<ItemStruct> out(true);
    BuildFlexRun(fill.di, nullptr, 0, nullptr, 0, &path, &out, svc.systemDef, nullptr);
    ASSERT_EQ(1, out.Count());
    CADFlex* flex = static_cast<CADFlex*>(out.Items()[0]->pattern);
    ASSERT_EQ(8, flex->pathPoints.Count());
    EXPECT_NEAR(2000, flex->pathPoints.At(4).y, 1e-6);

    DynArray<Point3D> beyond =
        FrPath({Point3D(0, 0, 0), Point3D(2000, 0, 0), Point3D(2000, 3000, 0),
                Point3D(2000, 4000, 0)});
    DynPtrArray<ItemStruct> out2(true);
    BuildFlexRun(fill.di, nullptr, 0, nullptr, 0, &beyond, &out2, svc.systemDef, nullptr);
    ASSERT_EQ(1, out2.Count());
    EXPECT_EQ(6, static_cast<CADFlex*>(out2.Items()[0]->pattern)->pathPoints.Count());
}

// Without a template, a path or a list nothing happens; an entry of another
// diameter makes nothing silently; no entry at all tells the user.
TEST(FlexRunFill, MissingPiecesMakeNothing)
{
    FrService svc;
    svc.bench.Database().workingWidth = 200;
    FillJob fill(MakeBendRun(svc.service->id, 90));
    DynArray<Point3D> path = FrPath({Point3D(0, 0, 0), Point3D(1000, 0, 0)});
    DynArray<Point3D> one = FrPath({Point3D(0, 0, 0)});
    DynPtrArray<ItemStruct> out(true);
    flexRunNotice = &FrNotice;
    g_frNotices = 0;
    BuildFlexRun(fill.di, nullptr, 0, nullptr, 0, &path, &out, nullptr, nullptr);
    BuildFlexRun(fill.di, nullptr, 0, nullptr, 0, nullptr, &out, svc.systemDef, nullptr);
    BuildFlexRun(fill.di, nullptr, 0, nullptr, 0, &one, &out, svc.systemDef, nullptr);
    BuildFlexRun(fill.di, nullptr, 0, nullptr, 0, &path, nullptr, svc.systemDef, nullptr);
    EXPECT_EQ(0, out.Count());
    EXPECT_EQ(0, g_frNotices);

    FillService bare;
    FillJob other(MakeBendRun(bare.service->id, 90));
    BuildFlexRun(other.di, nullptr, 0, nullptr, 0, &path, &out, bare.systemDef, nullptr);
    EXPECT_EQ(0, out.Count());
    EXPECT_EQ(1, g_frNotices);
    flexRunNotice = nullptr;
}
