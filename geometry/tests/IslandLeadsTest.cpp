/*
 * Sets leads on rectangles, two-section outlines and a round hole, then reads the outcome from the
 * island's section list and its leads record. SetLeads turns settings from StraightLeads into
 * sections typed as lead-in, lead-out or overburn around the contour. CountType and FirstOfType
 * find those sections, and the checks compare their ends with the known outline. Kerf, where a
 * test needs it, goes on the contour section before SetLeads, because the leads are placed by it.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

// Both kinds are 1 even when a length is 0, as in the right kerf test, which passes 0 for the
// lead-out and looks only at the lead-in. Overcut is cleared here, so a test that wants an
// overburn sets it on the returned copy.
LeadsInfo StraightLeads(double in, double out)
{
    LeadsInfo info;
    info.leadInKind = 1;
    info.leadOutKind = 1;
    info.leadInLength = in;
    info.leadOutLength = out;
    info.overcut = 0;
    return info;
}

int CountType(Island& island, int type)
{
    int n = 0;
    for (int s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->type == type ? 1 : 0;
    return n;
}

// Gives the first match in cutting order, or null when the island has no such section, so callers
// assert the result before they use it. The pointer leads to the island's own section, not to a
// copy.
Section* FirstOfType(Island& island, int type)
{
    for (int s = 0; s < island.Count(); ++s) {
        if (island.SectionAt(s)->type == type)
            return island.SectionAt(s);
    }
    return nullptr;
}

} // namespace

TEST(IslandLeadsTest, EmptySettingsRemoveEveryLead)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    ASSERT_TRUE(island->SetLeads(StraightLeads(5, 3), 0, nullptr));
    EXPECT_EQ(1, CountType(*island, Section::TypeLeadIn));
    EXPECT_EQ(1, CountType(*island, Section::TypeLeadOut));

    // Kinds left at their defaults mean no leads, so the island drops from three sections to the
    // contour alone. The corner size of 7 shows that the new settings are still stored although
    // nothing is built from them.
    LeadsInfo none;
    none.cornerSize = 7;
    EXPECT_TRUE(island->SetLeads(none, 0, nullptr));
    EXPECT_EQ(1, island->Count());
    EXPECT_EQ(7.0, island->leads.cornerSize);
    EXPECT_EQ(0, island->leads.leadInKind);
}

TEST(IslandLeadsTest, LeadsLieOnTheWasteSide)
{
    // outline: leads outside the part; hole: leads inside the hole
    for (int cutSide : {int(Island::Outer), int(Island::Inner)}) {
        std::unique_ptr<Island> island(Rectangle(cutSide, 0, 0, 100, 50));
        island->SectionAt(0)->kerf = 1;
        ASSERT_TRUE(island->SetLeads(StraightLeads(5, 3), 0, nullptr));
        Section* in = FirstOfType(*island, Section::TypeLeadIn);
        Section* out = FirstOfType(*island, Section::TypeLeadOut);
        ASSERT_TRUE(in && out);
        const Point2D pierce = in->ElementAt(0)->StartPoint();
        const Point2D leave = out->ElementAt(0)->EndPoint();
        EXPECT_TRUE(in->ElementAt(0)->EndPoint().Equals(Point2D(0, 0)));
        EXPECT_NEAR(5.0, in->ElementAt(0)->Length(), 1e-9);
        // The comparisons are strict, so a point on the edge counts as outside. A hole therefore
        // needs its pierce truly within the rectangle, while for an outline a pierce on the edge
        // would pass as well.
        const bool inside = pierce.X() > 0 && pierce.X() < 100 && pierce.Y() > 0 && pierce.Y() < 50;
        const bool leaveInside = leave.X() > 0 && leave.X() < 100 && leave.Y() > 0 && leave.Y() < 50;
        EXPECT_EQ(cutSide == Island::Inner, inside) << cutSide;
        EXPECT_EQ(cutSide == Island::Inner, leaveInside) << cutSide;
        // the lead-in comes first, the lead-out last
        EXPECT_EQ(Section::TypeLeadIn, island->SectionAt(0)->type);
        EXPECT_EQ(Section::TypeLeadOut, island->SectionAt(island->Count() - 1)->type);
        // 100 x 50 gives 5000, positive for an outline and negative for a hole. It is measured
        // with the leads in place, so it also shows that they add nothing to the area.
        EXPECT_NEAR(cutSide == Island::Outer ? 5000.0 : -5000.0, island->GetArea(), 1e-6);
    }
}

TEST(IslandLeadsTest, RightKerfKeepsTheContourDirection)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    island->SectionAt(0)->kerf = 2;
    // Taken before SetLeads, as the contour is compared with it afterwards. The outline runs from
    // (0, 0) up to (0, 50), so its second line starts there; left reversed, the second line would
    // start at (100, 0) instead.
    const Point2D second = island->SectionAt(0)->ElementAt(1)->StartPoint();
    ASSERT_TRUE(island->SetLeads(StraightLeads(5, 0), 0, nullptr));
    Section* contour = FirstOfType(*island, Section::TypeContour);
    ASSERT_TRUE(contour);
    EXPECT_TRUE(contour->ElementAt(1)->StartPoint().Equals(second));
    // built on the reversed contour and turned back with it: the pierce
    // end of the lead-in is now its end point, still outside the part
    Section* in = FirstOfType(*island, Section::TypeLeadIn);
    ASSERT_TRUE(in);
    const Point2D pierce = in->ElementAt(0)->EndPoint();
    EXPECT_FALSE(pierce.X() > 0 && pierce.X() < 100 && pierce.Y() > 0 && pierce.Y() < 50);
}

TEST(IslandLeadsTest, RemovalsReportWhatWasThere)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    // Only the field is set and no lead-in section exists, so the removal reports 0 but still
    // clears the kind. The corner and overcut steps below likewise work on the fields alone, yet
    // they report the stored values.
    island->leads.leadInKind = 3;
    EXPECT_EQ(0, island->RemoveLeadIns());
    EXPECT_EQ(0, island->leads.leadInKind);

    island->leads.cornerKind = 1;
    EXPECT_EQ(1, island->RemoveCorners());
    EXPECT_EQ(0, island->leads.cornerKind);

    island->leads.overcut = 2.5;
    EXPECT_EQ(2.5, island->RemoveOverburns());
    EXPECT_EQ(0.0, island->leads.overcut);

    // From here on there are real sections to remove. The stored lead-out kind is 1 but 3 comes
    // back, so the result is not simply the field read out.
    ASSERT_TRUE(island->SetLeads(StraightLeads(5, 3), 0, nullptr));
    // Perpendicular leads without overcut leave at an angle.
    EXPECT_EQ(3, island->RemoveLeadOuts());
    EXPECT_EQ(0, CountType(*island, Section::TypeLeadOut));
    EXPECT_EQ(1, island->RemoveLeadIns());
    EXPECT_EQ(1, island->Count());
}

// Size 5 lies between the lead-in of 4 and the lead-out of 6, so only bit 1 joins 0x2EC, giving
// 0x2ED; size 8 exceeds both and gives 0x2EF. A first argument of 0 adds 0x800. With a corner of
// size 3 the bit 0x200 is absent at sizes 0 and 5 and present again at 8.
TEST(IslandLeadsTest, LeadFilterKeepsLeadsLongerThanTheSize)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    island->leads.leadInKind = 1;
    island->leads.leadOutKind = 1;
    island->leads.leadInLength = 4;
    island->leads.leadOutLength = 6;
    island->leads.cornerKind = 0;
    EXPECT_EQ(0x2EC, island->LeadFilter(1, 0));
    EXPECT_EQ(0xAEC, island->LeadFilter(0, 0));
    EXPECT_EQ(0x2EF, island->LeadFilter(1, 8));
    EXPECT_EQ(0x2ED, island->LeadFilter(1, 5));
    island->leads.cornerKind = 1;
    island->leads.cornerSize = 3;
    EXPECT_EQ(0xEC, island->LeadFilter(1, 0));
    EXPECT_EQ(0xED, island->LeadFilter(1, 5));
    EXPECT_EQ(0x2EF, island->LeadFilter(1, 8));
}

TEST(IslandLeadsTest, ToolChangeGetsLeadsOfItsOwn)
{
    // Two open halves that meet at (100, 50) and (0, 0), so together they close the rectangle.
    // Only the layer of the second half varies: CT2 gets a second pair of leads, while NT3 and CT1
    // share the first.
    const double a[3][2] = {{0, 0}, {0, 50}, {100, 50}};
    const double b[3][2] = {{100, 50}, {100, 0}, {0, 0}};
    struct Case { const char16_t* second; int leadIns; };
    for (const Case& c : {Case{u"CT2", 2}, Case{u"NT3", 1}, Case{u"CT1", 1}}) {
        Island island(Island::Outer);
        island.InsertSection(Polyline(a, 3, false, u"CT1"));
        island.InsertSection(Polyline(b, 3, false, c.second));
        ASSERT_TRUE(island.SetLeads(StraightLeads(5, 3), 0, nullptr));
        EXPECT_EQ(c.leadIns, CountType(island, Section::TypeLeadIn));
        EXPECT_EQ(c.leadIns, CountType(island, Section::TypeLeadOut));
        // 50 + 100 + 50 + 100 is the bare outline. The leads of 5 and 3 do not enter the length
        // under this mask, whether there is one pair or two.
        EXPECT_NEAR(300.0, island.GetLength(0x243), 1e-9);
    }
}

TEST(IslandLeadsTest, ReverseWithLeadsRebuildsThemAtTheNewStart)
{
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
    island->SectionAt(0)->kerf = 0;
    ASSERT_TRUE(island->SetLeads(StraightLeads(5, 3), 0, nullptr));
    island->Reverse(1);
    EXPECT_EQ(1, CountType(*island, Section::TypeLeadIn));
    EXPECT_EQ(Section::TypeLeadIn, island->SectionAt(0)->type);
    EXPECT_EQ(1, island->leads.leadInKind);
    // The length tells a rebuilt lead-in from the old lead-out merely turned round: the first
    // would measure 5, the second 3.
    EXPECT_NEAR(5.0, island->SectionAt(0)->ElementAt(0)->Length(), 1e-9);
    // still inside the hole, now on the right of the reversed contour
    const Point2D pierce = island->SectionAt(0)->ElementAt(0)->StartPoint();
    EXPECT_TRUE(pierce.X() > 0 && pierce.X() < 100 && pierce.Y() > 0 && pierce.Y() < 50);
}

TEST(IslandLeadsTest, OverburnRunsOnPastTheStartBeforeTheLeadOut)
{
    std::unique_ptr<Island> hole(flattest::RoundHole(0, 0, 20));
    hole->SectionAt(0)->kerf = 0;
    LeadsInfo info = StraightLeads(5, 3);
    info.overcut = 2;
    ASSERT_TRUE(hole->SetLeads(info, 0, nullptr));
    // The order is lead-in, contour, overburn, lead-out. The overburn follows the circle, so its 2
    // is measured along the path, and the lead-out has to start where it ends rather than at the
    // contour's start. Removing it returns the 2 and leaves three sections.
    ASSERT_EQ(4, hole->Count());
    EXPECT_EQ(Section::TypeLeadIn, hole->SectionAt(0)->type);
    EXPECT_EQ(Section::TypeOverburn, hole->SectionAt(2)->type);
    EXPECT_EQ(Section::TypeLeadOut, hole->SectionAt(3)->type);
    Def* over = hole->SectionAt(2)->ElementAt(0);
    EXPECT_NEAR(2.0, over->PathLength(), 1e-6);
    EXPECT_TRUE(over->EndPoint().Equals(hole->SectionAt(3)->ElementAt(0)->StartPoint()));
    // the pierce lies inside the hole
    EXPECT_LT(hole->SectionAt(0)->ElementAt(0)->StartPoint().Length(), 20.0);
    EXPECT_EQ(2.0, hole->RemoveOverburns());
    EXPECT_EQ(3, hole->Count());
}
