#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <windows.h>

#include "core/UiMessage.h"
#include "geometry/elements/VNotchDef.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

bool EndNearPoint(const Point3D& a, const Point3D& b, double t = 1e-9)
{
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

TEST(DuctEndTest, StandardLayoutRunsTopRightBottomLeft)
{
    // A round end of 24 segments in the XZ plane: 33 points, the quarter
    // points at 0, 8, 16 and 24, the ring closed on point 0.
    CircEnd round(Point3D(10, 20, 30), 200, 0, 24);
    ASSERT_EQ(33, round.Count());
    EXPECT_EQ(2, round.Type);
    EXPECT_TRUE(EndNearPoint(Point3D(10, 20, 130), round.GetPoint(0)));
    EXPECT_TRUE(EndNearPoint(Point3D(110, 20, 30), round.GetPoint(8)));
    EXPECT_TRUE(EndNearPoint(Point3D(10, 20, -70), round.GetPoint(16)));
    EXPECT_TRUE(EndNearPoint(Point3D(-90, 20, 30), round.GetPoint(24)));
    EXPECT_TRUE(EndNearPoint(round.GetPoint(0), round.GetPoint(32)));
    for (int32_t i = 0; i < round.Count(); ++i)
        EXPECT_NEAR(100, round.GetPoint(i).DistanceTo(round.Centre), 1e-9) << i;

    // A hard oval at 90 degrees: the width runs along +Y, the straights top
    // and bottom; the arc about the right end starts where the top straight
    // ends.
    HardOvalEnd oval(Point3D(0, 0, 0), 500, 300, 90, 24);
    ASSERT_EQ(33, oval.Count());
    EXPECT_TRUE(EndNearPoint(Point3D(0, 0, 150), oval.GetPoint(0), 1e-9));
    EXPECT_TRUE(EndNearPoint(Point3D(0, 100, 150), oval.GetPoint(1), 1e-9));
    EXPECT_TRUE(EndNearPoint(Point3D(0, 250, 0), oval.GetPoint(8), 1e-9));
    EXPECT_TRUE(EndNearPoint(Point3D(0, -250, 0), oval.GetPoint(24), 1e-9));
}

TEST(DuctEndTest, FactoryPicksTheKindFromTheSizes)
{
    struct Case
    {
        double width, depth, radius;
        int32_t type;
        double outWidth, outDepth, radW;
    };
    const Case cases[] = {
        {500, 300, -1, 4, 500, 300, 150},
        {300, 500, -1, 3, 300, 500, 150},
        {400, 300, 50, 0, 400, 300, 50},
        {400, 300, 0, 1, 400, 300, 0},
        {200, 200, -1, 2, 200, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.depth + c.radius);
        std::unique_ptr<DuctEnd> end(
            DuctEnd::MakeForSize(Point3D(), c.width, c.depth, c.radius, 0, 24, 0, nullptr));
        ASSERT_TRUE(end);
        EXPECT_EQ(c.type, end->Type);
        EXPECT_DOUBLE_EQ(c.outWidth, end->Width);
        EXPECT_DOUBLE_EQ(c.outDepth, end->Depth);
        EXPECT_DOUBLE_EQ(c.radW, end->RadW);
        EXPECT_EQ(33, end->Count());
    }
    // Only round ends carry the connector's scale factors.
    const double scales[2] = {1.1, 1.1};
    std::unique_ptr<DuctEnd> scaled(
        DuctEnd::MakeForSize(Point3D(), 200, 200, -1, 0, 24, 0, scales));
    EXPECT_NEAR(110, scaled->GetPoint(0).z, 1e-9);
    std::unique_ptr<DuctEnd> oval(DuctEnd::MakeForSize(Point3D(), 400, 200, -1, 0, 24, 0, scales));
    EXPECT_NEAR(100, oval->GetPoint(0).z, 1e-9);

    // An ellipse of equal semi-axes and no straights is a round free-form end.
    EllipticalEnd ellipse(Point3D(), 100, 100, 0, 24, 0, 0);
    EXPECT_EQ(2, ellipse.Type);
    EXPECT_EQ(1, ellipse.FreeForm);
    EllipticalEnd mitre(Point3D(), 120, 100, 0, 24, 30, 0);
    EXPECT_EQ(4, mitre.Type);
    EXPECT_NEAR(135, mitre.GetPoint(8).x, 1e-9);   // a + s1 / 2 along the width
    EXPECT_NEAR(100, mitre.GetPoint(0).z, 1e-9);
}

TEST(DuctEndTest, ShiftsTurnsAndCopiesKeepTheLayout)
{
    // A closed ring of 9 points shifted by 3 starts and ends with the old
    // point 3; an open list shifted by -1 starts with its last point.
    DuctEnd ring(4, 0);
    for (int32_t i = 0; i < 8; ++i)
        ring.AppendPoint(Point3D(i, 0, 0));
    ring.CloseRing();
    ring.ShiftStart(3, 0);
    ASSERT_EQ(9, ring.Count());
    EXPECT_DOUBLE_EQ(3, ring.GetPoint(0).x);
    EXPECT_DOUBLE_EQ(3, ring.GetPoint(8).x);
    DuctEnd open(4, 0);
    for (int32_t i = 0; i < 8; ++i)
        open.AppendPoint(Point3D(i, 0, 0));
    open.ShiftStart(-1, 1);
    EXPECT_DOUBLE_EQ(7, open.GetPoint(0).x);

    // The nine layout points come out and go back in the same places.
    CircEnd round(Point3D(), 200, 0, 40);
    std::unique_ptr<DuctEnd> copy(round.Clone());
    copy->RemoveLayoutPoints();
    EXPECT_EQ(40, copy->Count());
    copy->AddLayoutPoints();
    ASSERT_EQ(49, copy->Count());
    for (int32_t i = 0; i < 49; ++i)
        EXPECT_TRUE(EndNearPoint(round.GetPoint(i), copy->GetPoint(i))) << i;

    // A quarter turn with renumbering shifts the plain ring by 10 of 40.
    std::unique_ptr<DuctEnd> turned(round.Clone());
    std::unique_ptr<DuctEnd> plain(round.Clone());
    plain->RemoveLayoutPoints();
    Point3D expected = plain->GetPoint(10);
    expected.RotateAbout(&round.Centre, 0, 90, 0, false);
    turned->Rotate(round.Centre, 0, 90, 0, 1, 0);
    ASSERT_EQ(49, turned->Count());
    EXPECT_TRUE(EndNearPoint(expected, turned->GetPoint(0), 1e-9));

    // The three repeats of the right middle move together.
    std::unique_ptr<DuctEnd> moved(round.Clone());
    const int32_t right = (40 + 8) / 4;
    moved->MovePointAndTwins(right, Point3D(500, 0, 0));
    int32_t at500 = 0;
    for (int32_t i = 0; i < moved->Count(); ++i)
        at500 += moved->GetPoint(i).x == 500 ? 1 : 0;
    EXPECT_EQ(3, at500);

    // A clone moved by an offset without its centre; another built from the
    // sizes alone.
    const Point3D by(0, 50, 0);
    std::unique_ptr<DuctEnd> shifted(round.Clone(1, -1, &by, 0));
    EXPECT_TRUE(EndNearPoint(round.Centre, shifted->Centre));
    EXPECT_TRUE(EndNearPoint(round.GetPoint(3).Plus(by), shifted->GetPoint(3)));
    DuctEnd reshaped(Point3D(), 200, 200, 100, 100, 0, 40, 0, 2, nullptr, -1, 0, 0);
    reshaped.MovePointAndTwins(0, Point3D(0, 0, 300));
    std::unique_ptr<DuctEnd> rebuilt(reshaped.Clone(0));
    EXPECT_NEAR(100, rebuilt->GetPoint(0).z, 1e-9);

    // Points of another end inserted past the end are appended reversed.
    DuctEnd target(4, 0);
    target.AppendPoint(Point3D(0, 0, 0));
    DuctEnd other(4, 0);
    other.AppendPoint(Point3D(1, 0, 0));
    other.AppendPoint(Point3D(2, 0, 0));
    target.InsertPointsOf(other, 5);
    ASSERT_EQ(3, target.Count());
    EXPECT_DOUBLE_EQ(2, target.GetPoint(1).x);
    EXPECT_DOUBLE_EQ(1, target.GetPoint(2).x);
}

TEST(DuctEndTest, FlatOutlinesRunsAndAreaCoordinates)
{
    // A flat outline replaces the points, one segment each; the centre is
    // the origin unless asked for the middle of the scaled box.
    DynArray<Point2D> flat;
    flat.InsertAt(Point2D(0, 0), -1);
    flat.InsertAt(Point2D(10, 0), -1);
    flat.InsertAt(Point2D(10, 4), -1);
    CircEnd end(Point3D(7, 7, 7), 200, 0, 40);
    end.SetFrom2D(flat, 3, 2, 0.5, false);
    ASSERT_EQ(3, end.Count());
    EXPECT_EQ(3, end.NSC);
    EXPECT_TRUE(EndNearPoint(Point3D(), end.Centre));
    EXPECT_TRUE(EndNearPoint(Point3D(20, 2, 3), end.GetPoint(2)));
    end.SetFrom2D(flat, 3, 2, 0.5, true);
    EXPECT_TRUE(EndNearPoint(Point3D(10, 1, 3), end.Centre));

    // A run of coincident points moves from the given point on, not back
    // and not past the end of the list.
    CircEnd round(Point3D(), 200, 0, 40);
    const int32_t right = (40 + 8) / 4;
    EXPECT_EQ(3, round.MovePointRun(right - 1, Point3D(500, 0, 0)));
    EXPECT_EQ(2, round.MovePointRun(right, Point3D(600, 0, 0)));
    EXPECT_DOUBLE_EQ(500, round.GetPoint(right - 1).x);
    EXPECT_EQ(1, round.MovePointRun(round.Count() - 1, Point3D(0, 0, 0)));
    EXPECT_EQ(0, round.MovePointRun(round.Count(), Point3D(0, 0, 0)));

    // Area coordinates: the centroid weighs a third each; a point outside
    // fails the whole outline; a triangle of no area leaves it as it was.
    const Point3D a(0, 0, 0), b(6, 0, 0), e(0, 6, 0);
    DuctEnd inside(4, 0);
    inside.AppendPoint(Point3D(2, 2, 0));
    inside.AppendPoint(b);
    EXPECT_TRUE(inside.ToBarycentric(a, b, e));
    EXPECT_TRUE(EndNearPoint(Point3D(1.0 / 3, 1.0 / 3, 1.0 / 3), inside.GetPoint(0), 1e-9));
    EXPECT_TRUE(EndNearPoint(Point3D(0, 1, 0), inside.GetPoint(1), 1e-9));
    DuctEnd outside(4, 0);
    outside.AppendPoint(Point3D(9, 9, 0));
    EXPECT_FALSE(outside.ToBarycentric(a, b, e));
    DuctEnd flatTriangle(4, 0);
    flatTriangle.AppendPoint(Point3D(1, 1, 0));
    EXPECT_FALSE(flatTriangle.ToBarycentric(a, b, Point3D(3, 0, 0)));
    EXPECT_TRUE(EndNearPoint(Point3D(1, 1, 0), flatTriangle.GetPoint(0)));
}

std::u16string passerBoxText;

int32_t PasserQuietBox(const UiMessageRequest& request)
{
    passerBoxText = request.text ? request.text : u"";
    return IDOK;
}

TEST(DevelopPasserTest, ListsPadCloneAndCheckTheirCounts)
{
    DevelopPasser passer;
    passer.SetReal(3, 7.5);
    ASSERT_EQ(4, passer.reals.Count());
    EXPECT_DOUBLE_EQ(0, passer.GetReal(2));
    EXPECT_DOUBLE_EQ(7.5, passer.GetReal(3));
    EXPECT_EQ(0, passer.GetEndNumber(5));   // a missing entry reads 0

    EXPECT_EQ(1, passer.AddEndNumber(1));
    EXPECT_EQ(2, passer.AddEndNumber(2));
    passer.IncrementEndNumbers();
    EXPECT_EQ(3, passer.GetEndNumber(1));
    passer.AddEdgeCode(4);
    passer.AddSide(1);
    passer.AddReserved(9);
    VNotchDef notch(5, 60, 1, 1, 0);
    passer.AddNotch(nullptr);
    passer.AddNotch(&notch);
    std::unique_ptr<DevelopPasser> copy(passer.Clone());
    EXPECT_EQ(2, copy->endNumbers.Count());
    EXPECT_EQ(4, copy->GetEdgeCode(0));
    EXPECT_EQ(1, copy->GetSide(0));
    EXPECT_EQ(0, copy->reserved.Count());
    ASSERT_EQ(2, copy->notches.Count());
    EXPECT_EQ(nullptr, copy->GetNotch(0));
    ASSERT_NE(nullptr, copy->GetNotch(1));
    EXPECT_NE(passer.GetNotch(1), copy->GetNotch(1));

    SetUiQuiet(true);
    UiMessageHandler previous = SetUiQuietSink(&PasserQuietBox);
    passerBoxText.clear();
    EXPECT_EQ(0, passer.Check(u"Side", 2, 1, 1, 2, 0));
    EXPECT_TRUE(passerBoxText.empty());
    // Wrong in every list: the first, the end numbers, is named.
    EXPECT_EQ(1, passer.Check(u"Side %s %i", 3, 2, 0, 0, 1));
    EXPECT_EQ(u"Side Passer Error 2", passerBoxText);
    SetUiQuietSink(previous);
    SetUiQuiet(false);
}

} // namespace
