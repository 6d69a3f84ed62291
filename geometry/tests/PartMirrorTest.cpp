#include "testing/VokTest.h"

#include <memory>
#include <random>
#include <vector>

#include "core/PointList.h"
#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/tests/FlatTestParts.h"
#include "job/itemprops/DefDrawContext.h"

using flattest::PlateWithHoles;
using flattest::Rectangle;

namespace {

Island* Line(double x0, double y0, double x1, double y1)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 0);
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    island->InsertSection(s);
    return island;
}

// Squares, holes inside them, squares inside the holes and open lines on a
// 10 mm lattice, so that many starts lie equally far from a point and many
// lines cross outlines; shuffled, some lines reversed.
Part* RandomSheetOfContours(uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Island*> islands;
    for (int k = 0; k < 40; ++k) {
        const double x = 10.0 * (random() % 30), y = 10.0 * (random() % 20), size = 10.0 * (3 + random() % 4);
        islands.push_back(Rectangle(Island::Outer, x, y, x + size, y + size));
        if (random() % 2)
            islands.push_back(Rectangle(Island::Inner, x + 10, y + 10, x + size - 10, y + size - 10));
        if (random() % 3 == 0)
            islands.push_back(Rectangle(Island::Outer, x + 12, y + 12, x + 18, y + 18));
    }
    for (int k = 0; k < 40; ++k) {
        const double x = 10.0 * (random() % 32), y = 10.0 * (random() % 22);
        const double dx = 10.0 * (random() % 5), dy = 10.0 * (random() % 3);
        islands.push_back(random() % 2 ? Line(x, y, x + dx, y + dy) : Line(x + dx, y + dy, x, y));
    }
    std::shuffle(islands.begin(), islands.end(), random);
    Part* part = new Part();
    for (Island* island : islands)
        part->InsertIsland(island);
    return part;
}

// The islands in order, each by its side and its first element's ends.
std::vector<double> IslandOrder(Part& part)
{
    std::vector<double> out;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        ElementCursor c(ElementCursor::CutProfile, island, 0);
        const Def* d = c.IsValid() ? c.Current() : nullptr;
        out.insert(out.end(), {double(island->cutSide), d ? d->StartPoint().X() : -1, d ? d->StartPoint().Y() : -1,
                               d ? d->EndPoint().X() : -1, d ? d->EndPoint().Y() : -1});
    }
    return out;
}

} // namespace

// Through the grid of starts and the islands' box trees, and by measuring
// and testing every island: the same nearest-start order (ties and open
// ends included, from inside, outside and far off the sheet) and the same
// inner-before-outer order.
TEST(PartMirrorTest, IndexedOrdersMatchThePlainOnes)
{
    const Point2D starts[] = {Point2D(0, 0), Point2D(155, 105), Point2D(-500, 40), Point2D(1e6, 1e6)};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        for (int s = 0; s <= 4; ++s) {
            std::unique_ptr<Part> plain(RandomSheetOfContours(seed)), fast(RandomSheetOfContours(seed));
            const Point2D* start = s < 4 ? &starts[s] : nullptr;
            plain->OrderIslandsByNearest(start, true);
            fast->OrderIslandsByNearest(start, false);
            ASSERT_EQ(IslandOrder(*plain), IslandOrder(*fast)) << s;
        }
        std::unique_ptr<Part> plain(RandomSheetOfContours(seed)), fast(RandomSheetOfContours(seed));
        const std::vector<double> before = IslandOrder(*plain);
        plain->OrderInnerBeforeOuter(true);
        fast->OrderInnerBeforeOuter(false);
        EXPECT_EQ(IslandOrder(*plain), IslandOrder(*fast));
        EXPECT_NE(before, IslandOrder(*fast));
    }
}

TEST(PartMirrorTest, MirrorTwiceRestoresThePart)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    part->origin.Set(10, 5);
    part->rotation = 30;
    part->AddBend(100, 90, 1, 0, 50);
    std::unique_ptr<Part> before(part->Clone(0));

    EXPECT_TRUE(part->Mirror(Point2D(300, 0), true));
    EXPECT_EQ(1, part->mirrored);
    EXPECT_DOUBLE_EQ(590, part->origin.X());
    EXPECT_DOUBLE_EQ(330, part->rotation);
    Box2D b;
    EXPECT_TRUE(flattest::SameBox(part->GetBounds(b, Part::CutProfile), 400, 0, 600, 100));
    EXPECT_TRUE(part->bendingInfo->Equals(*before->bendingInfo));   // kept

    part->Mirror(Point2D(300, 0), false);
    EXPECT_EQ(0, part->mirrored);
    EXPECT_DOUBLE_EQ(10, part->origin.X());
    EXPECT_DOUBLE_EQ(30, part->rotation);
    EXPECT_FALSE(part->bendingInfo->Equals(*before->bendingInfo));  // mirrored once
    part->bendingInfo->Mirror();
    EXPECT_TRUE(part->Equals(*before));
}

TEST(PartMirrorTest, MirrorYAboutCentreKeepsTheBox)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    part->MirrorYAboutCentre();
    Box2D b;
    EXPECT_TRUE(flattest::SameBox(part->GetBounds(b, Part::CutProfile), 0, 0, 200, 100));
    EXPECT_TRUE(flattest::SameBox(part->IslandAt(1)->GetBounds(b, Part::CutProfile), 50, 25, 100, 75));
    EXPECT_EQ(0, part->mirrored);
}

TEST(PartMirrorTest, InnerContoursAndCrossingLinesBeforeTheirOutline)
{
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 100));
    part->InsertIsland(Rectangle(Island::Inner, 20, 20, 40, 40));
    part->InsertIsland(Line(-10, 50, 50, 50));
    Island* outer = part->IslandAt(0);
    Island* hole = part->IslandAt(1);
    Island* cross = part->IslandAt(2);
    part->OrderInnerBeforeOuter();
    ASSERT_EQ(3, part->Count());
    EXPECT_EQ(outer, part->IslandAt(2));
    EXPECT_TRUE(part->IslandAt(0) == hole || part->IslandAt(0) == cross);

    std::unique_ptr<Part> two(new Part());
    two->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 100));
    two->InsertIsland(Rectangle(Island::Inner, 20, 20, 40, 40));
    two->OrderInnerBeforeOuter();
    EXPECT_EQ(Island::Inner, two->IslandAt(0)->cutSide);
}

TEST(PartMirrorTest, NearestOrderPutsInactiveIslandsFirst)
{
    LayerDatabase layers;
    LayerInfo* hidden = new LayerInfo(u"Off", u"CT", u"Off", RGBColour(), 0, nullptr);
    hidden->Visible = 0;
    layers.SetLayer(layers.FreeSlot(), hidden);
    LayerDatabase* old = VokDatabase::Get()->layers;
    VokDatabase::Get()->layers = &layers;
    const int32_t hiddenIndex = 1;

    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Line(100, 0, 110, 0));
    part->InsertIsland(Line(300, 0, 310, 0));
    part->InsertIsland(Line(200, 0, 210, 0));
    part->InsertIsland(Line(0, 0, 10, 0));
    part->IslandAt(1)->layerIndex = hiddenIndex;
    Island* off = part->IslandAt(1);
    const Point2D origin(0, 0);
    part->OrderIslandsByNearest(&origin);
    ASSERT_EQ(4, part->Count());
    EXPECT_EQ(off, part->IslandAt(0));
    Point2D p;
    EXPECT_DOUBLE_EQ(0, part->IslandAt(1)->GetStartPoint(p, Part::SkipNotches).X());
    EXPECT_DOUBLE_EQ(100, part->IslandAt(2)->GetStartPoint(p, Part::SkipNotches).X());
    EXPECT_DOUBLE_EQ(200, part->IslandAt(3)->GetStartPoint(p, Part::SkipNotches).X());
    VokDatabase::Get()->layers = old;
}

TEST(PartMirrorTest, OutermostIslandsToolsAndStart)
{
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 100));
    part->InsertIsland(Rectangle(Island::Outer, 10, 10, 20, 20));
    part->InsertIsland(Rectangle(Island::Outer, 200, 0, 220, 20));
    part->InsertIsland(Rectangle(Island::Inner, 50, 50, 60, 60));
    part->IslandAt(3)->SetToolName(u"MT7(Pen)");
    DynPtrArray<Island> outer(false);
    EXPECT_TRUE(part->CollectOutermostIslands(outer));
    ASSERT_EQ(2, outer.Count());
    EXPECT_EQ(part->IslandAt(0), outer.Items()[0]);
    EXPECT_EQ(part->IslandAt(2), outer.Items()[1]);

    EXPECT_EQ(3, part->FindIslandWithTool(u"MT7", false));
    EXPECT_EQ(-1, part->FindIslandWithTool(u"MT7", true));
    EXPECT_EQ(3, part->FindIslandWithTool(u"mt7(pen)", true));

    EXPECT_TRUE(part->SetStartNear(Point2D(101, 99)));
    Point2D p;
    part->IslandAt(0)->GetStartPoint(p, Part::CutProfile);
    EXPECT_TRUE(p.Equals(Point2D(100, 100)));

    std::unique_ptr<Part> holes(new Part());
    holes->InsertIsland(Rectangle(Island::Inner, 0, 0, 10, 10));
    DynPtrArray<Island> none(false);
    EXPECT_FALSE(holes->CollectOutermostIslands(none));
    EXPECT_FALSE(holes->SetStartNear(Point2D(0, 0)));
    holes->IslandAt(0)->GetStartPoint(p, Part::CutProfile);
    EXPECT_TRUE(p.Equals(Point2D(0, 0)));
}

TEST(PartMirrorTest, OutputRepeatsOutlinesForTheQuantity)
{
    DefDrawContext ctx;
    ctx.SetMapping(1, 1, 1);
    ctx.SetOrigin(0, 199);
    ctx.SetMirrored(false, true);
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, 10, 10));
    part->quantity = 3;
    part->spacing = 20;
    PointListSet once;
    EXPECT_TRUE(part->Output(ctx, once, nullptr, Part::CutProfile, false));
    EXPECT_EQ(1, once.Count());
    PointListSet copies;
    part->Output(ctx, copies, nullptr, Part::CutProfile | Part::BoundsWithCopies, false);
    ASSERT_EQ(3, copies.Count());
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(ctx.ToDevice(0, 20 * k).y, copies.List(k)->At(0).y) << k;
    Box2D b;
    EXPECT_TRUE(flattest::SameBox(part->GetBounds(b, Part::CutProfile), 0, 0, 10, 10));

    const Box2D distant(500, 500, 600, 600);
    PointListSet clipped;
    part->Output(ctx, clipped, &distant, Part::CutProfile, false);
    EXPECT_EQ(0, clipped.LastList()->Count());
}
