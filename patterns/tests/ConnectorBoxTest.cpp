/*
 * Checks a box pattern to which ends are added one by one, each holding its own run of dims for
 * sizes, stub length, position and angles. The tests first add ends, then let the item rebuild its
 * ends, and only then write or fit the dims. Results are read back from two sides: end markers in
 * the 3D model give position and direction, and the developed sheet gives an area. Every test
 * creates its database before its items, so the items are destroyed first.
 */
#include "testing/VokTest.h"

#include <cmath>

#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/rectboxes/ConnectorBox.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Gives null when the item's pattern is of another class, which is how the first test tells that a
// number creates a ConnectorBox.
ConnectorBox* BoxOf(BenchItem& item)
{
    return dynamic_cast<ConnectorBox*>(item.GetPattern());
}

// End k's dims: sizes, stub length, position and the three angles.
void SetEndDims(ConnectorBox* box, int32_t k, double w, double d, double stub, Point3D p,
                double first = 0, double second = 0, double third = 0)
{
    // Ends lie one after another in the dim list, so end k starts at DimsPerEnd * k. The end must
    // have been added before, as the values are written straight through the returned references.
    const int32_t a = ConnectorBox::DimsPerEnd * k;
    const double values[9] = {w, d, stub, p.x, p.y, p.z, first, second, third};
    for (int32_t i = 0; i < 9; ++i)
        box->GetDimValue(a + i) = values[i];
}

const CADEndInfo3D* MarkerOf(const Pattern3D& model, int32_t k)
{
    return model.FindEndMarkerByNumber(k);
}

double SheetArea(ConnectorBox* box)
{
    // No sheet has an area of -1, so a missing part or a surplus one fails the caller's comparison
    // instead of passing as a small area.
    if (!box->parts || box->parts->Count() != 1)
        return -1;
    return DevelopedArea(box->parts);
}

} // namespace

TEST(ConnectorBox, BothNumbersCreateIt)
{
    BenchDatabase database;
    for (int32_t number : {902, 1101}) {
        BenchItem item(number);
        ASSERT_NE(nullptr, BoxOf(item)) << number;
        EXPECT_EQ(0, BoxOf(item)->GetEndCount());
        EXPECT_EQ(30, BoxOf(item)->GetCategory());
    }
}

// Stubs point along +X turned by their angles; a preset direction replaces
// all three; a negative stub length builds a stub of none.
TEST(ConnectorBox, StubsFollowTheirAnglesAndPresets)
{
    BenchDatabase database;
    BenchItem item(1101);
    ConnectorBox* box = BoxOf(item);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeRect));
    ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeRound));
    ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeOval));
    // Shape 4 is refused and leaves no trace: the count checked next is still three.
    EXPECT_FALSE(box->AddEnd(4));
    ASSERT_EQ(3, box->GetEndCount());
    item.GetItem()->RebuildEnds();
    SetEndDims(box, 0, 400, 200, 100, Point3D(300, 0, 0));
    // Choice 2 turns the stub up whatever the other angles hold.
    SetEndDims(box, 1, 250, 0, -50, Point3D(0, 0, 200), PatternDim::ChoiceBase + 2, 45, 45);
    SetEndDims(box, 2, 300, 150, 0, Point3D(-300, 0, 0), 0, 0, 180);

    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    struct Expect
    {
        Point3D position, direction;
    };
    // End 0 starts at x = 300 and its stub of 100 carries the marker to 400. End 1 keeps its z of
    // 200, because the stub of -50 counts as none. End 2 has no stub either, and its third angle
    // of 180 turns it to -X.
    const Expect expected[3] = {{Point3D(400, 0, 0), Point3D(1, 0, 0)},
                                {Point3D(0, 0, 200), Point3D(0, 0, 1)},
                                {Point3D(-300, 0, 0), Point3D(-1, 0, 0)}};
    for (int32_t k = 0; k < 3; ++k) {
        const CADEndInfo3D* m = MarkerOf(*model, k);
        ASSERT_NE(nullptr, m) << k;
        EXPECT_TRUE(m->GetPosition().IsNear(expected[k].position, 1e-6)) << k;
        EXPECT_TRUE(m->GetOutward(true).IsNear(expected[k].direction, 1e-6)) << k;
    }
    Rect3D hull;
    // The stub counts towards the hull, hence 400 and not 300 in x. End 0, 400 wide, sets the y
    // range of -200 to 200, wider than the other two ends reach; end 1 sets the top at 200.
    ASSERT_TRUE(box->GetHull(hull));
    EXPECT_NEAR(hull.MinCorner().x, -300, 1e-6);
    EXPECT_NEAR(hull.MaxCorner().x, 400, 1e-6);
    EXPECT_NEAR(hull.MinCorner().y, -200, 1e-6);
    EXPECT_NEAR(hull.MaxCorner().y, 200, 1e-6);
    EXPECT_NEAR(hull.MaxCorner().z, 200, 1e-6);
    EXPECT_EQ("", item.RoundTrip());
}

// The developed square holds the hull's surface less the ends' openings,
// never less than the larger side face, nor less than 1.
TEST(ConnectorBox, DevelopsTheHullsSheet)
{
    BenchDatabase database;
    {
        // Without ends there is no hull surface to develop, so the lower limit of 1 decides the
        // area.
        BenchItem empty(1101);
        ASSERT_TRUE(empty.Develop());
        EXPECT_NEAR(1.0, SheetArea(BoxOf(empty)), 1e-9);
    }
    BenchItem item(1101);
    ConnectorBox* box = BoxOf(item);
    ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeRect));
    ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeRect));
    item.GetItem()->RebuildEnds();
    SetEndDims(box, 0, 400, 200, 0, Point3D(300, 0, 0));
    SetEndDims(box, 1, 400, 200, 0, Point3D(-300, 0, 0), 0, 0, 180);
    ASSERT_TRUE(item.Develop());
    // Hull 600 x 400 x 200 less two 400 x 200 openings.
    const double x = 600, y = 400, z = 200;
    // The full surface is 2 * (240000 + 120000 + 80000) = 880000; less 160000 for the openings,
    // 720000 remain. That is well above the largest face of 240000, so neither lower limit comes
    // into play here.
    EXPECT_NEAR(2 * (x * y + x * z + y * z) - 2 * 400 * 200, SheetArea(box), 1e-6);
    WritePartsPicture(box->parts, "connector-box-sheet.png");

    BenchItem stubs(902);
    ASSERT_TRUE(BoxOf(stubs)->AddEnd(ConnectorBox::ShapeRect));
    stubs.GetItem()->RebuildEnds();
    // Number 902 develops no sheet, even with an end added. Whether the part list is absent or
    // empty does not matter to the check below.
    stubs.Develop();
    EXPECT_TRUE(!BoxOf(stubs)->parts || BoxOf(stubs)->parts->Count() == 0);
}

// Fitted to a duct end, the box's end sits at that end relative to the
// reference point, takes its sizes and points back along it.
TEST(ConnectorBox, FitsAnEndToAnItem)
{
    BenchDatabase database;
    BenchItem duct(1);
    ASSERT_TRUE(duct.IsMade());
    ASSERT_NE(nullptr, duct.Build3D());
    ItemStruct* ductItem = duct.GetItem();
    ASSERT_GE(ductItem->GetEndCount(), 2);

    BenchItem item(1101);
    ConnectorBox* box = BoxOf(item);
    ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeRect));
    ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeRect));
    item.GetItem()->RebuildEnds();
    // With the duct's own end 0 as reference point, box end 0 lands on the origin and box end 1 on
    // the vector between the two duct ends.
    const Point3D p0 = ductItem->GetEndPoint(0);
    box->SetEndFromItem(0, ductItem, 0, p0);
    box->SetEndFromItem(1, ductItem, 1, p0);
    // Out of range: nothing changes.
    box->SetEndFromItem(1, ductItem, 9, Point3D(5, 5, 5));
    box->SetEndFromItem(5, ductItem, 0, Point3D(5, 5, 5));
    box->SetEndFromItem(0, nullptr, 0, Point3D(5, 5, 5));

    double w = 0, d = 0;
    ductItem->GetEndSize(1, w, d);
    // The first dim of end 1; the calls just above that are out of range must have left its values
    // as the valid call set them.
    const int32_t a = ConnectorBox::DimsPerEnd;
    EXPECT_NEAR(w, box->GetDimValue(a), 1e-9);
    EXPECT_NEAR(d, box->GetDimValue(a + 1), 1e-9);
    const Point3D rel = ductItem->GetEndPoint(1).Minus(p0);
    EXPECT_TRUE(Point3D(box->GetDimValue(a + 3), box->GetDimValue(a + 4),
                        box->GetDimValue(a + 5)).IsNear(rel, 1e-6));

    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    for (int32_t k = 0; k < 2; ++k) {
        const CADEndInfo3D* m = MarkerOf(*model, k);
        ASSERT_NE(nullptr, m);
        // Only the direction is compared, so the duct's vector is brought to length 1 and then
        // reversed: the box's end looks against the duct's end.
        const Point3D facing = ductItem->GetEndUpPoint(k).Unit();
        EXPECT_TRUE(m->GetOutward(true).IsNear(facing.Negated(), 1e-6)) << k;
    }
}
