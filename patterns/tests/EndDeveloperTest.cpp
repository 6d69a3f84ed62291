/*
 * Checks EndDeveloper, which unfolds the surface between two circular ends into one part for each
 * split position. A test sets up the ends, the split list and, for seams, a DevelopPasser, adjusts
 * the developer, and only then calls Develop. Results are read from the developer as parts and as
 * the two flat rows, which hold the last piece developed. Expected sizes come from the polygon
 * through the ring points, not from the true circle, except with parallel generators.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

const double kEdPi = 3.14159265358979323846;

// The same box is passed through the outer contours, so holes and marks do not count towards the
// size.
Box2D EdOuterBox(Part& part)
{
    Box2D box;
    for (int32_t i = 0; i < part.Count(); ++i)
        if (Island* island = part.IslandAt(i))
            if (island->cutSide == Island::Outer) {
                // Drops a stored box first, so that the bounds come from the contour as it is now.
                island->ClearBoxCache(1);
                island->GetBounds(box, 0);
            }
    return box;
}

// The seam numbers and sides of the seam Sections of the outer contour.
std::vector<std::pair<int32_t, int32_t>> EdSeams(Part& part)
{
    // The pairs keep the order of the sections along the contour, so the comparisons check the
    // order of the seam edges as well as their values.
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island || island->cutSide != Island::Outer)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s)
            if (Section* section = island->SectionAt(s))
                if (section->HasSeam())
                    out.push_back({section->GetSeamNumber(), section->GetJoinSide()});
    }
    return out;
}

// Offers an owner pattern whose item has seams to refer to; the ends are made by the tests
// themselves.
class EndDeveloperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase::SetCurrent(&database);
        owner = new ProbeStraight(0);
        item.pattern = owner;
        owner->SetItem(&item);
        // The seam cases use the numbers 2 and 3, so the item needs at least three seams.
        for (int32_t i = 0; i < 3; ++i)
            owner->AddItemSeam(1, 2, u"S", -1);
        owner->ResetParts(1, 0);
    }
    void TearDown() override { VokDatabase::SetCurrent(nullptr); }

    VokDatabase database;
    ItemStruct item;
    ProbeStraight* owner = nullptr;
};

TEST_F(EndDeveloperTest, StraightsUnfoldWithVerticalGenerators)
{
    struct Case
    {
        const char* what;
        int32_t parallel;
        double width;   // of the developed piece
    };
    const int32_t n = 24;
    // The polygon's girth is 24 * 200 * sin(7.5 degrees), about 626.53, against about 628.32 for
    // the circle. The gap is far above the tolerance, so the two cases cannot be mistaken for each
    // other.
    const double d = 200, polygon = n * d * std::sin(kEdPi / n);
    const Case cases[] = {
        {"true lengths: the polygon's girth", 0, polygon},
        {"parallel generators of the arc step", 1, kEdPi * d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CircEnd a(Point3D(0, 1000, 0), d, 0, n);
        CircEnd b(Point3D(0, 0, 0), d, 0, n);
        DynArray<int32_t> splits;
        // A single split position opens the ring at one place and gives one piece with the whole
        // girth.
        splits.InsertAt(0, -1);
        EndDeveloper dev(owner, &a, &b, &splits, nullptr);
        dev.ParallelGenerators = c.parallel;
        // With parallel generators the spacing is given from outside: one arc step is about 26.18,
        // and 24 of them make the full circle. Both settings must be in place before Develop.
        dev.RowStepA = c.parallel ? kEdPi * d / n : 0;
        dev.Develop(0, nullptr);
        ASSERT_EQ(1, dev.GetPartCount());
        EXPECT_NEAR(90, dev.GeneratorAngle(), 1e-6);
        for (int32_t i = 0; i < dev.RowA().Count(); ++i) {
            const Point2D pa = const_cast<DynArray<Point2D>&>(dev.RowA()).At(i);
            const Point2D pb = const_cast<DynArray<Point2D>&>(dev.RowB()).At(i);
            ASSERT_NEAR(1000, pa.Y(), 1e-6) << i;
            ASSERT_NEAR(0, pb.Y(), 1e-6) << i;
            // Equal x in both rows, together with y fixed at 1000 and 0, shows that the generators
            // stand upright and do not lean along the piece.
            ASSERT_NEAR(pa.X(), pb.X(), 1e-6) << i;
        }
        Box2D box = EdOuterBox(*dev.GetPart(0));
        EXPECT_NEAR(c.width, box.MaxX() - box.MinX(), 1e-6);
        EXPECT_NEAR(1000, box.MaxY() - box.MinY(), 1e-6);
        DevelopmentCheckInput input;
        input.surfaceArea = c.width * 1000;
        input.facetError = 1e-9;
        EXPECT_EQ("", FaultText(CheckParts(dev.parts, input)));
    }
}

TEST_F(EndDeveloperTest, ConeUnfoldsToItsTrueArea)
{
    // A frustum from diameter 300 down to 100 over 400: every facet is
    // developed with its true edge lengths, so the flat area is the area of
    // the faceted surface and the two end edges keep their polygon lengths.
    const int32_t n = 32;
    CircEnd a(Point3D(0, 400, 0), 100, 0, n);
    CircEnd b(Point3D(0, 0, 0), 300, 0, n);
    double facets = 0, lengthA = 0, lengthB = 0;
    for (int32_t i = 0; i + 1 < a.Count(); ++i) {
        const Point3D a0 = a.GetPoint(i), a1 = a.GetPoint(i + 1);
        const Point3D b0 = b.GetPoint(i), b1 = b.GetPoint(i + 1);
        lengthA += a0.DistanceTo(a1);
        lengthB += b0.DistanceTo(b1);
        // A frustum's facets are flat trapezoids.
        const double h = std::sqrt(std::pow(a0.DistanceTo(b0), 2) -
                                   std::pow((b0.DistanceTo(b1) - a0.DistanceTo(a1)) / 2, 2));
        // The height of the trapezoid follows from the rung and half the difference of the
        // parallel edges. Here the edges are about 9.80 and 29.41 and the rung 412.31, so the
        // height is about 412.19 and the facet about 8080.
        facets += (a0.DistanceTo(a1) + b0.DistanceTo(b1)) / 2 * h;
    }
    DynArray<int32_t> splits;
    splits.InsertAt(0, -1);
    // The ring has n + 8 steps, so for n = 32 the second split falls on place 20, halfway round.
    splits.InsertAt((n + 8) / 2, -1);
    EndDeveloper dev(owner, &a, &b, &splits, nullptr);
    dev.Develop(0, nullptr);
    ASSERT_EQ(2, dev.GetPartCount());
    DevelopmentCheckInput input;
    input.surfaceArea = facets;
    input.facetError = 1e-6;
    EXPECT_EQ("", FaultText(CheckParts(dev.parts, input)));
    // The rows of the second half keep the lengths of the far half of the ends.
    double rowA = 0, rowB = 0;
    // Develop has overwritten the rows of the first piece by now, so they cover half of the girth.
    for (int32_t i = 0; i + 1 < dev.RowA().Count(); ++i) {
        DynArray<Point2D>& ra = const_cast<DynArray<Point2D>&>(dev.RowA());
        DynArray<Point2D>& rb = const_cast<DynArray<Point2D>&>(dev.RowB());
        rowA += ra.At(i).DistanceTo(ra.At(i + 1));
        rowB += rb.At(i).DistanceTo(rb.At(i + 1));
    }
    EXPECT_NEAR(lengthA / 2, rowA, 1e-6);
    EXPECT_NEAR(lengthB / 2, rowB, 1e-6);
}

TEST_F(EndDeveloperTest, SeamsAlternateBetweenPiecesAndSides)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> codes;
        int32_t alternate;
        std::vector<std::pair<int32_t, int32_t>> first, second;
    };
    // A seam number of 0 leaves a seam edge of no seam (-1) and no side (2).
    const Case cases[] = {
        {"one seam on every piece", {3}, 0, {{3, 0}, {3, 1}}, {{3, 0}, {3, 1}}},
        {"a seam and none take turns", {3, 0}, 0, {{-1, 2}, {-1, 2}}, {{3, 0}, {3, 1}}},
        {"sides alternate", {2}, 1, {{2, 1}, {2, 1}}, {{2, 0}, {2, 0}}},
    };
    // With one code both pieces get it. With 3 and 0 the first piece takes the 0 and the second
    // the 3. Without alternation the two edges of a piece have sides 0 and 1; with it they share
    // one side, which changes from piece to piece.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CircEnd a(Point3D(0, 500, 0), 200, 0, 24);
        CircEnd b(Point3D(0, 0, 0), 200, 0, 24);
        DynArray<int32_t> splits;
        splits.InsertAt(0, -1);
        splits.InsertAt(16, -1);
        // Declared before the developer that holds its address, so it is destroyed after it.
        DevelopPasser passer;
        for (int32_t code : c.codes)
            passer.AddEdgeCode(code);
        EndDeveloper dev(owner, &a, &b, &splits, &passer);
        dev.SetAlternateSeamSides(c.alternate);
        dev.Develop(0, nullptr);
        ASSERT_EQ(2, dev.GetPartCount());
        EXPECT_EQ(c.first, EdSeams(*dev.GetPart(0)));
        EXPECT_EQ(c.second, EdSeams(*dev.GetPart(1)));
    }
}

TEST_F(EndDeveloperTest, RecordsAndSettersOfTheElements)
{
    // An island insert keeps a copy of its own: its clone outlives it.
    Island hole(Island::Inner);
    IslandInsert* insert = new IslandInsert(&hole, 12.5, 8);
    IslandInsert* copy = insert->Clone();
    ASSERT_TRUE(copy && copy->island);
    EXPECT_NE(insert->island, copy->island);
    EXPECT_DOUBLE_EQ(12.5, copy->position);
    EXPECT_EQ(8, copy->column);
    // The copy's island is read after this delete, which would fail if both records shared one
    // island.
    delete insert;
    EXPECT_EQ(Island::Inner, copy->island->cutSide);
    delete copy;

    CircEnd a(Point3D(0, 500, 0), 200, 0, 24);
    CircEnd b(Point3D(0, 0, 0), 200, 0, 24);
    EndDeveloper dev(owner, &a, &b, nullptr, nullptr);
    // The second argument selects the end: 1 sets AllowanceA and 2 sets AllowanceB.
    dev.SetEndAllowance(5, 1);
    dev.SetEndAllowance(7, 2);
    dev.SetEndAllowance(9, 3);   // neither end: nothing changes
    EXPECT_DOUBLE_EQ(5, dev.AllowanceA);
    EXPECT_DOUBLE_EQ(7, dev.AllowanceB);
    dev.SetFirstEndNumber(4);
    EXPECT_EQ(4, dev.EndNumberA);
    // Without a split position nothing is developed.
    dev.Develop(0, nullptr);
    EXPECT_EQ(0, dev.GetPartCount());
}

TEST_F(EndDeveloperTest, UnfoldQuadKeepsTrueLengths)
{
    // A skewed facet: its two new points lie at their true distances from
    // the flat generator.
    Point3D p0(0, 0, 100), p1(0, 0, 0), p2(50, 10, 120), p3(60, 0, 0);
    // The flat generator must be as long as the one in space, here 100, for the new points to fit
    // on it.
    Point2D q0(0, 100), q1(0, 0), out2, out3;
    EndDeveloper::UnfoldQuad(p0, p1, p2, p3, q0, q1, out2, out3, 1);
    // The expected length, about 120.83, is built from fresh points, because the call may move its
    // arguments on.
    EXPECT_NEAR(Point3D(50, 10, 120).DistanceTo(Point3D(60, 0, 0)), out2.DistanceTo(out3), 1e-9);
    EXPECT_NEAR(60, out3.DistanceTo(Point2D(0, 0)), 0.5);
    // Advanced: the new pair is the start of the next facet.
    EXPECT_DOUBLE_EQ(120, p0.z);
    // The final argument of 1 asks for this advance: the far edge becomes the near edge, so a
    // chain of facets can be unfolded by repeated calls.
    EXPECT_DOUBLE_EQ(out2.X(), q0.X());
}

} // namespace
