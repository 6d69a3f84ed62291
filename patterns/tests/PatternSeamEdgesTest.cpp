/*
 * Checks the drawing of seam and throat edges into the open part, and some list handling for
 * parts, collars and options. The fixture opens a part and an island first, so a test can start
 * sections and draw at once. Drawing results are read from the pen position and from the kinds of
 * elements in the last section, because a finished edge leaves no current section. The list tests
 * compare the lists before and after a call, including calls that must change nothing.
 */
#include "testing/VokTest.h"

#include <vector>

#include "core/Box2D.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

class SeamEdgesTest : public ::testing::Test
{
protected:
    // The order matters: the pattern gets its item, then a part list, a part and an island. No
    // section is open yet, so tests open one themselves or leave it to the method they call.
    void SetUp() override
    {
        p = new ProbeStraight(40);
        held = new BenchItem(p);
        p->ResetParts(0, 1);
        p->StartPart();
        p->StartIsland(Island::Outer, 1);
    }
    void TearDown() override { delete held; }

    // Counts 0 for a null section and skips empty slots, so a failed drawing shows as a wrong
    // count and not as a crash.
    int32_t CountKind(const Section* s, int32_t kind)
    {
        int32_t n = 0;
        for (int32_t i = 0; s && i < s->Count(); ++i)
            n += s->ElementAt(i) && s->ElementAt(i)->kind == kind;
        return n;
    }
    // Finds the section just drawn even after it was closed; null when the island is gone or
    // empty.
    Section* LastSection()
    {
        Island* island = p->currentIsland;
        return island && island->Count() ? island->SectionAt(island->Count() - 1) : nullptr;
    }

    // A member, so it exists before SetUp builds the pattern and outlives TearDown.
    BenchDatabase bench;
    ProbeStraight* p = nullptr;
    BenchItem* held = nullptr;
};

TEST_F(SeamEdgesTest, ToggleBetweenSeamAndPlainSections)
{
    EXPECT_EQ(1, p->ToggleSeamSection(1));
    ASSERT_NE(nullptr, p->currentSection);
    EXPECT_TRUE(p->currentSection->HasSeam());
    Section* seam = p->currentSection;
    // A request for the kind already open returns 0 and keeps the same section instead of starting
    // another.
    EXPECT_EQ(0, p->ToggleSeamSection(1));  // already a seam Section
    EXPECT_EQ(seam, p->currentSection);
    p->DrawLineBy(10, 0);
    EXPECT_EQ(1, p->ToggleSeamSection(0));
    ASSERT_NE(nullptr, p->currentSection);
    EXPECT_FALSE(p->currentSection->HasSeam());
    EXPECT_EQ(0, p->ToggleSeamSection(0));
    p->DrawLineBy(0, 10);
    EXPECT_EQ(1, p->ToggleSeamSection(1));
    EXPECT_TRUE(p->currentSection->HasSeam());
}

TEST_F(SeamEdgesTest, ThroatEdgeOfNoLengthDrawsTheTwoStubs)
{
    // A value other than the 1 expected below, to show that the call sets the state itself.
    p->edgeState = 4;
    p->DrawThroatSeamEdge(0, 0, 0, 0, 90, 0, nullptr, bench.lockSeam, 0);
    EXPECT_EQ(nullptr, p->currentSection);
    Section* s = LastSection();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(2, CountKind(s, Def::KindLine));
    EXPECT_NEAR(0.1, p->penX, 1e-9);
    EXPECT_NEAR(-0.1, p->penY, 1e-9);
    EXPECT_EQ(1, p->edgeState);
}

TEST_F(SeamEdgesTest, ThroatEdgeWithLeads)
{
    ReferencePointDef reference(Point2D(0, 0), nullptr, 2, 0);
    // Without a radius and leads longer than the allowance: the lead-in, the
    // reference and the lead-out, then the edge ends.
    p->DrawThroatSeamEdge(50, 0, 60, 0, 90, 0, &reference, bench.plainSeam, 0);
    Section* s = LastSection();
    EXPECT_EQ(2, CountKind(s, Def::KindLine));
    EXPECT_EQ(1, CountKind(s, Def::KindReferencePoint));
    // The lead-in runs 50 up Y and the lead-out 60 back along X, from (0, 0) to (-60, 50).
    EXPECT_NEAR(-60, p->penX, 1e-9);
    EXPECT_NEAR(50, p->penY, 1e-9);

    // A chord throat puts the reference on both sides of its chord.
    p->MoveTo(0, 0);
    p->DrawThroatSeamEdge(50, 100, 60, 0, 90, 1, &reference, bench.plainSeam, 0);
    s = LastSection();
    // Counts this edge alone, as it has a section of its own: two leads and the chord. The radius
    // of 100 adds to both leads, giving -60 - 100 and 50 + 100.
    EXPECT_EQ(3, CountKind(s, Def::KindLine));
    EXPECT_EQ(2, CountKind(s, Def::KindReferencePoint));
    EXPECT_NEAR(-160, p->penX, 1e-9);
    EXPECT_NEAR(150, p->penY, 1e-9);
}

TEST_F(SeamEdgesTest, EllipseChainDrawnEitherWay)
{
    Ellipse3D quarter(Point3D(0, 0, 0), 10, 10, 0, 90, 1, 4, 0);
    struct Case { int32_t backwards, unmirrored; double x, y; };
    // Drawing backwards reverses the whole step and mirroring flips x, so the four cases end in
    // four different quadrants.
    const Case cases[] = {{0, 1, -10, 10}, {0, 0, 10, 10}, {1, 1, 10, -10}, {1, 0, -10, -10}};
    for (const Case& c : cases) {
        p->StartSection(1, 0);
        p->MoveTo(0, 0);
        p->DrawEllipsePoints(quarter, c.backwards, c.unmirrored);
        EXPECT_EQ(4, p->currentSection->Count());
        EXPECT_NEAR(c.x, p->penX, 1e-9);
        EXPECT_NEAR(c.y, p->penY, 1e-9);
        p->EndSection();
    }
}

TEST_F(SeamEdgesTest, PartListUtilities)
{
    // The island and part opened by SetUp are closed before another part is developed.
    p->EndIsland(1, 0, 0);
    p->EndPart(0, 0, 1, -1);
    p->DevelopRectanglePart(10, 20);
    Part* last = p->GetWorkPart(-1);
    Box2D before;
    last->GetBounds(before, 0);
    // A move by nothing must leave the part where it is, or the exact offsets checked below would
    // be off.
    p->MoveCurrentPartBy(0, 0);
    p->MoveCurrentPartBy(5, -2);
    Box2D after;
    last->GetBounds(after, 0);
    EXPECT_NEAR(before.MinX() + 5, after.MinX(), 1e-9);
    EXPECT_NEAR(before.MinY() - 2, after.MinY(), 1e-9);
    p->DeleteParts();
    EXPECT_EQ(nullptr, p->parts);
    EXPECT_EQ(0, p->GetPartCount());
    // Calling again with the list already null must do nothing.
    p->DeleteParts();

    // Collars only for positive sizes.
    ItemStruct* item = held->GetItem();
    // Compared as a difference, so collars the item already has do not matter.
    const int32_t collars = item->collars.Count();
    p->AddEndCollar(200, 200, 50, 1, u"Collar", 0);
    p->AddEndCollar(200, 100, 0, 1, u"Collar", 0);
    p->AddEndCollar(0, 100, 50, 1, u"Collar", 0);
    EXPECT_EQ(collars + 1, item->collars.Count());
}

TEST_F(SeamEdgesTest, ReorderOptions)
{
    // The probe brings an option with caption 310 itself, so the list becomes 310, 320, 330.
    p->AddOption(new PatternOption(-1, 0, 320, 0, 0), 0);
    p->AddOption(new PatternOption(-1, 0, 330, 0, 1), 1);
    auto captions = [&]() {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < p->GetOptionCount(); ++i)
            out.push_back(p->GetOption(i)->captionTextId);
        return out;
    };
    auto fill = [](DynArray<int32_t>& out, const std::vector<int32_t>& values) {
        out.RemoveAll();
        for (int32_t v : values)
            out.InsertAt(v, -1);
    };
    // A group of -1 matches whatever group the option has; another number must equal it.
    struct Case { std::vector<int32_t> captions, groups; };
    // Nothing changes for a caption not there, a group that does not match,
    // lists of other lengths, or one option named twice.
    const Case unchanged[] = {{{330, 999}, {-1, -1}}, {{330}, {0}}, {{330, 310}, {-1}},
                              {{310, 310}, {-1, -1}}};
    for (const Case& c : unchanged) {
        DynArray<int32_t> a, g;
        fill(a, c.captions);
        fill(g, c.groups);
        p->ReorderOptions(a, g, 1);
        EXPECT_EQ((std::vector<int32_t>{310, 320, 330}), captions());
    }
    DynArray<int32_t> a, g;
    fill(a, {330, 310});
    fill(g, {1, -1});
    // Option 320 is not named and so leaves the list, and the rest are renumbered from position 0.
    p->ReorderOptions(a, g, 1);
    EXPECT_EQ((std::vector<int32_t>{330, 310}), captions());
    EXPECT_EQ(0, p->GetOption(0)->position);
    EXPECT_EQ(1, p->GetOption(1)->position);
}

} // namespace
