/*
 * Develops throats, hole plates and edge holes on a probe pattern and compares the resulting parts
 * with worked sizes. The throat tests fill a DevelopPasser, hand it to DevelopThroatWrapper and
 * check the returned total, the bend record and what the wrapper added to the passer. The other
 * tests draw through the pattern's pen and check bounds, hole centres and the state left behind.
 * Static state such as the size rules, the stiffener hook and the message sink is replaced for a
 * test, so it has to be put back afterwards.
 */
#include "testing/VokTest.h"

#include <string>
#include <windows.h>

#include "core/UiMessage.h"

#include <cmath>

#include "core/Box2D.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// A probe on a bench item; the throat seam rule gives entry 3 for sharp
// throats shorter than 10000.
class ThroatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p = new ProbeStraight(40);
        held = new BenchItem(p);
        p->ResetParts(0, 1);
    }
    // Deletes held and not p. This runs before the members are destroyed, so the item goes while
    // the bench database is still there.
    void TearDown() override { delete held; }

    static Pattern::SizeRules Rules()
    {
        Pattern::SizeRules r;
        r.throatMinAngle = 10;
        r.throatMaxLength = 10000;
        r.throatSeamEntry = 3;
        return r;
    }
    // Two ends, one seam, one notch: what the wrapper expects.
    static void FillPasser(DevelopPasser& passer)
    {
        passer.AddEndNumber(1);
        passer.AddEndNumber(2);
        passer.AddEdgeCode(1);
        passer.AddNotch(nullptr);
    }
    // Gives null unless the work part has exactly one bend, so a non-null result also proves the
    // count.
    const BendInfo* OnlyBend()
    {
        Part* part = p->GetWorkPart(-1);
        if (!part || !part->bendingInfo || part->bendingInfo->bends.Count() != 1)
            return nullptr;
        return part->bendingInfo->bends.Items()[0];
    }

    BenchDatabase bench;
    ProbeStraight* p = nullptr;
    BenchItem* held = nullptr;
    // Pattern::sizeRules is static; the guard keeps the test rules in place for as long as the
    // fixture lives.
    ScopedValue<Pattern::SizeRules> rules{Pattern::sizeRules, Rules()};
};

TEST_F(ThroatTest, SharpThroatSplitsTheExtraOverTheLeads)
{
    DevelopPasser passer;
    FillPasser(passer);
    Point2D startMiddle(-1, -1), endMiddle(-1, -1);
    const double total =
        p->DevelopThroatWrapper(0, 90, 0, 200, 300, 400, &passer, 20, -1, &startMiddle, &endMiddle, 0);
    // Both leads plus the extra: 200 + 300 + 20. The 400 does not enter the total.
    EXPECT_DOUBLE_EQ(520, total);
    ASSERT_EQ(1, p->GetPartCount());
    EXPECT_TRUE(CheckParts(p->parts, DevelopmentCheckInput()).empty());
    const BendInfo* bend = OnlyBend();
    ASSERT_NE(nullptr, bend);
    // The sign of the angle is left open here; a sharp throat still records its full 90 degrees.
    EXPECT_EQ(90, std::fabs(bend->angle));
    // The wrapper adds the joint style and both seam sides itself.
    EXPECT_EQ(1, passer.foldNotchModes.Count());
    EXPECT_EQ(0, passer.GetFoldNotchMode(0));
    EXPECT_EQ(2, passer.sides.Count());
    EXPECT_EQ(0, p->edgeState);
    // (-1, -1) was put in as a marker, so a change in either coordinate shows that the wrapper
    // wrote the point.
    EXPECT_FALSE(startMiddle.X() == -1 && startMiddle.Y() == -1);
}

TEST_F(ThroatTest, RadiusThroatHasAnArcPanelAndARadiusBend)
{
    DevelopPasser passer;
    FillPasser(passer);
    // A quarter circle of radius 100, about 157.08, from which the seam's thickness allowance is
    // then taken.
    const double arc = 100 * 3.14159265358979323846 / 2;
    const double trimmed = arc - p->GetSeamThicknessMultiple(1);
    const double total =
        p->DevelopThroatWrapper(100, 90, 0, 200, 300, 400, &passer, 0, -1, nullptr, nullptr, 0);
    EXPECT_NEAR(500 + trimmed, total, 1e-9);
    EXPECT_EQ(1, passer.GetFoldNotchMode(0));
    const BendInfo* bend = OnlyBend();
    ASSERT_NE(nullptr, bend);
    // For a radius bend the recorded length is the radius, not the length of the arc.
    EXPECT_EQ(100, bend->length);
    EXPECT_TRUE(CheckParts(p->parts, DevelopmentCheckInput()).empty());

    // The chord form of a radius throat records no bend.
    p->ResetParts(0, 1);
    DevelopPasser chord;
    FillPasser(chord);
    const double chordTotal =
        p->DevelopThroatWrapper(100, 90, 1, 200, 300, 400, &chord, 0, -1, nullptr, nullptr, 0);
    // The chord is 2 * 100 * sin(45 degrees), about 141.42. It loses the same seam allowance as
    // the arc, which is what arc - trimmed gives back.
    const double chordLength = 200 * std::sin(3.14159265358979323846 / 4);
    EXPECT_NEAR(500 + chordLength - (arc - trimmed), chordTotal, 1e-9);
    EXPECT_EQ(nullptr, p->GetWorkPart(-1) ? p->GetWorkPart(-1)->bendingInfo : nullptr);
}

TEST_F(ThroatTest, ArcPanelLosesTheSeamThicknessOnce)
{
    // The seam's thickness factor times the material thickness comes off
    // the arc panel (it came off times the thickness once more).
    ItemStruct* item = held->GetItem();
    if (item->seams.Count() == 0)
        item->seams.InsertAt(new SeamDef(), -1);
    item->seams.At(0)->seam = bench.lockSeam;
    item->material = bench.material;
    item->gauge = 0;
    SeamInfo* seam = bench.Database().seams.GetSeam(bench.lockSeam, true);
    ASSERT_NE(nullptr, seam);
    seam->thicknessFactor = 2;
    // The factor is changed in place, so it counts only if the pattern finds this same seam object
    // for edge code 1.
    ASSERT_EQ(seam, p->GetSeamInfo(1));
    const double t = p->GetItemMaterialThickness();
    ASSERT_GT(t, 0);
    // At a thickness of 1, multiplying by it once or twice gives the same result, and the test
    // could not tell them apart.
    ASSERT_NE(1, t);
    DevelopPasser passer;
    FillPasser(passer);
    const double arc = 100 * 3.14159265358979323846 / 2;
    const double total =
        p->DevelopThroatWrapper(100, 90, 0, 200, 300, 400, &passer, 0, -1, nullptr, nullptr, 0);
    EXPECT_NEAR(500 + arc - 2 * t, total, 1e-9);
}

// Global because the message handler is a plain function and cannot carry state of its own.
std::u16string thrShownText;

// Stands in for the message box: keeps the text, with null stored as empty, and answers as if OK
// had been pressed.
int32_t ThrQuietBox(const UiMessageRequest& request)
{
    thrShownText = request.text ? request.text : u"";
    return IDOK;
}

TEST_F(ThroatTest, WrongPasserDevelopsNothing)
{
    // The sink and quiet mode outlive the test. The checks up to the restoring calls are EXPECTs,
    // since a failed ASSERT would return before them.
    SetUiQuiet(true);
    UiMessageHandler previous = SetUiQuietSink(&ThrQuietBox);
    thrShownText.clear();
    DevelopPasser passer;
    // One end number instead of two makes this passer a mismatch.
    passer.AddEndNumber(1);
    passer.AddEdgeCode(1);
    passer.AddNotch(nullptr);
    // Nonzero, so that a reset to 0 would show up as well as a leftover value.
    p->edgeState = 4;
    EXPECT_EQ(0, p->DevelopThroatWrapper(0, 90, 0, 200, 300, 400, &passer, 0, -1, nullptr,
                                         nullptr, 0));
    EXPECT_EQ(0, p->GetPartCount());
    EXPECT_EQ(4, p->edgeState);  // the seam rule's state is not left behind
    EXPECT_EQ(0, passer.foldNotchModes.Count());
    // The mismatch is told to the user under the caller's name.
    EXPECT_EQ(u"ThroatWrapper", thrShownText);
    EXPECT_EQ(0, p->DevelopThroatWrapper(0, 90, 0, 200, 300, 400, nullptr, 0, -1, nullptr,
                                         nullptr, 0));
    SetUiQuietSink(previous);
    SetUiQuiet(false);
}

// A rectangular hole 100 x 50 with its lower left corner at (10, 20).
Island* MakeRectangleHole(Pattern& p)
{
    // The four lines end where they began, closing the outline. The island returned is the
    // caller's to delete, and it stays usable across ResetParts.
    p.StartIsland(Island::Inner, 1);
    p.StartSection(1, 0);
    p.MoveTo(10, 20);
    p.DrawLineBy(100, 0);
    p.DrawLineBy(0, 50);
    p.DrawLineBy(-100, 0);
    p.DrawLineBy(0, -50);
    p.EndSection();
    return p.EndIsland(1, 0, 1);
}

TEST_F(ThroatTest, HolePlateAndRing)
{
    Island* hole = MakeRectangleHole(*p);
    ASSERT_NE(nullptr, hole);
    // The hole spans x 10 to 110 and y 20 to 70. For a plate, a widens x and b widens y: 10 - 10 =
    // 0 to 110 + 10 = 120, and 20 - 20 = 0 to 70 + 20 = 90. A ring has one margin on all four
    // sides: a when b is 0, but b in the third case, giving 10 - 20 = -10 to 130.
    struct Case { double a, b; int32_t plate; Box2D box; };
    const Case cases[] = {
        {10, 20, 1, Box2D(0, 0, 120, 90)},    // a plate 20 wider and 40 higher
        {10, 0, 0, Box2D(0, 10, 120, 80)},    // a ring 10 outside
        {10, 20, 0, Box2D(-10, 0, 130, 90)},  // a ring by the second margin
    };
    for (const Case& c : cases) {
        p->ResetParts(0, 1);
        p->DevelopHolePlate(hole, c.a, c.b, 0, c.plate, nullptr, 3);
        ASSERT_EQ(1, p->GetPartCount()) << c.a << " " << c.b << " " << c.plate;
        Part* part = p->GetWorkPart(-1);
        EXPECT_EQ(2, part->Count());
        Box2D box;
        part->GetBounds(box, 0);
        EXPECT_NEAR(c.box.MinX(), box.MinX(), 1e-6);
        EXPECT_NEAR(c.box.MinY(), box.MinY(), 1e-6);
        EXPECT_NEAR(c.box.MaxX(), box.MaxX(), 1e-6);
        EXPECT_NEAR(c.box.MaxY(), box.MaxY(), 1e-6);
        // The bits from 23 up match the 3 passed last: 0x1800000 | 0x204000 = 0x1A04000.
        EXPECT_EQ(int32_t(3u << 23 | 0x204000), part->developmentCode);
    }
    // No margin above 0: no part.
    p->ResetParts(0, 1);
    p->DevelopHolePlate(hole, 0, -5, 0, 0, nullptr, 3);
    EXPECT_EQ(0, p->GetPartCount());
    delete hole;
}

// Hook that reports holes for end 2, side 1 alone; otherwise it returns false and leaves the
// outputs unwritten.
bool ThreeStiffenerHoles(const Pattern*, int32_t end, int32_t side, int32_t* count,
                         double* diameter, double* inset)
{
    if (end != 2 || side != 1)
        return false;
    *count = 3;
    *diameter = 10;
    *inset = 20;
    return true;
}

TEST_F(ThroatTest, EndStiffenerHolesAlongAnEdge)
{
    ScopedValue<bool (*)(const Pattern*, int32_t, int32_t, int32_t*, double*, double*)> hook(
        Pattern::endStiffenerHoles, &ThreeStiffenerHoles);
    p->StartPart();
    p->StartIsland(Island::Outer, 1);
    p->StartSection(1, 0);
    p->MoveTo(50, 0);
    Island* island = p->currentIsland;
    Section* section = p->currentSection;
    // A value to be used up: it survives a call that makes no holes and is 0 after one that does.
    p->developValue = 5;
    p->AddConnectorEdgeHoles(1, 1, 400, 0);  // no holes on that end
    EXPECT_EQ(5, p->developValue);
    p->AddConnectorEdgeHoles(2, 1, 400, 0);
    EXPECT_EQ(0, p->developValue);
    // The holes are islands of their own, made while the outer one is still open, so the
    // interrupted island, section and pen must come back unchanged.
    EXPECT_EQ(island, p->currentIsland);
    EXPECT_EQ(section, p->currentSection);
    EXPECT_EQ(50, p->penX);
    EXPECT_EQ(0, p->penY);
    Part* part = p->currentPart;
    ASSERT_EQ(3, part->Count());
    for (int32_t i = 0; i < 3; ++i) {
        Box2D box;
        part->IslandAt(i)->GetBounds(box, 0);
        // Three holes divide the 400 into four steps of 100, so the centres are at 150, 250 and
        // 350.
        EXPECT_NEAR(50 + 100 * (i + 1), (box.MinX() + box.MaxX()) / 2, 1e-6) << i;
        // The inset of 20 less the developValue of 5, below the edge.
        EXPECT_NEAR(-15, (box.MinY() + box.MaxY()) / 2, 1e-6) << i;
        EXPECT_NEAR(10, box.MaxX() - box.MinX(), 1e-6) << i;
    }
}

TEST_F(ThroatTest, ConnectorEdgeCarriesItsEndsStiffenerHoles)
{
    ScopedValue<bool (*)(const Pattern*, int32_t, int32_t, int32_t*, double*, double*)> hook(
        Pattern::endStiffenerHoles, &ThreeStiffenerHoles);
    p->StartPart();
    p->StartIsland(Island::Outer, 1);
    p->MoveTo(50, 0);
    ConnectorEdgeArgs edge;
    edge.length = 400;
    edge.end = 1;  // no holes on that end
    edge.connectorFlag = 1;
    p->DrawConnectorEdge(edge);
    // The outer island is still open and not yet counted in the part, so later counts are holes
    // alone.
    EXPECT_EQ(0, p->currentPart->Count());
    edge.end = 2;
    p->DrawConnectorEdge(edge);
    ASSERT_EQ(3, p->currentPart->Count());
    Box2D box;
    p->currentPart->IslandAt(0)->GetBounds(box, 0);
    // The first edge took the pen from 50 to 450; the first hole lies a quarter of 400 further on.
    EXPECT_NEAR(550, (box.MinX() + box.MaxX()) / 2, 1e-6);
    // The full inset of 20, as this test sets no developValue.
    EXPECT_NEAR(-20, (box.MinY() + box.MaxY()) / 2, 1e-6);
    // The edge itself still runs on from where the pen was.
    ASSERT_EQ(2, p->currentIsland->Count());
    EXPECT_NEAR(450, p->currentIsland->SectionAt(1)->GetStartPoint().X(), 1e-9);
    EXPECT_NEAR(850, p->penX, 1e-9);
}

} // namespace
