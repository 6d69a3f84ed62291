#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>

#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyDim.h"
#include "item/SubAssemblyInfo.h"
#include "item/SubEndIndex.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/specials/HosePipe.h"
#include "patterns/specials/SubAssemblyPattern.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// A straight hose of 1000 from (x, 0, 0) along X, its model built, as a
// sub-item with a placement.
ItemStruct* SaStraight(double x)
{
    ItemStruct* sub = new ItemStruct();
    HosePipe* h = static_cast<HosePipe*>(CreatePattern(1108, 0, 1));
    h->SetItem(sub);
    sub->pattern = h;
    sub->RebuildEnds();
    h->pathPoints.RemoveAll();
    for (double px : {0.0, 1000.0}) {
        h->pathPoints.InsertAt(Point3D(px, 0, 0), -1);
        h->pathPoints.InsertAt(Point3D(-1, -1, 0), -1);
    }
    h->model3D = new Pattern3D(h);
    h->Build3D(h->model3D);
    sub->EnsureTransform()->MoveOrigin(Point3D(x, 0, 0));
    return sub;
}

// An assembly of straights at the given starts, pairs (i end 1, i+1 end 0),
// the free ends the first's start and the last's end, one assembly dim.
struct SaAssembly
{
    explicit SaAssembly(const std::vector<double>& starts, bool withDim = true) : item(937)
    {
        info = new SubAssemblyInfo();
        item.GetItem()->subAssembly = info;
        for (double x : starts)
            info->AddSubItem(SaStraight(x));
        for (int32_t i = 0; i + 1 < int32_t(starts.size()); ++i) {
            ConnectedSubPair pair;
            pair.first = SubEndIndex(i, 1);
            pair.second = SubEndIndex(i + 1, 0);
            info->pairs.InsertAt(pair, -1);
        }
        info->freeEnds.InsertAt(SubEndIndex(0, 0), -1);
        info->freeEnds.InsertAt(SubEndIndex(int32_t(starts.size()) - 1, 1), -1);
        info->firstEnd = 0;
        info->secondEnd = 1;
        if (withDim) {
            SubAssemblyDim* d = new SubAssemblyDim();
            d->name = u"D";
            d->value = 200;
            d->links.InsertAt(new SubAssemblyDimLink(0, info->GetSubItem(0)->pattern->GetDim(0)->id),
                              -1);
            info->dims.InsertAt(d, -1);
            item.GetPattern()->AddDim(new PatternDim(0, 200, 0, PatternDim::UnitLength), 0);
        }
    }
    SubAssemblyPattern* P() { return static_cast<SubAssemblyPattern*>(item.GetPattern()); }
    Point3D End(int32_t sub, int32_t end)
    {
        Point3D p;
        EXPECT_TRUE(P()->GetSubEndPoint(SubEndIndex(sub, end), p));
        return p;
    }

    BenchItem item;
    SubAssemblyInfo* info;
};

} // namespace

// Joining: the unplaced first of a pair moves onto the second, then the
// anchor shift brings the start end back; ends within the limit stay.
TEST(SubAssemblyPattern, ConnectsPairsAndKeepsTheAnchor)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<double> starts;
        bool moved;
    };
    const Case cases[] = {
        {"two apart", {0, 1200}, true},
        {"two within the limit", {0, 1000.5}, false},
        {"three apart", {0, 1300, 2800}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaAssembly a(c.starts);
        const Point3D anchor = a.End(0, 0);
        const Point3D farEnd = a.End(int32_t(c.starts.size()) - 1, 1);
        EXPECT_EQ(c.moved, a.P()->ConnectSubItems());
        EXPECT_NEAR(0, a.End(0, 0).DistanceTo(anchor), 1e-9);
        for (int32_t i = 0; i + 1 < int32_t(c.starts.size()); ++i)
            EXPECT_LE(a.End(i, 1).DistanceTo(a.End(i + 1, 0)), 1.0) << i;
        if (!c.moved)
            EXPECT_NEAR(0, a.End(1, 1).DistanceTo(farEnd), 1e-9);
    }
}

// Without assembly dims nothing is laid out; a pair naming a missing
// sub-item is passed over.
TEST(SubAssemblyPattern, NothingToLayOutMovesNothing)
{
    BenchDatabase database;
    SaAssembly a({0, 1200}, false);
    const Point3D q = a.End(1, 0);
    EXPECT_TRUE(a.P()->ConnectSubItems());
    EXPECT_NEAR(0, a.End(1, 0).DistanceTo(q), 1e-9);

    SaAssembly b({0, 1200});
    ConnectedSubPair bad;
    bad.first = SubEndIndex(7, 0);
    bad.second = SubEndIndex(0, 0);
    b.info->pairs.InsertAt(bad, 0);
    EXPECT_TRUE(b.P()->ConnectSubItems());
    EXPECT_LE(b.End(0, 1).DistanceTo(b.End(1, 0)), 1.0);
    Point3D p;
    EXPECT_FALSE(b.P()->GetSubEndPoint(SubEndIndex(0, 5), p));
}

// The assembly dims reach the linked sub-item dims; a link to a dim that
// is gone fails with a line of text.
TEST(SubAssemblyPattern, UpdatePassesDimsToTheSubItems)
{
    BenchDatabase database;
    SaAssembly a({0, 1200});
    a.P()->GetDimValue(0) = 250;
    VokText message;
    EXPECT_TRUE(a.P()->UpdateSubAssembly(&message));
    EXPECT_EQ(250, a.info->dims.At(0)->value);
    EXPECT_EQ(250, a.info->GetSubItem(0)->pattern->GetDimValue(0));
    EXPECT_EQ(1024 | a.info->GetSubItem(0)->categoryFlags, a.item.GetItem()->categoryFlags);

    a.info->dims.At(0)->links.At(0)->dimId = 99999;
    a.P()->GetDimValue(0) = 300;
    EXPECT_FALSE(a.P()->UpdateSubAssembly(&message));
    EXPECT_FALSE(message.IsEmpty());
}

// The model gathers the sub-items' models at their placements, joined, and
// gives every sub-item back the model it had.
TEST(SubAssemblyPattern, ModelIsMadeOfTheSubItems)
{
    BenchDatabase database;
    SaAssembly a({0, 1200});
    Pattern3D* before0 = a.info->GetSubItem(0)->pattern->model3D;
    Pattern3D* before1 = a.info->GetSubItem(1)->pattern->model3D;
    const double single = ModelSurfaceArea(*before0);
    ASSERT_TRUE(a.P()->HasModel3D());
    Pattern3D* model = a.item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_NEAR(2 * single, ModelSurfaceArea(*model), 1e-6 * single);
    ModelCheckResult result;
    CheckModel(*model, ModelCheckInput(), result);
    EXPECT_EQ(0, result.nonFinite);
    Point3D min, max, mid;
    model->GetBounds(min, max, mid, nullptr);
    EXPECT_NEAR(2000, max.x - min.x, 300);
    EXPECT_EQ(before0, a.info->GetSubItem(0)->pattern->model3D);
    EXPECT_EQ(before1, a.info->GetSubItem(1)->pattern->model3D);
    EXPECT_EQ("", a.item.RoundTrip());
}

// Main ends: all free ends on one sub-item ask that sub-item's pattern.
TEST(SubAssemblyPattern, MainEndsOfOneSubItemComeFromIt)
{
    BenchDatabase database;
    SaAssembly a({0, 1200, 2400});
    a.info->freeEnds.At(0) = SubEndIndex(2, 0);
    a.info->freeEnds.At(1) = SubEndIndex(2, 1);
    int32_t first = -7, second = -7;
    DynPtrArray<CADEndInfo3D> none;
    EXPECT_FALSE(a.P()->GetMainEnds(&none, &first, &second));
    a.info->freeEnds.At(1) = SubEndIndex(1, 1);
    EXPECT_FALSE(a.P()->GetMainEnds(&none, &first, &second));
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
}
