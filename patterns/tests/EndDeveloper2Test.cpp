/*
 * Checks that EndDeveloper2 unfolds the strip between two duct ends into flat parts of the right
 * size. A test builds two rings in space, gives them to the developer together with the owner
 * pattern, and calls Develop, whose flags and piece count choose what is produced. The flat rows
 * and parts are then measured against lengths and areas the helpers take from the rings in space.
 * Flag 16 leaves the parts in the developer; without it they go to the owner. The last tests cover
 * the index lists and the end pieces a pattern develops itself.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper2.h"
#include "patterns/model/PatternDim.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

// Sum of the segment lengths of an end's ring (3D or flat).
double Ed2TRowLength(const DuctEnd& e)
{
    // Distances are taken in three dimensions, so the same sum serves a ring in space and its flat
    // image. The loop stops one short because it reads point i + 1.
    double sum = 0;
    for (int32_t i = 0; i + 1 < e.Count(); ++i)
        sum += e.PointAt(i)->DistanceTo(*e.PointAt(i + 1));
    return sum;
}

// Sum of the rung lengths between point i of both ends, without the
// closing repeat.
double Ed2TRungLength(const DuctEnd& a, const DuctEnd& b)
{
    // Counting the closing repeat would add the rung at the start a second time. The count comes
    // from a, so b must have at least as many points.
    double sum = 0;
    for (int32_t i = 0; i + 1 < a.Count(); ++i)
        sum += a.PointAt(i)->DistanceTo(*b.PointAt(i));
    return sum;
}

// Area of the strip between two rings, two triangles per panel.
double Ed2TStripArea(const DuctEnd& a, const DuctEnd& b)
{
    // Half the length of the cross product of two edges is the area of a triangle lying anyhow in
    // space. A collapsed triangle gives 0, which the case of a cone to its apex needs.
    auto tri = [](const Point3D& p, const Point3D& q, const Point3D& r) {
        const Point3D u = q - p, v = r - p;
        const Point3D c(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        return c.Length() / 2;
    };
    double sum = 0;
    // Both triangles share the diagonal from point i + 1 of a to point i of b. In a flat panel the
    // choice of diagonal makes no difference; in a warped one it changes the sum.
    for (int32_t i = 0; i + 1 < a.Count(); ++i)
        sum += tri(*a.PointAt(i), *a.PointAt(i + 1), *b.PointAt(i)) +
               tri(*b.PointAt(i + 1), *b.PointAt(i), *a.PointAt(i + 1));
    return sum;
}

// Fold marks are recognised by their Central cut side, which tells them from the outline; an empty
// place in the part is passed over.
int32_t Ed2TFoldLineIslands(Part& part)
{
    int32_t n = 0;
    for (int32_t i = 0; i < part.Count(); ++i)
        if (Island* island = part.IslandAt(i))
            if (island->cutSide == Island::Central)
                ++n;
    return n;
}

// No faults give an empty string, so a comparison with "" passes on sound parts and prints the
// full list when it fails.
std::string Ed2TFaults(const std::vector<std::string>& faults)
{
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    return all;
}

// Binds an owner pattern to a bare item under a current database. Members are destroyed in reverse
// order, so the item goes before the database.
class EndDeveloper2Test : public testing::Test
{
protected:
    void SetUp() override
    {
        // The database is made current before the pattern is built. Item and pattern then point at
        // each other, and ResetParts leaves the owner without parts, which the later part counts
        // start from.
        VokDatabase::SetCurrent(&database);
        owner = new ProbeStraight(0);
        item.pattern = owner;
        owner->SetItem(&item);
        owner->ResetParts(1, 0);
    }
    // The current database is a member of the fixture, so the global pointer is cleared before
    // that member is destroyed.
    void TearDown() override { VokDatabase::SetCurrent(nullptr); }

    VokDatabase database;
    ItemStruct item;
    ProbeStraight* owner = nullptr;
};

// A profile in the XZ plane at height y, like the ends of a fitting.
DuctEnd* Ed2TEnd(double y, double w, double d, double r, int32_t nsc, double x = 0)
{
    // A radius of 0 gives sharp corners, half the width a round end. With nsc 16 the places run
    // from 0 to 24, the last repeating the first. The caller deletes the end.
    return DuctEnd::MakeForSize(Point3D(x, y, 0), w, d, r, 0, nsc, 0, nullptr);
}

// Compares the rows with the rings first and the finished part afterwards, so a failure shows
// whether the unfolding or the building of the part went wrong.
TEST_F(EndDeveloper2Test, EndPairsUnfoldWithoutStretching)
{
    struct Case
    {
        const char* what;
        double w1, d1, r1, w2, d2, r2, length, offset;
        int32_t nsc;
        bool planarPanels;   // the triangulated area is the true area
        double twist = 0;    // the second end turned about the axis (degrees)
    };
    // Panels count as planar where matching edges of the two rings run parallel, as in the cones
    // and the rectangular reducer. Different corner radii, a change from rectangle to round or a
    // twist warp them.
    const Case cases[] = {
        {"round to round", 200, 200, 100, 200, 200, 100, 300, 0, 24, true},
        {"round cone", 200, 200, 100, 100, 100, 50, 150, 0, 24, true},
        {"rectangular straight", 300, 200, 0, 300, 200, 0, 400, 0, 16, true},
        {"rectangular reducer", 400, 200, 0, 200, 100, 0, 250, 0, 16, true},
        {"radiused reducer, offset", 400, 300, 50, 300, 200, 40, 300, 60, 16, false},
        {"rectangle to round", 300, 300, 0, 200, 200, 100, 300, 0, 24, false},
        {"twisted radiused ends", 400, 300, 60, 400, 300, 60, 300, 0, 16, false, 25},
        {"twisted and offset", 300, 200, 50, 200, 200, 100, 200, 40, 16, false, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DuctEnd* a = Ed2TEnd(c.length, c.w1, c.d1, c.r1, c.nsc, c.offset);
        DuctEnd* b = Ed2TEnd(0, c.w2, c.d2, c.r2, c.nsc);
        ASSERT_TRUE(a && b);
        const double t = c.twist * 3.14159265358979 / 180;
        // Turns the second ring about the y axis in place. The new point is complete before it is
        // assigned, so z is still computed from the old x. At 25 degrees a point at (200, 0, 0)
        // moves to about (181.3, 0, 84.5); a twist of 0 changes nothing.
        for (int32_t i = 0; i < b->Count(); ++i) {
            Point3D& p = *b->PointAt(i);
            p = Point3D(p.x * std::cos(t) - p.z * std::sin(t), p.y,
                        p.x * std::sin(t) + p.z * std::cos(t));
        }
        // The developer works on the two ends but does not take them over: the test deletes them
        // itself.
        EndDeveloper2 dev(owner, a, b);
        // keep the Parts in the element
        ASSERT_EQ(1, dev.Develop(0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, 16, 0, 1, 0,
                                 nullptr, -1, 0, 0, 0, 0, 0));
        const DuctEnd& f = *dev.GetFirstRow();
        const DuctEnd& s = *dev.GetSecondRow();
        ASSERT_EQ(a->Count(), f.Count());
        // The length helpers measure in space, so a row that left the z = 0 plane would falsify
        // the sums below.
        for (int32_t i = 0; i < f.Count(); ++i) {
            ASSERT_NEAR(0, f.PointAt(i)->z, 1e-9) << i;
            ASSERT_NEAR(0, s.PointAt(i)->z, 1e-9) << i;
        }
        // The tolerance scales with the girth: a round end of 200 with 24 segments measures about
        // 626.5, which allows an error of about 0.0006.
        const double p1 = Ed2TRowLength(*a), p2 = Ed2TRowLength(*b);
        EXPECT_NEAR(p1, Ed2TRowLength(f), 1e-6 * p1);
        EXPECT_NEAR(p2, Ed2TRowLength(s), 1e-6 * p2);
        EXPECT_NEAR(Ed2TRungLength(*a, *b), Ed2TRungLength(f, s), 1e-6 * p1);

        ASSERT_EQ(1, dev.GetPartCount());
        Part& part = *dev.GetPart(0);
        DevelopmentCheckInput input;
        input.tolerance = 1e-6;
        // An area of 0 switches the area comparison off, since a warped panel has no single true
        // area to compare with; the other checks still run.
        input.surfaceArea = c.planarPanels ? Ed2TStripArea(*a, *b) : 0;
        input.facetError = 1e-6;
        EXPECT_EQ("", Ed2TFaults(CheckParts(dev.parts, input)));
        // The outline: both end edges and the side seam on each side.
        Island& outline = *part.IslandAt(0);
        // The seam edge appears twice in the outline, once on each side. The rectangular straight
        // gives 1000 + 1000 + 2 * 400 = 2800.
        const double seam = a->PointAt(0)->DistanceTo(*b->PointAt(0));
        if (c.offset == 0) {
            EXPECT_NEAR(p1 + p2 + 2 * seam, outline.GetLength(0), 1e-6 * p1);
        }
        delete a;
        delete b;
    }
}

TEST_F(EndDeveloper2Test, FoldLinesMarkTheCornersOnly)
{
    struct Case
    {
        const char* what;
        double w, d, r;
        int32_t flags, expected;
    };
    // Flag 1 asks for the marks. A sharp rectangle has four corners and so four marks; a round end
    // has no corner to mark, even when asked.
    const Case cases[] = {
        {"sharp rectangle, marked", 300, 200, 0, 1, 4},
        {"sharp rectangle, not asked", 300, 200, 0, 0, 0},
        {"round ends never", 200, 200, 100, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without flag 16 the parts collect in the owner, so the part of the previous case has to
        // go before this one is counted.
        owner->ResetParts(1, 0);
        DuctEnd* a = Ed2TEnd(300, c.w, c.d, c.r, 16);
        DuctEnd* b = Ed2TEnd(0, c.w, c.d, c.r, 16);
        EndDeveloper2 dev(owner, a, b);
        EXPECT_EQ(1, dev.Develop(0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, c.flags, 0, 1,
                                 0, nullptr, -1, 0, 0, 0, 0, 0));
        ASSERT_EQ(1, owner->GetPartCount()) << "handed to the owner";
        Part& part = *owner->GetPart(0);
        EXPECT_EQ(c.expected, Ed2TFoldLineIslands(part));
        // Every mark runs across the part, as long as the straight.
        for (int32_t i = 0; i < part.Count(); ++i) {
            // Corresponding corners of the two equal ends lie 300 apart, and the unfolding keeps
            // that rung length.
            Island* island = part.IslandAt(i);
            if (island->cutSide == Island::Central) {
                EXPECT_NEAR(300, island->GetLength(0), 1e-6);
            }
        }
        delete a;
        delete b;
    }
}

TEST_F(EndDeveloper2Test, SplitsAndNotchesShapeTheParts)
{
    DuctEnd* a = Ed2TEnd(300, 300, 200, 0, 16);
    DuctEnd* b = Ed2TEnd(0, 300, 200, 0, 16);
    EndDeveloper2 dev(owner, a, b);
    // two Parts: split at the middles of two opposite sides
    DynArray<int32_t> split;
    // Places 0 and 12 lie half of the 24 steps apart, so each part takes half of the girth.
    split.InsertAt(0, -1);
    split.InsertAt(12, -1);
    DynArray<int32_t> notches;   // the corners of the first end
    for (int32_t i : {3, 9, 15, 21})
        notches.InsertAt(i, -1);
    ASSERT_EQ(1, dev.Develop(0, 0, 0, &split, &notches, nullptr, nullptr, -1, 16, 0, 1, 0,
                             nullptr, -1, 0, 0, 0, 0, 0));
    ASSERT_EQ(2, dev.GetPartCount());
    DevelopmentCheckInput input;
    // The girth of 1000 times the length of 300 gives 300000 for both parts together.
    input.surfaceArea = 2 * (300 + 200) * 300;
    input.facetError = 1e-9;
    EXPECT_EQ("", Ed2TFaults(CheckParts(dev.parts, input)));
    // Notches are elements inside the outline's sections, not islands, so both outlines are walked
    // element by element and the count is taken over the two parts together.
    int32_t notchCount = 0;
    for (int32_t p = 0; p < 2; ++p) {
        Island& outline = *dev.GetPart(p)->IslandAt(0);
        for (int32_t s = 0; s < outline.Count(); ++s)
            for (int32_t e = 0; e < outline.SectionAt(s)->Count(); ++e)
                if (outline.SectionAt(s)->ElementAt(e)->kind == Def::KindVNotch)
                    ++notchCount;
    }
    EXPECT_EQ(4, notchCount) << "one per corner of the first end";
    delete a;
    delete b;
}

TEST_F(EndDeveloper2Test, PiecesAndDeliveryPosition)
{
    DuctEnd* a = Ed2TEnd(300, 200, 200, 100, 24);
    DuctEnd* b = Ed2TEnd(0, 100, 100, 50, 24);
    // The area is taken from the rings in space, independently of the developer, and serves as the
    // expected sum of the three pieces.
    const double whole = Ed2TStripArea(*a, *b);
    auto unit = [](const Point2D& v) { return v.DividedBy(v.Length()); };

    // Three pieces along the length cover the surface between them.
    {
        EndDeveloper2 dev(owner, a, b);
        ASSERT_EQ(1, dev.Develop(0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, 16, 0, 3, 0,
                                 nullptr, -1, 0, 0, 0, 0, 0));
        ASSERT_EQ(3, dev.GetPartCount());
        DevelopmentCheckInput input;
        input.surfaceArea = whole;
        input.facetError = 1e-6;
        EXPECT_EQ("", Ed2TFaults(CheckParts(dev.parts, input)));
        // Pieces are numbered from the first end, here the one of diameter 200. Absolute values
        // keep the sign of the area out of the comparison.
        EXPECT_GT(std::fabs(dev.GetPart(0)->GetArea()), std::fabs(dev.GetPart(2)->GetArea()))
            << "the piece at the wide end is the largest";
    }
    // Unfolding only leaves the owner's parts alone.
    {
        // Flag 8 still reports success with 1 but makes no parts. The owner's count can be tested
        // against 0 because the block above kept its parts in the developer.
        EndDeveloper2 dev(owner, a, b);
        EXPECT_EQ(1, dev.Develop(0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, 8, 0, 1, 0,
                                 nullptr, -1, 0, 0, 0, 0, 0));
        EXPECT_EQ(0, dev.GetPartCount());
        EXPECT_EQ(0, owner->GetPartCount());
    }
    // Without a rule the side seams lie symmetric about +y; bit 7 stands the
    // first side seam along +y.
    for (int32_t flags : {16, 16 | 128}) {
        SCOPED_TRACE(flags);
        EndDeveloper2 dev(owner, a, b);
        ASSERT_EQ(1, dev.Develop(0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, flags, 0, 1,
                                 0, nullptr, -1, 0, 0, 0, 0, 0));
        ASSERT_EQ(1, dev.GetPartCorners().Count());
        const PartCorners& c = *dev.GetPartCorners().Items()[0];
        // Both directions run from the second end to the first, as q[0] and q[1] lie on the first
        // end. Scaling them to length 1 makes their components comparable.
        const Point2D first = unit(c.q[0] - c.q[2]), second = unit(c.q[1] - c.q[3]);
        if (flags & 128) {
            EXPECT_NEAR(0, first.X(), 1e-9);
            EXPECT_NEAR(1, first.Y(), 1e-9);
        } else {
            // Mirrored directions cancel in x and add up in y. This cone unfolds to a sector of
            // about 59 degrees, so the seams lean about 29.5 degrees to either side, with x near
            // 0.49 and y near 0.87.
            EXPECT_NEAR(0, first.X() + second.X(), 1e-9);
            EXPECT_GT(first.Y() + second.Y(), 0);
        }
    }
    delete a;
    delete b;
}

TEST_F(EndDeveloper2Test, DegenerateEndsDevelopNothing)
{
    struct Case
    {
        const char* what;
        double w1, d1, y1, w2, d2;
        int32_t nsc2;
        int32_t result, parts;
    };
    // A result of 1 with no parts means there was no surface to develop; 0 is the refusal of rings
    // with different point counts. Two rings in one plane still give a part if their sizes differ,
    // because the area between them is not zero.
    const Case cases[] = {
        {"both ends of no size", 0, 0, 100, 0, 0, 16, 1, 0},
        {"the same end twice, one plane", 200, 200, 0, 200, 200, 16, 1, 0},
        {"point counts differ", 200, 200, 100, 200, 200, 24, 0, 0},
        {"a cone to its apex", 200, 200, 150, 0, 0, 16, 1, 1},
        {"a flat ring in one plane", 200, 200, 0, 100, 100, 16, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner->ResetParts(1, 0);
        // Half the width as radius makes the ends round, and a width of 0 shrinks the ring to a
        // point.
        DuctEnd* a = Ed2TEnd(c.y1, c.w1, c.d1, c.w1 / 2, 16);
        DuctEnd* b = Ed2TEnd(0, c.w2, c.d2, c.w2 / 2, c.nsc2);
        EndDeveloper2 dev(owner, a, b);
        EXPECT_EQ(c.result, dev.Develop(0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, 0, 0, 1,
                                        0, nullptr, -1, 0, 0, 0, 0, 0));
        EXPECT_EQ(c.parts, owner->GetPartCount());
        if (c.parts) {
            DevelopmentCheckInput input;
            input.surfaceArea = Ed2TStripArea(*a, *b);
            input.facetError = 1e-6;
            EXPECT_EQ("", Ed2TFaults(CheckParts(owner->parts, input)));
        }
        delete a;
        delete b;
    }
}

TEST_F(EndDeveloper2Test, IndexPresetsByEndKind)
{
    DuctEnd* round = Ed2TEnd(0, 200, 200, 100, 16);
    DuctEnd* rect = Ed2TEnd(0, 200, 100, 0, 16);
    EndDeveloper2 dev(owner, rect, round);
    // A null list reads as empty.
    auto values = [](const DynArray<int32_t>* list) {
        std::vector<int32_t> out;
        for (int32_t i = 0; list && i < list->Count(); ++i)
            out.push_back(const_cast<DynArray<int32_t>*>(list)->At(i));
        return out;
    };
    // The first call creates the list and the second refills it, so one delete at the end is
    // enough.
    DynArray<int32_t>* list = nullptr;
    dev.SplitIndicesForEnd(*round, list);
    EXPECT_EQ((std::vector<int32_t>{0, 6, 12, 18}), values(list));
    dev.SplitIndicesForEnd(*rect, list);
    EXPECT_EQ((std::vector<int32_t>{3, 9, 15, 21}), values(list));
    delete list;
    DynArray<int32_t> marks;
    EndDeveloper2::MarkRectangularEdgePoints(*rect, marks);
    std::vector<int32_t> marked;
    for (int32_t i = 0; i < marks.Count(); ++i)
        if (marks.At(i))
            marked.push_back(i);
    // Places 0 and 12 are the middles of two opposite sides, marked with their neighbours. As 24
    // repeats 0, the neighbours of the start are 1 and 23.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 11, 12, 13, 23, 24}), marked);
    DynArray<int32_t> more;
    dev.RectToRoundIndices(more, 0);
    // These are the places two steps before and after the corners: corner 3 gives 1 and 5, corner
    // 9 gives 7 and 11. The list is refilled by each call, not extended.
    EXPECT_EQ((std::vector<int32_t>{1, 5, 7, 11, 13, 17, 19, 23}), values(&more));
    dev.RectToRoundIndices(more, 1);
    EXPECT_EQ(0, more.Count());
    EndDeveloper2::BranchProfileIndices(*rect, more);
    // The four corners, with the side middles 6 and 18 between them.
    EXPECT_EQ((std::vector<int32_t>{3, 6, 9, 15, 18, 21}), values(&more));
    delete round;
    delete rect;
}

// The probe fitting's end pieces come out as parts of the fitting, each
// named after its piece and as large as the piece's surface.
TEST_F(EndDeveloper2Test, ProbeFittingEndPiecesBecomeParts)
{
    // The switches are static and shared with other tests, so their value is kept here and put
    // back at the end.
    const auto savedSwitches = Pattern::extraPartSwitches;
    ASSERT_EQ(nullptr, Pattern::endPieceDeveloper);
    for (int32_t k = 0; k < 14; ++k)
        owner->dims.InsertAt(new PatternDim(-1, 100, 0, PatternDim::UnitLength), -1);
    EndLayout rec;
    Pattern::InitEndLayout(rec, 0, 7, 0, 0, 1, -1, -1, -1);
    DynPtrArray<Pattern::EndPieceRecord> records(true);
    records.InsertAt(new Pattern::EndPieceRecord{200, 100, 50, 0, 1, 0, 0}, -1);
    records.InsertAt(new Pattern::EndPieceRecord{150, 150, 60, 75, 0, 1, 0}, -1);
    owner->DevelopEndPieceArray(rec, records, 0x1, 1, nullptr);
    // A piece may be made of several parts, so only a lower limit holds here and the areas are
    // summed by piece.
    ASSERT_GE(owner->GetPartCount(), 2);

    const double perimeterRect = 2 * (200 + 100);
    const double perimeterRound = 150 * 3.14159265358979;
    double area[2] = {0, 0};
    for (int32_t p = 0; p < owner->GetPartCount(); ++p) {
        Part* part = owner->GetPart(p);
        const std::u16string name(part->name.CStr());
        // The name is the only link from a part back to its piece. A name that matches neither
        // stays at -1 and stops the test before it is used as an index.
        int32_t piece = -1;
        for (int32_t k = 0; k < 2; ++k)
            if (name == std::u16string(VokText().Format(u"%s %i", UiText(1380), k + 1).CStr()))
                piece = k;
        ASSERT_NE(-1, piece) << "part " << p << " is named after its piece";
        area[piece] += part->GetArea();
        // The last Part of each piece carries its end number (ends from 1).
        if (p + 1 == owner->GetPartCount() || owner->GetPart(p + 1)->name != part->name) {
            // The end number sits from bit 23 upwards: piece 0 gives 0x904000 and piece 1 gives
            // 0x1104000. Finding the last part by a change of name needs the parts of a piece to
            // follow one another.
            EXPECT_EQ(int32_t(((piece + 1) << 23) + 0x104000), part->developmentCode) << p;
        }
    }
    EXPECT_EQ("", Ed2TFaults(CheckParts(owner->parts, DevelopmentCheckInput())));
    // The flat sides give 600 * 50 = 30000 almost exactly. The round piece is compared with the
    // true circle, and a 24-sided ring is about 0.3 percent shorter, hence the limit of 1 percent.
    EXPECT_NEAR(perimeterRect * 50, std::fabs(area[0]), 1e-6 * perimeterRect * 50);
    EXPECT_NEAR(perimeterRound * 60, std::fabs(area[1]), 0.01 * perimeterRound * 60)
        << "within the facet error of a 24-segment ring";
    Pattern::extraPartSwitches = savedSwitches;
}

}  // namespace
