/*
 * Checks the leads, overcuts, gaps and corner loops that LeadBuilder makes on small contours.
 * Contour builds the island, At finds the element that starts at the wanted point, and the builder
 * then works from that cursor. Its Leads() tell the kinds and values really used, which can differ
 * from those asked for when the geometry does not suit them. Some tests have the pieces inserted
 * into the island and inspect its sections afterwards. The last test resolves special lead values
 * without a builder.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "core/VokMath.h"
#include "manufacture/leads/LeadBuilder.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/tests/NestTestSupport.h"

namespace {

// A closed contour of lines through the points (back to the first).
Island* Contour(std::initializer_list<Point2D> points, int32_t cutSide = Island::Outer)
{
    Island* island = new Island(cutSide);
    Section* section = new Section(u"CT1", 1);
    const Point2D* p = points.begin();
    const size_t n = points.size();
    // The modulo joins the last point to the first, so n points give n lines and the caller must
    // not repeat the first point.
    for (size_t i = 0; i < n; ++i)
        section->InsertElement(new LineDef(p[i], p[(i + 1) % n]));
    island->InsertSection(section);
    return island;
}

// One length serves both leads. Fields not set here keep the defaults of LeadsInfo.
LeadsInfo Leads(int32_t in, int32_t out, double length, double overcut)
{
    LeadsInfo info;
    info.leadInKind = in;
    info.leadOutKind = out;
    info.leadInLength = length;
    info.leadOutLength = length;
    info.overcut = overcut;
    return info;
}

// A cursor on the element of the island that starts at the point.
ElementCursor At(Island& island, const Point2D& start)
{
    ElementCursor cursor(ElementCursor::CutProfile, &island, 0);
    // The point must be the start of one of the island's elements, since the loop has no other way
    // to end.
    while (!cursor.Current()->StartPoint().IsNear(start, 1e-9))
        cursor.Next();
    return cursor;
}

bool Near(const Point2D& a, double x, double y)
{
    return std::fabs(a.X() - x) < 1e-9 && std::fabs(a.Y() - y) < 1e-9;
}

int32_t CountType(Island& island, int32_t type)
{
    int32_t n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->type == type;
    return n;
}

} // namespace

TEST(LeadBuilderTest, PerpendicularLeadsOnAStraightStretch)
{
    nesttest::Database db;
    // Clockwise: up the left edge, whose outside lies to the left.
    std::unique_ptr<Island> island(
        Contour({Point2D(0, 0), Point2D(0, 25), Point2D(0, 50), Point2D(100, 50), Point2D(100, 0)}));
    // The extra point (0, 25) splits the left edge so that an element starts there. The path runs
    // straight through it, hence the turn angle of 180.
    ElementCursor cursor = At(*island, Point2D(0, 25));
    LeadBuilder builder(nullptr);
    // Kind 1 stands at a right angle to the path: the lead-in comes 5 from the left to (0, 25),
    // and the overcut of 2 carries on up to (0, 27).
    builder.BuildLeads(cursor, Leads(1, 1, 5, 2), false, false, false, false);
    ASSERT_TRUE(builder.Built());
    EXPECT_NEAR(180, builder.TurnAngle(), 1e-9);
    EXPECT_TRUE(Near(builder.LeadIn()->StartPoint(), -5, 25));
    EXPECT_TRUE(Near(builder.LeadIn()->EndPoint(), 0, 25));
    // The lead-out leaves from the end of the overcut.
    EXPECT_TRUE(Near(builder.OvercutPiece()->EndPoint(), 0, 27));
    EXPECT_TRUE(Near(builder.LeadOut()->StartPoint(), 0, 27));
    EXPECT_TRUE(Near(builder.LeadOut()->EndPoint(), -5, 27));

    // Without an overcut the lead-out turns angled: 60 degrees off the path.
    LeadBuilder angled(nullptr);
    ElementCursor again = At(*island, Point2D(0, 25));
    angled.BuildLeads(again, Leads(1, 1, 5, 0), false, false, false, false);
    // The lead-out asked for was kind 1 and comes back as 3. At a right angle and without an
    // overcut it would run back along the lead-in's own line.
    EXPECT_EQ(3, angled.Leads().leadOutKind);
    const Point2D end = angled.LeadOut()->EndPoint();
    // From (0, 25) the end lies 5 * sin 60 = 4.33 to the left and 5 * cos 60 = 2.5 further up, at
    // about (-4.33, 27.5).
    EXPECT_NEAR(-5 * std::sin(60 * MathPi / 180), end.X(), 1e-9);
    EXPECT_NEAR(25 + 5 * std::cos(60 * MathPi / 180), end.Y(), 1e-9);
}

TEST(LeadBuilderTest, TangentialLeadsTurnAngledAtLeftTurns)
{
    nesttest::Database db;
    std::unique_ptr<Island> island(
        Contour({Point2D(0, 0), Point2D(0, 50), Point2D(100, 50), Point2D(100, 0)}));
    // At (0, 50) the clockwise path turns right; at (0, 0) as well.
    LeadBuilder builder(nullptr);
    ElementCursor corner = At(*island, Point2D(0, 50));
    builder.BuildLeads(corner, Leads(2, 2, 5, 1), false, false, false, false);
    // The path arrives going up and leaves to the right, and at such a right turn kind 2 is kept.
    EXPECT_EQ(2, builder.Leads().leadInKind);
    // The same corner cut against the stored direction is a left turn.
    ElementCursor reversed = At(*island, Point2D(0, 50));
    // The second flag walks the contour backwards: along the top to (0, 50) and then down, which
    // is a turn to the left. The builder is used again, so its Leads() now describe this second
    // build.
    builder.BuildLeads(reversed, Leads(2, 2, 5, 1), false, true, false, false);
    EXPECT_EQ(3, builder.Leads().leadInKind);
    EXPECT_EQ(3, builder.Leads().leadOutKind);
}

TEST(LeadBuilderTest, OpenPathsGetTangentialLeadsWithoutOvercut)
{
    nesttest::Database db;
    Island path(Island::Central);
    Section* section = new Section(u"CT1", 0);
    section->InsertElement(new LineDef(0, 0, 100, 0, 0));
    path.InsertSection(section);
    ElementCursor cursor(ElementCursor::CutProfile, &path, 0);
    LeadBuilder builder(nullptr);
    // Kinds 1 and 4 and an overcut of 2 are asked for, but both ends get kind 2 and the overcut
    // becomes 0. An open path does not come back to its start, so there is nothing to cut over.
    // The lead-in prolongs the line backwards, from (-5, 0).
    builder.BuildLeads(cursor, Leads(1, 4, 5, 2), false, false, false, false);
    EXPECT_EQ(2, builder.Leads().leadInKind);
    EXPECT_EQ(2, builder.Leads().leadOutKind);
    EXPECT_EQ(0, builder.Leads().overcut);
    EXPECT_EQ(nullptr, builder.OvercutPiece());
    EXPECT_TRUE(Near(builder.LeadIn()->StartPoint(), -5, 0));
}

TEST(LeadBuilderTest, ALeadThatWouldCrossThePartIsShortened)
{
    nesttest::Database db;
    // A slot 6 high cut into the left side; the lead-in rises from the
    // slot's floor towards its roof.
    std::unique_ptr<Island> island(
        Contour({Point2D(0, 0), Point2D(0, 20), Point2D(15, 20), Point2D(30, 20), Point2D(30, 26),
                 Point2D(0, 26), Point2D(0, 50), Point2D(50, 50), Point2D(50, 0)}));
    // The point (15, 20) is the middle of the slot's floor, and the path's left side there is the
    // open slot above it.
    ElementCursor cursor = At(*island, Point2D(15, 20));
    LeadBuilder builder(nullptr);
    builder.BuildLeads(cursor, Leads(1, 0, 20, 1), false, false, false, false);
    ASSERT_NE(nullptr, builder.LeadIn());
    // The roof is 6 above the floor, far less than the 20 asked for. The lead-in is cut down to
    // half that clearance, 3, and so starts at (15, 23).
    EXPECT_NEAR(3, builder.LeadIn()->Length(), 1e-9);
    EXPECT_TRUE(Near(builder.LeadIn()->StartPoint(), 15, 23));
    // Kept as set when the kinds are kept.
    ElementCursor again = At(*island, Point2D(15, 20));
    builder.BuildLeads(again, Leads(1, 0, 20, 1), false, false, true, false);
    EXPECT_NEAR(20, builder.LeadIn()->Length(), 1e-9);
}

TEST(LeadBuilderTest, NegativeOvercutBecomesAGap)
{
    nesttest::Database db;
    std::unique_ptr<Island> island(
        Contour({Point2D(0, 0), Point2D(0, 50), Point2D(100, 50), Point2D(100, 0)}));
    ElementCursor cursor = At(*island, Point2D(0, 0));
    LeadsInfo leads = Leads(1, 1, 5, -2);
    LeadBuilder builder(nullptr);
    // The first flag puts the built pieces into the island, where the search below finds the gap
    // as a section of type TypeOverburn.
    builder.BuildLeads(cursor, leads, true, false, false, false);
    ASSERT_TRUE(builder.Built());
    // The gap runs back along the last element from (0, 0).
    Section* gap = nullptr;
    for (int32_t s = 0; s < island->Count(); ++s)
        if (island->SectionAt(s)->type == Section::TypeOverburn)
            gap = island->SectionAt(s);
    ASSERT_NE(nullptr, gap);
    // The last element runs from (100, 0) to (0, 0), so going back 2 from its end leads to (2, 0).
    EXPECT_TRUE(Near(gap->ElementAt(0)->EndPoint(), 2, 0));
    // ApplyGaps is handed just the island, so the negative overcut has to be in the island's own
    // leads first.
    island->leads.Copy(builder.Leads());
    EXPECT_EQ(1, LeadBuilder::ApplyGaps(*island, nullptr));
    EXPECT_EQ(0, CountType(*island, Section::TypeOverburn));
    // The contour now stops 2 short of its start.
    Section* contour = nullptr;
    for (int32_t s = 0; s < island->Count(); ++s)
        if (island->SectionAt(s)->type == Section::TypeContour)
            contour = island->SectionAt(s);
    ASSERT_NE(nullptr, contour);
    EXPECT_TRUE(Near(contour->ElementAt(contour->Count() - 1)->EndPoint(), 2, 0));
    // The gap is now part of the contour's shape, so the overcut is reset and does not count a
    // second time.
    EXPECT_EQ(0, island->leads.overcut);
}

TEST(LeadBuilderTest, CornersQualifyByTheirRightTurn)
{
    nesttest::Database db;
    const struct {
        double angle;
        bool reversed;
        bool built;
    } cases[] = {{90, false, true}, {91, false, false}, {90, true, false}};
    for (const auto& c : cases) {
        std::unique_ptr<Island> island(
            Contour({Point2D(0, 0), Point2D(0, 50), Point2D(100, 50), Point2D(100, 0)}));
        ElementCursor cursor = At(*island, Point2D(0, 50));
        LeadsInfo leads;
        leads.cornerKind = 1;
        leads.cornerSize = 3;
        leads.cornerAngle = c.angle;
        LeadBuilder builder(nullptr);
        builder.BuildCorner(cursor, leads, true, c.reversed);
        EXPECT_EQ(c.built, builder.Built()) << c.angle << " " << c.reversed;
        if (c.built) {
            // Run-out, a tool-off move and the run-in.
            EXPECT_EQ(2, CountType(*island, Section::TypeCorner));
            // Two corner sections, the tool-off move between them and the two parts of the
            // contour: 2 + 1 + 2 = 5.
            EXPECT_EQ(5, island->Count());      // the contour split at the corner
        }
    }
}

TEST(LeadBuilderTest, ALoopCornerAtAReversalIsRefused)
{
    nesttest::Database db;
    // The path runs out to (20, 0) and straight back: on a contour cut
    // against its direction that corner would take an endless run.
    std::unique_ptr<Island> island(Contour({Point2D(0, 0), Point2D(20, 0), Point2D(10, 0),
                                            Point2D(10, 10), Point2D(0, 10)}));
    ElementCursor cursor = At(*island, Point2D(20, 0));
    LeadsInfo leads;
    leads.cornerKind = 3;
    leads.cornerSize = 2;
    leads.cornerAngle = 90;
    // A refused corner must leave the island as it was, so the sections are counted before the
    // attempt.
    const int32_t before = island->Count();
    LeadBuilder builder(nullptr);
    builder.BuildCorner(cursor, leads, true, true);
    EXPECT_FALSE(builder.Built());
    EXPECT_EQ(before, island->Count());
}

TEST(LeadBuilderTest, EffectiveValuesFromToolAndIsland)
{
    nesttest::Database db;
    LeadsInfo leads;
    leads.leadInLength = LeadsInfo::ValueHalfIsland;
    std::unique_ptr<Island> box(nesttest::Box(Island::Outer, 0, 0, 40, 100));
    // Half of the box's smaller side: 40 / 2 = 20, not half of 100. Without an island there is
    // nothing to measure and the answer is 0.
    EXPECT_NEAR(20, leads.EffectiveLeadIn(true, nullptr, box.get()), 1e-9);
    EXPECT_EQ(0, leads.EffectiveLeadIn(true, nullptr, nullptr));
    // With false the special value is not resolved and comes back as it is stored.
    EXPECT_EQ(LeadsInfo::ValueHalfIsland, leads.EffectiveLeadIn(false, nullptr, box.get()));
    leads.Scale(2);
    EXPECT_EQ(2 * LeadsInfo::ValueHalfIsland, leads.leadInLength);

    ToolInfo tool(u"Plasma");
    // Three different values show that each length reads its own tool item: TI215 for the lead-in,
    // TI218 for the lead-out and TI219 for the overcut.
    tool.SetItem(u"TI215", 3);
    tool.SetItem(u"TI218", 4);
    tool.SetItem(u"TI219", 0.5);
    LeadsInfo fromTool;
    fromTool.leadInLength = fromTool.leadOutLength = fromTool.overcut = LeadsInfo::ValueFromTool;
    EXPECT_EQ(3, fromTool.EffectiveLeadIn(true, &tool, nullptr));
    EXPECT_EQ(4, fromTool.EffectiveLeadOut(true, &tool, nullptr));
    EXPECT_EQ(0.5, fromTool.EffectiveOvercut(true, &tool, nullptr));
    LeadsInfo a, b;
    a.leadInArcsAsLines = 1;
    EXPECT_TRUE(a.Equals(b));
}
