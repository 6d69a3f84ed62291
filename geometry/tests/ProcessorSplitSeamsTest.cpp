/*
 * Checks how an island processor moves seam edges out by their allowance and joins them to the
 * neighbouring edges again. The fixture registers seam and notch entries in the shared database
 * and removes them afterwards, because Sections and oversize records refer to them by number.
 * Small builders make outlines from polylines, and the tests compare bounds, closedness or
 * coordinates after a call. Whole passes over an Island come first, then the single steps at the
 * seam's ends, and last a complete notch profile.
 */
#include "testing/VokTest.h"
#include "core/VokMath.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"

#include <memory>
#include <vector>

using flattest::ContourBounds;

namespace {

const double Eps = 1e-6;

// Makes a chain of lines, one fewer than there are points. The allowance is switched on only when
// it is not zero, so 0 gives an edge that stays where it is.
Section* Edge(std::vector<Point2D> points, double allowance)
{
    Section* s = new Section(u"CT1", 1);
    s->allowances.At(0) = allowance;
    s->allowanceOn = allowance != 0 ? 1 : 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        s->InsertElement(new LineDef(points[i], points[i + 1]));
    return s;
}

// The caller owns the returned Island. Gaps between the Sections are not closed here.
Island* Contour(std::vector<Section*> sections, int32_t cutSide = Island::Outer)
{
    Island* island = new Island(cutSide);
    for (Section* s : sections)
        island->InsertSection(s);
    return island;
}

ElementCursor At(Island* island, int32_t section, int32_t element)
{
    ElementCursor c(IslandProcessor::ContourFilter, island);
    c.sectionIndex = section;
    c.elementIndex = element;
    return c;
}

// Gives four numbers per element, so comparing two lists finds a moved point as well as an added
// or removed element. Every slot must hold an element, since each one is read.
std::vector<double> Coordinates(Island& island)
{
    std::vector<double> out;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            out.insert(out.end(), {d->StartPoint().X(), d->StartPoint().Y(), d->EndPoint().X(),
                                   d->EndPoint().Y()});
        }
    }
    return out;
}


// Seam entries with allowance 3 on side 0: oversize records naming the
// built-in split notch and a user notch without profile, and a plain seam.
class SplitSeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase* db = VokDatabase::Get();
        // The notch comes first because its number goes into the oversize record of the user seam.
        userNotch = db->notches.AddEntry(new CNotchInfo(u"user", NotchKind::Profile));
        builtIn = AddSeam(u"built-in", NotchDatabase::FixedOversize);
        user = AddSeam(u"user", userNotch);
        plain = AddSeam(u"plain", -1);
    }
    void TearDown() override
    {
        VokDatabase* db = VokDatabase::Get();
        // Seams go before the notch, so that no entry is left naming a removed one.
        db->seams.RemoveEntry(plain);
        db->seams.RemoveEntry(user);
        db->seams.RemoveEntry(builtIn);
        db->notches.RemoveEntry(userNotch);
    }
    int32_t AddSeam(const char16_t* name, int32_t notch)
    {
        SeamInfo* seam = new SeamInfo(name);
        seam->allowance1 = 3;
        // A negative number means no oversize record at all.
        if (notch >= 0) {
            OversizeStruct* oversize = new OversizeStruct();
            oversize->notch = notch;
            seam->SetOversize(oversize);
        }
        return VokDatabase::Get()->seams.AddEntry(seam);
    }
    // Clockwise 100 x 50 rectangle whose top edge is a seam Section.
    Island* RectangleWithSeam(int32_t seam, int32_t allowanceOn = 1)
    {
        Section* top = Edge({{0, 50}, {100, 50}}, 0);
        top->SetSeam(seam, 0, allowanceOn, 1, 0);
        return Contour({Edge({{0, 0}, {0, 50}}, 0), top, Edge({{100, 50}, {100, 0}, {0, 0}}, 0)});
    }
    int32_t userNotch = 0, builtIn = 0, user = 0, plain = 0;
    IslandProcessor processor;
};

TEST_F(SplitSeamTest, OpenIslandIsLeftAsItWas)
{
    Section* top = Edge({{0, 50}, {100, 50}}, 0);
    top->SetSeam(builtIn, 0, 1, 1, 0);
    // The right and bottom edges are left out, so the outline is not closed. The call returns 0
    // for this, for null and for a processed outline alike, so the coordinates and the allowance
    // switch have to show that nothing was done.
    std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {0, 50}}, 0), top}, Island::Central));
    const std::vector<double> before = Coordinates(*island);
    EXPECT_EQ(processor.ApplySplitSeams(island.get()), 0);
    EXPECT_EQ(Coordinates(*island), before);
    EXPECT_EQ(top->allowanceOn, 1);
    EXPECT_EQ(processor.ApplySplitSeams(nullptr), 0);
}

TEST_F(SplitSeamTest, BuiltInNotchMovesTheSeamOutSectionBySection)
{
    std::unique_ptr<Island> island(RectangleWithSeam(builtIn));
    EXPECT_EQ(processor.ApplySplitSeams(island.get()), 0);
    EXPECT_EQ(processor.island, island.get());
    Point2D start;
    island->GetStartPoint(start, int32_t(IslandProcessor::ContourFilter));
    EXPECT_NEAR(start.X(), 0, Eps);
    EXPECT_NEAR(start.Y(), 0, Eps);
    const Box2D box = ContourBounds(*island);
    EXPECT_NEAR(box.MinY(), 0, Eps);
    // The top edge moves from 50 to 50 + 3 = 53 while the other sides stay, which gives the area
    // 100 * 53 = 5300.
    EXPECT_NEAR(box.MaxY(), 53, Eps);
    EXPECT_NEAR(box.MaxX(), 100, Eps);
    EXPECT_TRUE(island->IsClosed(1));
    EXPECT_NEAR(std::fabs(island->GetArea()), 5300, 1e-3);
    // The allowance is now part of the geometry. With the switch cleared, a later pass skips the
    // seam instead of moving it out twice.
    for (int32_t s = 0; s < island->Count(); ++s)
        EXPECT_EQ(island->SectionAt(s)->allowanceOn, 0);
}

TEST_F(SplitSeamTest, SeamWithoutAllowanceIsSkippedByBothPaths)
{
    // Both entries have an allowance of 3, but the switch on the Section is off, and that decides.
    for (int32_t seam : {builtIn, user}) {
        std::unique_ptr<Island> island(RectangleWithSeam(seam, 0));
        const std::vector<double> before = Coordinates(*island);
        processor.ApplySplitSeams(island.get());
        EXPECT_EQ(Coordinates(*island), before) << seam;
    }
    std::unique_ptr<Island> island(RectangleWithSeam(plain, 0));
    const std::vector<double> before = Coordinates(*island);
    processor.ApplySeamAllowances(island.get());
    EXPECT_EQ(Coordinates(*island), before);
}

TEST_F(SplitSeamTest, OtherNotchesOffsetTheSeamAndRejoin)
{
    // The seam with an oversize record goes through ApplySplitSeams, the plain one through
    // ApplySeamAllowances. With no profile to draw, both must reach the same height and a closed
    // outline.
    for (int32_t seam : {user, plain}) {
        std::unique_ptr<Island> island(RectangleWithSeam(seam));
        if (seam == user)
            processor.ApplySplitSeams(island.get());
        else
            processor.ApplySeamAllowances(island.get());
        const Box2D box = ContourBounds(*island);
        EXPECT_NEAR(box.MaxY(), 53, Eps) << seam;
        EXPECT_NEAR(box.MinY(), 0, Eps) << seam;
        EXPECT_TRUE(island->IsClosed(1)) << seam;
        for (int32_t s = 0; s < island->Count(); ++s)
            EXPECT_EQ(island->SectionAt(s)->allowanceOn, 0) << seam;
    }
}

TEST_F(SplitSeamTest, NeighbourAllowanceAtTheSeamEnds)
{
    // The seam starts at (0, 50). A neighbour ending at (-5, 50) uses up 5 of the allowance: 6
    // becomes 1, and 2 becomes 0 rather than -3. This holds up to 4 times the allowance: 5 is
    // within 4 * 2 = 8 but beyond 4 * 1 = 4, so 1 stays 1. At 45 degrees the value is stretched to
    // 2 / sin(45) = 2.83.
    struct Case {
        double neighbourX0;     // the neighbour before runs from (x0, 0) to (x1, 50)
        double neighbourX1;
        double allowance;
        double expected;
    } cases[] = {
        {0, 0, 2, 2},             // square meeting at the seam's start: not divided
        {0, 0, -1, 0},            // negative allowances become 0
        {-5, -5, 2, 0},           // meets 5 beyond the start: smaller allowance is used up
        {-5, -5, 6, 1},
        {-5, -5, 1, 1},           // farther than 4 times the allowance: not counted
        {-50, 0, 2, 2 / std::sin(MathPi / 4)},   // meeting at 45 degrees
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(
            Contour({Edge({{c.neighbourX0, 0}, {c.neighbourX1, 50}}, 0),
                     Edge({{0, 50}, {100, 50}}, 3),
                     Edge({{100, 50}, {100, 0}, {c.neighbourX0, 0}}, 0)}));
        ElementCursor seam = At(island.get(), 1, 0);
        double v = c.allowance;
        processor.AdjustNeighbourAllowance(seam, v, 1);
        EXPECT_NEAR(v, c.expected, 1e-9) << c.neighbourX0 << " " << c.allowance;
    }
    std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {0, 50}}, 0),
                                            Edge({{0, 50}, {100, 50}}, 3),
                                            Edge({{100, 50}, {100, 0}, {0, 0}}, 0)}));
    ElementCursor seam = At(island.get(), 1, 0);
    double v = 2;
    // The last argument picks the end of the seam: 1 is its start, 0 its end. The right edge meets
    // it squarely, so the value stays 2.
    processor.AdjustNeighbourAllowance(seam, v, 0);
    EXPECT_NEAR(v, 2, 1e-9);
}

TEST_F(SplitSeamTest, SeamNotchFindsWhereTheNeighboursMeetTheProbe)
{
    // The seam already offset by 3; the left neighbour carries allowance 1.
    Section* top = Edge({{0, 53}, {100, 53}}, 0);
    top->SetSeam(plain, 0, 0, 1, 0);
    std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {0, 50}}, 1), top,
                                            Edge({{100, 50}, {100, 0}, {0, 0}}, 0)}));
    ElementCursor seam = At(island.get(), 1, 0);
    // None of the expected results is -1, so an output that was not written stands out.
    Point2D g(-1, -1), h(-1, -1);
    double angleG = -1, angleH = -1, edgeG = -1, edgeH = -1;
    EXPECT_EQ(processor.BuildSeamNotch(seam, 2, g, angleG, h, angleH, edgeG, edgeH, 3), 0);
    // The probe runs parallel to the seam, 2 inside it and a further tenth of the length tolerance
    // lower, at about 51. Both neighbours end at y = 50, so they are met on their extensions.
    const double probeY = 53 - 2 - Def::LengthTolerance() / 10;
    EXPECT_NEAR(g.X(), 1, 1e-6);       // moved onto the neighbour, then short by its allowance
    EXPECT_NEAR(g.Y(), probeY, 1e-6);
    EXPECT_NEAR(h.X(), 100, 1e-6);
    EXPECT_NEAR(h.Y(), probeY, 1e-6);
    EXPECT_NEAR(angleG, 90, 1e-6);
    EXPECT_NEAR(angleH, 90, 1e-6);
    // These are the neighbours' own directions: the left edge runs up, the right one down.
    EXPECT_NEAR(edgeG, 90, 1e-6);
    EXPECT_NEAR(edgeH, 270, 1e-6);
    // the probe copy is gone, the seam untouched
    ASSERT_EQ(top->Count(), 1);
    EXPECT_NEAR(top->ElementAt(0)->StartPoint().Y(), 53, Eps);

    // nothing met: the outputs stay
    std::unique_ptr<Island> lone(Contour({Section::Clone(*top)}));
    ElementCursor only = At(lone.get(), 0, 0);
    Point2D untouched(-1, -1);
    processor.BuildSeamNotch(only, 2, untouched, angleG, h, angleH, edgeG, edgeH, 3);
    EXPECT_EQ(untouched.X(), -1);
}

TEST_F(SplitSeamTest, NotchProfileIsDrawnAtBothEndsOfTheSeam)
{
    // Up 2 from where the neighbours meet the probe, then 2 away from the seam.
    CNotchInfo* notch = new CNotchInfo(u"profile", NotchKind::Profile);
    notch->stepsSide0.InsertAt(Point2D(0, 2), -1);
    notch->stepsSide0.InsertAt(Point2D(2, 0), -1);
    const int32_t number = VokDatabase::Get()->notches.AddEntry(notch);
    const int32_t seam = AddSeam(u"profile", number);
    std::unique_ptr<Island> island(RectangleWithSeam(seam));
    processor.ApplySplitSeams(island.get());

    const double y = 53 - 2 - Def::LengthTolerance() / 10;    // the probe's line
    ASSERT_EQ(island->Count(), 3);
    Section* top = island->SectionAt(1);
    // Seen from the long line, each end drops by 2 for the step (0, 2) and then goes 2 sideways
    // for (2, 0). The list follows the outline clockwise, so the left end shows the two pieces in
    // reverse. The long line grows from 100 to 104.
    const std::vector<std::vector<double>> expected = {
        {0, y, -2, y}, {-2, y, -2, y + 2}, {-2, y + 2, 102, y + 2}, {102, y + 2, 102, y},
        {102, y, 100, y}};
    ASSERT_EQ(top->Count(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        Def* d = top->ElementAt(int32_t(i));
        EXPECT_NEAR(d->StartPoint().X(), expected[i][0], Eps) << i;
        EXPECT_NEAR(d->StartPoint().Y(), expected[i][1], Eps) << i;
        EXPECT_NEAR(d->EndPoint().X(), expected[i][2], Eps) << i;
        EXPECT_NEAR(d->EndPoint().Y(), expected[i][3], Eps) << i;
    }
    // the neighbours now end where the shapes start
    EXPECT_NEAR(island->SectionAt(0)->ElementAt(0)->EndPoint().Y(), y, Eps);
    EXPECT_NEAR(island->SectionAt(2)->ElementAt(0)->StartPoint().Y(), y, Eps);
    EXPECT_TRUE(island->IsClosed(1));

    // TearDown removes just the entries made in SetUp, so these two go here, again the seam before
    // its notch.
    VokDatabase::Get()->seams.RemoveEntry(seam);
    VokDatabase::Get()->notches.RemoveEntry(number);
}

} // namespace
