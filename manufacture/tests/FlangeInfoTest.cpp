/*
 * Checks how the elements of an outline are gathered into straight, curved and other pieces with a
 * length and a radius. Walk passes the elements one at a time in cutting order to the flange data,
 * and End closes the last run. A piece stays open until a corner, a circle or End closes it, and
 * its length is judged against the minimum at that moment, so the counts depend on when they are
 * taken.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/TextDef.h"
#include "manufacture/nesting/FlangeInfo.h"
#include "manufacture/nesting/NestingOptions.h"
#include "manufacture/tests/NestTestSupport.h"

namespace {

struct Walk {
    // Owns the elements and, being declared before data, is destroyed after it, so the data's
    // LastElement pointer does not outlive them.
    std::vector<std::unique_ptr<Def>> elements;
    FlangeInfoData data;
    FlangedPartOptions options;
    // Passed along with every element, so a test sets it before its first Add.
    double allowance = 0;

    Walk(double angle, double minimum, double radiusTolerance)
    {
        options.SplitIntoFlanges = 1;
        options.CornerAngle = angle;
        options.MinimumPieceLength = minimum;
        options.ArcRadiusTolerance = radiusTolerance;
    }
    void Add(Def* element)
    {
        elements.emplace_back(element);
        data.AddElement(element, options, allowance);
    }
    void End() { data.EndRun(options); }
    const FlangeInfoPiece& Piece(int32_t i) { return *data.Pieces.Items()[i]; }
};

// Rectangle 0..100 x 0..40 with corner radius 10, anticlockwise, as the
// sides and arcs in cutting order, starting with the bottom side.
std::vector<Def*> RoundedRectangle()
{
    // Each element ends where the next one starts: the bottom side stops at (90, 0), and the arc
    // around (90, 10) runs from there at 270 degrees to (100, 10) at 360.
    return {new LineDef(10, 0, 90, 0, 0),      new ArcDef(90, 10, 10, 270, 360, 0),
            new LineDef(100, 10, 100, 30, 0),  new ArcDef(90, 30, 10, 0, 90, 0),
            new LineDef(90, 40, 10, 40, 0),    new ArcDef(10, 30, 10, 90, 180, 0),
            new LineDef(0, 30, 0, 10, 0),      new ArcDef(10, 10, 10, 180, 270, 0)};
}

} // namespace

TEST(FlangeInfoTest, SquareCornersMakeOnePiecePerSide)
{
    Walk walk(10, 0, 1);
    walk.allowance = 5;
    walk.Add(new LineDef(0, 0, 100, 0, 0));
    walk.Add(new LineDef(100, 0, 100, 40, 0));
    walk.Add(new LineDef(100, 40, 0, 40, 0));
    walk.Add(new LineDef(0, 40, 0, 0, 0));
    walk.End();
    ASSERT_EQ(4, walk.data.Pieces.Count());
    // The right angles exceed the corner angle of 10, so each side is a piece and gets the
    // allowance once: 100 + 5 and 40 + 5.
    const double lengths[4] = {105, 45, 105, 45};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(FlangeInfoPiece::KindStraight, walk.Piece(i).Kind);
        EXPECT_DOUBLE_EQ(lengths[i], walk.Piece(i).Length);
    }
}

TEST(FlangeInfoTest, TangentArcsLengthenThePieceTheyContinue)
{
    // Four straight sides plus four quarter arcs, which together make one full circle of radius
    // 10.
    const double total = 2 * 80 + 2 * 20 + 2 * MathPi * 10;
    for (int32_t start : {0, 1}) {
        Walk walk(10, 0, 1);
        std::vector<Def*> elements = RoundedRectangle();
        for (size_t i = 0; i < elements.size(); ++i)
            walk.Add(elements[(i + start) % elements.size()]);
        walk.End();
        ASSERT_EQ(1, walk.data.Pieces.Count()) << start;
        EXPECT_NEAR(total, walk.Piece(0).Length, 1e-6);
        // The first element decides kind and radius: starting on the side gives a straight piece
        // with radius 0, starting on the arc a curved one with radius 10. The length is the same
        // both times.
        EXPECT_EQ(start == 0 ? FlangeInfoPiece::KindStraight : FlangeInfoPiece::KindCurved,
                  walk.Piece(0).Kind);
        EXPECT_DOUBLE_EQ(start == 0 ? 0 : 10, walk.Piece(0).Radius);
    }
}

TEST(FlangeInfoTest, ArcsInARowJoinWithinTheRadiusTolerance)
{
    for (double tolerance : {1.0, 0.2}) {
        Walk walk(10, 0, tolerance);
        walk.Add(new ArcDef(0, 0, 100, 0, 30, 0));
        const Point2D end = walk.elements.back()->EndPoint();
        // Continues the first arc's turn with radius 100.5.
        const double a = 30 * MathPi / 180;
        // The centre is placed so that this arc's point at 30 degrees is the first arc's end. Both
        // arcs have the same direction there, which leaves the radii to decide: their difference
        // of 0.5 is within 1.0 but not within 0.2.
        walk.Add(new ArcDef(end.X() - 100.5 * std::cos(a), end.Y() - 100.5 * std::sin(a), 100.5,
                            30, 60, 0));
        walk.End();
        EXPECT_EQ(tolerance == 1.0 ? 1 : 2, walk.data.Pieces.Count()) << tolerance;
    }
}

TEST(FlangeInfoTest, ACircleIsAPieceOfItsOwn)
{
    Walk walk(10, 0, 1);
    walk.allowance = 2;
    walk.Add(new LineDef(0, 0, 10, 0, 0));
    walk.Add(new CircleDef(50, 50, 5, 0, 0));
    // Counted without End: the circle neither joins the line's piece nor waits for a later element
    // to get one of its own.
    ASSERT_EQ(2, walk.data.Pieces.Count());
    EXPECT_EQ(FlangeInfoPiece::KindCurved, walk.Piece(1).Kind);
    EXPECT_DOUBLE_EQ(5, walk.Piece(1).Radius);
    EXPECT_NEAR(2 * MathPi * 5 + 2, walk.Piece(1).Length, 1e-9);
}

TEST(FlangeInfoTest, ShortPiecesAreDroppedWhenTheirRunCloses)
{
    Walk walk(10, 20, 1);
    walk.Add(new LineDef(0, 0, 20, 0, 0));      // exactly the minimum: kept
    walk.Add(new LineDef(20, 0, 20, 5, 0));     // too short, still open
    // The second piece is only 5 long but still counts, because a following tangent element could
    // lengthen it.
    EXPECT_EQ(2, walk.data.Pieces.Count());
    walk.Add(new LineDef(20, 5, 0, 5, 0));      // closes the short run
    // Still 2: the short piece is dropped as the third side opens its own. The last side, again 5
    // long, is dropped by End, which leaves the two pieces of 20.
    EXPECT_EQ(2, walk.data.Pieces.Count());
    walk.Add(new LineDef(0, 5, 0, 0, 0));
    walk.End();
    ASSERT_EQ(2, walk.data.Pieces.Count());
    EXPECT_DOUBLE_EQ(20, walk.Piece(0).Length);
    EXPECT_DOUBLE_EQ(20, walk.Piece(1).Length);
}

TEST(FlangeInfoTest, OtherElementsBeginOrLengthenPieces)
{
    Walk walk(10, 0, 1);
    walk.Add(new TextDef(u"A", 0, 0, 10, 0, 0, 1, 0));
    ASSERT_EQ(1, walk.data.Pieces.Count());
    EXPECT_EQ(FlangeInfoPiece::KindOther, walk.Piece(0).Kind);
    walk.Add(new LineDef(0, 0, 10, 0, 0));
    walk.End();
    const double before = walk.Piece(1).Length;
    // With a piece already there, a text does not begin a new one, even after End. The check below
    // asks no more than that the length does not shrink.
    walk.Add(new TextDef(u"B", 0, 0, 10, 0, 0, 1, 0));
    EXPECT_EQ(2, walk.data.Pieces.Count());
    EXPECT_GE(walk.Piece(1).Length, before);
}

TEST(FlangeInfoTest, PiecesSurviveTheStream)
{
    Walk walk(10, 0, 1);
    walk.Add(new LineDef(0, 0, 10, 0, 0));
    walk.Add(new LineDef(10, 0, 10, 10, 0));
    walk.Add(new CircleDef(50, 50, 5, 0, 0));
    std::unique_ptr<FlangeInfoData> back = nesttest::RoundTrip<FlangeInfoData>(walk.data);
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(3, back->Pieces.Count());
    // The pointer to the last element is not restored, as the elements themselves are not part of
    // the data read back.
    EXPECT_EQ(nullptr, back->LastElement);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(walk.Piece(i).Kind, back->Pieces.Items()[i]->Kind);
        EXPECT_DOUBLE_EQ(walk.Piece(i).Length, back->Pieces.Items()[i]->Length);
        EXPECT_DOUBLE_EQ(walk.Piece(i).Radius, back->Pieces.Items()[i]->Radius);
    }
}
