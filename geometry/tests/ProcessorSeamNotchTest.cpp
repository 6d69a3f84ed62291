/*
 * Checks how an island processor turns notches into outline geometry: stepping edges back at a
 * seam notch, bridging CNotch pairs, drawing a notch profile, trimming along a seam and cutting a
 * corner away. Tests on an outline build Sections by hand, put them into an Island, point an
 * ElementCursor at the place to change and call the processor method directly. The edits happen in
 * place, so pointers kept from the set-up show how the original elements changed. A removed
 * element can leave an empty slot, so some tests look at slot numbers while others list the live
 * elements through Kinds.
 */
#include "testing/VokTest.h"

#include <initializer_list>
#include <vector>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/SeamNotchDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/NotchTestDatabase.h"

namespace {

// The notch database with a plain processor.
class SeamNotchTest : public NotchDatabaseTest
{
protected:
    void SetUp() override
    {
        NotchDatabaseTest::SetUp();
        processor.Init();
    }

    Section* SeamSection(std::initializer_list<Def*> elements, int32_t side = 0)
    {
        Section* s = new Section(u"CT1", 1);
        s->SetSeam(seamNumber, side, 1, 1, 0);
        for (Def* e : elements)
            s->InsertElement(e);
        return s;
    }
    static Section* PlainSection(std::initializer_list<Def*> elements)
    {
        Section* s = new Section(u"CT1", 1);
        for (Def* e : elements)
            s->InsertElement(e);
        return s;
    }
    static ElementCursor On(Island& island, Def* element)
    {
        ElementCursor c(0, &island);
        // FindElement reports the element's slot first and its Section second. A failed search is
        // reported but does not stop the test, and the cursor is returned all the same.
        int32_t e = 0, s = 0;
        EXPECT_TRUE(c.FindElement(element, e, s));
        c.sectionIndex = s;
        c.elementIndex = e;
        return c;
    }
    // The kinds of the Island's elements in order, empty slots left out.
    static std::vector<int32_t> Kinds(Island& island)
    {
        std::vector<int32_t> kinds;
        for (int32_t s = 0; s < island.Count(); ++s)
            for (int32_t i = 0; i < island.SectionAt(s)->Count(); ++i)
                if (Def* e = island.SectionAt(s)->ElementAt(i))
                    kinds.push_back(e->kind);
        return kinds;
    }
    static void ExpectLine(Def* e, double x1, double y1, double x2, double y2)
    {
        // ASSERT leaves only this helper, not the calling test, but it keeps the checks below from
        // reading points through a null pointer.
        ASSERT_NE(nullptr, e);
        ASSERT_EQ(Def::KindLine, e->kind);
        EXPECT_NEAR(x1, e->StartPoint().X(), 1e-9);
        EXPECT_NEAR(y1, e->StartPoint().Y(), 1e-9);
        EXPECT_NEAR(x2, e->EndPoint().X(), 1e-9);
        EXPECT_NEAR(y2, e->EndPoint().Y(), 1e-9);
    }
};

} // namespace

// The edges meet at x = 20 and the notch has size 5, so they are cut at 20 - 5 = 15 and 20 + 5 =
// 25.
TEST_F(SeamNotchTest, PositiveSeamNotchStepsBothEdgesBack)
{
    Island island(Island::Outer);
    LineDef* a = new LineDef(0, 0, 20, 0, 0);
    SeamNotchDef* notch = new SeamNotchDef(5);
    LineDef* b = new LineDef(20, 0, 40, 0, 0);
    island.InsertSection(SeamSection({a, new VNotchDef(2, 90, 1, 1, 0), notch, b}));
    ElementCursor at = On(island, notch);
    EXPECT_EQ(0, processor.ApplySeamNotch(notch, at, Def::LengthTolerance()));

    EXPECT_EQ(0, notch->enabled);
    EXPECT_EQ(0, notch->size);
    ExpectLine(a, 0, 0, 15, 0);
    ExpectLine(b, 25, 0, 40, 0);
    Section* s = island.SectionAt(0);
    EXPECT_EQ(nullptr, s->ElementAt(1));    // the V-notch beside it is gone
    // The detour runs from the first cut out to y = -1, along in two pieces that join below the
    // old corner at x = 20, and back to the second cut. Its four lines take slots 2 to 5, which
    // moves the notch from slot 2 to slot 6.
    ExpectLine(s->ElementAt(2), 15, 0, 15, -1);
    ExpectLine(s->ElementAt(3), 15, -1, 20, -1);
    ExpectLine(s->ElementAt(4), 20, -1, 25, -1);
    ExpectLine(s->ElementAt(5), 25, -1, 25, 0);
    EXPECT_EQ(notch, s->ElementAt(6));
}

TEST_F(SeamNotchTest, SeamNotchWithoutValueOrLineNeighboursOnlyLosesItsFlag)
{
    {
        Island island(Island::Outer);
        SeamNotchDef* notch = new SeamNotchDef(0);
        island.InsertSection(SeamSection({new LineDef(0, 0, 20, 0, 0), notch,
                                          new LineDef(20, 0, 40, 0, 0)}));
        ElementCursor at = On(island, notch);
        processor.ApplySeamNotch(notch, at, Def::LengthTolerance());
        EXPECT_EQ(0, notch->enabled);
        EXPECT_EQ(3, island.SectionAt(0)->Count());
    }
    {
        // A circle before it: the V-notches beside the notch go all the same.
        Island island(Island::Outer);
        SeamNotchDef* notch = new SeamNotchDef(5);
        island.InsertSection(SeamSection({new CircleDef(10, 0, 5, 0, 0),
                                          new VNotchDef(2, 90, 1, 1, 0), notch,
                                          new VNotchDef(2, 90, 1, 1, 0),
                                          new LineDef(20, 0, 40, 0, 0)}));
        ElementCursor at = On(island, notch);
        processor.ApplySeamNotch(notch, at, Def::LengthTolerance());
        EXPECT_EQ(0, notch->enabled);
        // Unlike a notch whose step was carried out, this one keeps its size.
        EXPECT_EQ(5, notch->size);
        EXPECT_EQ((std::vector<int32_t>{Def::KindCircle, Def::KindSeamNotch, Def::KindLine}),
                  Kinds(island));
        // The cleared V-notches still occupy slots 1 and 3, so the line is found in slot 4.
        EXPECT_EQ(20, island.SectionAt(0)->ElementAt(4)->StartPoint().X());
    }
}

TEST_F(SeamNotchTest, OverlappingSeamEdgesAreCutBackToAChord)
{
    // Two edges that cross at (10, 0): each is cut and offset outwards.
    Island island(Island::Outer);
    // The first edge runs 20 past the crossing and the second starts 20 before it, so their facing
    // ends (30, 0) and (10, 20) are about 28.3 apart before the call.
    LineDef* a = new LineDef(-20, 0, 30, 0, 0);
    SeamNotchDef* notch = new SeamNotchDef(-3);
    LineDef* b = new LineDef(10, 20, 10, -30, 0);
    island.InsertSection(SeamSection({a, notch, b}));
    const int32_t before = int32_t(Kinds(island).size());
    ElementCursor at = On(island, notch);
    processor.ApplySeamNotch(notch, at, Def::LengthTolerance());
    EXPECT_EQ(0, notch->enabled);
    EXPECT_EQ(before + 4, int32_t(Kinds(island).size()));
    // The two cut points are a chord of about 10 apart.
    EXPECT_NEAR(10, a->EndPoint().DistanceTo(b->StartPoint()), 0.05);
}

// The order of the arguments matters: the first has to be active, the second need not be, so the
// same two notches pass one way round and fail the other. Null on either side gives 0.
TEST_F(SeamNotchTest, IsCNotchPairNeedsTwoCNotchesAndAnActiveFirst)
{
    CNotchDef active(0, CNotchDef::Male, 0, 0, 1);
    CNotchDef inactive(0, CNotchDef::Male, 0, 0, 0);
    LineDef line(0, 0, 1, 0, 0);
    struct Case { Def* s; Def* t; int32_t expected; } cases[] = {
        {&active, &inactive, 1}, {&inactive, &active, 0}, {&active, &line, 0},
        {&line, &active, 0}, {nullptr, &active, 0}, {&active, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, processor.IsCNotchPair(c.s, c.t));
}

TEST_F(SeamNotchTest, BuildNotchProfileChainsTheEntrySteps)
{
    Box2D box;
    DynPtrArray<Def> lines;
    double value = -1;
    int32_t profileSwitch = -1;
    // No entry has this number, so the list, box and value stay as they were handed in.
    processor.BuildNotchProfile(box, 4711, 0, 0, lines, value, profileSwitch);
    EXPECT_EQ(0, lines.Count());
    EXPECT_TRUE(box.IsPoint());
    EXPECT_EQ(-1, value);

    CNotchInfo* entry = new CNotchInfo(u"P", NotchKind::Profile, 0, 45, 30);
    entry->stepsSide1.InsertAt(Point2D(2, 0), -1);
    entry->stepsSide1.InsertAt(Point2D(0, 3), -1);
    entry->optionSide0 = 1;
    const int32_t number = db.notches.AddEntry(entry);
    // Each step starts where the previous one ended, beginning at the origin: (2, 0) leads to (2,
    // 0), then (0, 3) leads to (2, -3), because the y part is negated in this call. The box grows
    // to span both lines, and the value is the 30 given to the entry.
    processor.BuildNotchProfile(box, number, 1, 1, lines, value, profileSwitch);
    ASSERT_EQ(2, lines.Count());
    ExpectLine(lines.At(0), 0, 0, 2, 0);
    ExpectLine(lines.At(1), 2, 0, 2, -3);
    EXPECT_EQ(0, box.MinX());
    EXPECT_EQ(-3, box.MinY());
    EXPECT_EQ(2, box.MaxX());
    EXPECT_EQ(0, box.MaxY());
    EXPECT_EQ(30, value);
    EXPECT_EQ(1, profileSwitch);    // the male switch: no profile needed facing it
    // The lines made by the call are the caller's to delete.
    for (int32_t i = 0; i < lines.Count(); ++i)
        delete lines.At(i);
}

// A length of 100 is out of reach in the first two cases, so the other limits must stop the walk:
// five removed elements, which leaves 8 - 5 = 3, or the end of the seam, which leaves the plain
// Section whole.
TEST_F(SeamNotchTest, TrimAlongSeamStopsAfterFiveOrAtTheSeamsEnd)
{
    {
        Island island(Island::Outer);
        Section* seam = SeamSection({});
        for (int32_t i = 0; i < 8; ++i)
            seam->InsertElement(new LineDef(i, 0, i + 1, 0, 0));
        island.InsertSection(seam);
        ElementCursor at(0, &island);
        processor.TrimAlongSeam(at, 100, 0);
        EXPECT_EQ(3, int32_t(Kinds(island).size()));
    }
    {
        Island island(Island::Outer);
        island.InsertSection(SeamSection({new LineDef(0, 0, 1, 0, 0), new LineDef(1, 0, 2, 0, 0)}));
        island.InsertSection(PlainSection({new LineDef(2, 0, 3, 0, 0), new LineDef(3, 0, 4, 0, 0)}));
        ElementCursor at(0, &island);
        processor.TrimAlongSeam(at, 100, 0);
        EXPECT_EQ(0, island.SectionAt(0)->ElementAt(0) ? 1 : 0);
        EXPECT_EQ(0, island.SectionAt(0)->ElementAt(1) ? 1 : 0);
        EXPECT_EQ(2, int32_t(Kinds(island).size()));
    }
    {
        // The element at which the length is reached stays.
        Island island(Island::Outer);
        // The lines are 1, 4 and 4 long. A length of 3 is not reached by the first, which goes; it
        // falls inside the second, which is kept whole and still starts at x = 1.
        island.InsertSection(SeamSection({new LineDef(0, 0, 1, 0, 0), new LineDef(1, 0, 5, 0, 0),
                                          new LineDef(5, 0, 9, 0, 0)}));
        ElementCursor at(0, &island);
        processor.TrimAlongSeam(at, 3, 0);
        EXPECT_EQ(2, int32_t(Kinds(island).size()));
        EXPECT_EQ(1, island.SectionAt(0)->ElementAt(1)->StartPoint().X());
    }
}

TEST_F(SeamNotchTest, InsertCNotchVNotchesMarksEverySecondAskingNotch)
{
    Island island(Island::Outer);
    auto notch = [] { return new CNotchDef(0, nullptr, CNotchDef::Male); };
    VNotchDef* dropped = new VNotchDef(4, 90, 1, 1, 0);
    dropped->SetFlags(Def::FlagInvalid);
    island.InsertSection(PlainSection({new LineDef(0, 0, 0, 10, 0), notch(), notch(), notch(),
                                       notch(), new LineDef(0, 10, 10, 10, 0), notch(),
                                       new LineDef(10, 10, 10, 0, 0), notch(), dropped,
                                       new LineDef(10, 0, 0, 0, 0)}));
    ElementCursor at(0, &island);
    processor.InsertCNotchVNotches(at);
    const int32_t L = Def::KindLine, C = Def::KindCNotch, V = Def::KindVNotch;
    // The run of four is taken two by two: a V-notch goes between the first and second CNotch and
    // between the third and fourth, but none between the second and third. The single CNotches get
    // none, and the invalid V-notch is gone.
    EXPECT_EQ((std::vector<int32_t>{L, C, V, C, C, V, C, L, C, L, C, L}), Kinds(island));
    VNotchDef* made = static_cast<VNotchDef*>(island.SectionAt(0)->ElementAt(2));
    EXPECT_EQ(3, made->depth);
    EXPECT_EQ(60, made->angle);
}

// Both edges run in the same direction along the x axis, so there is no corner to bridge and the
// pair is not used up.
TEST_F(SeamNotchTest, CNotchPairOnAStraightRunIsLeftAlone)
{
    Island island(Island::Outer);
    CNotchDef* s = new CNotchDef(0, nullptr, CNotchDef::Male);
    CNotchDef* t = new CNotchDef(1, nullptr, CNotchDef::Female);
    island.InsertSection(PlainSection({new LineDef(0, 0, 10, 0, 0), s, t,
                                       new LineDef(10, 0, 20, 0, 0)}));
    ElementCursor at(0, &island);
    processor.PairCNotches(at);
    EXPECT_EQ(4, island.SectionAt(0)->Count());
    EXPECT_EQ(1, s->active);
    EXPECT_EQ(1, t->active);
}

TEST_F(SeamNotchTest, CNotchPairAtAConvexCornerIsBridgedWithAVNotch)
{
    // Clockwise outline: up then right is a convex corner; no offset, so
    // both bridging lines are points and a default V-notch goes between.
    Island island(Island::Outer);
    CNotchDef* s = new CNotchDef(0, nullptr, CNotchDef::Male);
    CNotchDef* t = new CNotchDef(1, nullptr, CNotchDef::Female);
    island.InsertSection(PlainSection({new LineDef(0, 0, 0, 10, 0), s, t,
                                       new LineDef(0, 10, 10, 10, 0)}));
    ElementCursor at(0, &island);
    processor.PairCNotches(at);
    const int32_t L = Def::KindLine, C = Def::KindCNotch, V = Def::KindVNotch;
    // The new elements stand between the two CNotches, and the lines are inserted even though they
    // have no length. Both CNotches are then switched off, and with an inactive first notch they
    // no longer count as a pair for IsCNotchPair.
    EXPECT_EQ((std::vector<int32_t>{L, C, L, L, V, C, L}), Kinds(island));
    EXPECT_EQ(0, s->active);
    EXPECT_EQ(0, t->active);
    EXPECT_EQ(0, processor.maleNotchSwitch);
}

TEST_F(SeamNotchTest, NotchBridgesJoinTheCornerToTheOffsetEdge)
{
    Island island(Island::Outer);
    LineDef* a = new LineDef(0, 0, 0, 10, 0);
    CNotchDef* marker = new CNotchDef(0, nullptr, CNotchDef::Male);
    LineDef* b = new LineDef(0, 10, 10, 10, 0);
    island.InsertSection(PlainSection({a, marker, b}));
    ElementCursor at = On(island, marker);
    // The second edge runs to the right along y = 10; moved 2 to its right-hand side it lies at y
    // = 8. The first line therefore goes from the corner (0, 10) to (0, 8) and the second leads
    // back, so the outline stays connected.
    EXPECT_EQ(1, processor.InsertNotchBridges(at, 1, 2, a, b));
    Section* s = island.SectionAt(0);
    ASSERT_EQ(5, s->Count());
    ExpectLine(s->ElementAt(2), 0, 10, 0, 8);
    ExpectLine(s->ElementAt(3), 0, 8, 0, 10);
    EXPECT_EQ(s->ElementAt(3), at.Current());

    // Three refusals: a negative value, two zeros, and a first edge that is not a line. Each
    // returns -1 and inserts nothing, so the count stays at the 5 left by the successful call.
    ElementCursor again = On(island, marker);
    EXPECT_EQ(-1, processor.InsertNotchBridges(again, 1, -2, a, b));
    EXPECT_EQ(-1, processor.InsertNotchBridges(again, 0, 0, a, b));
    EXPECT_EQ(-1, processor.InsertNotchBridges(again, 1, 1, marker, b));
    EXPECT_EQ(5, s->Count());
}

TEST_F(SeamNotchTest, NotchSectionNeedsAConvexCorner)
{
    // Counter-clockwise outline: every corner turns the wrong way.
    Island island(Island::Outer);
    const double pts[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int32_t i = 0; i < 4; ++i)
        island.InsertSection(SeamSection({new LineDef(pts[i][0], pts[i][1], pts[(i + 1) % 4][0],
                                                      pts[(i + 1) % 4][1], 0)}));
    ElementCursor at(IslandProcessor::ContourFilter, &island);
    at.Next();
    Point2D p(10, 0);
    // The result is 0 here just as it is when a corner is cut, so the refusal has to be read from
    // the Island and the cursor: still four Sections, and the first edge still ends at x = 10.
    EXPECT_EQ(0, processor.InsertNotchSection(NotchDatabase::FixedBothSides, at, p));
    EXPECT_EQ(4, island.Count());
    EXPECT_EQ(0, at.sectionIndex);
    EXPECT_EQ(10, island.SectionAt(0)->ElementAt(0)->EndPoint().X());
}

TEST_F(SeamNotchTest, NotchSectionCutsTheCornerAway)
{
    // Clockwise square; the seam edge up the left side ends at the corner
    // (0, 10). The entry turns the closing line down across the bottom edge.
    db.seams.GetEntry(seamNumber, true);
    static_cast<SeamInfo*>(db.seams.GetEntry(seamNumber, true))->SetOversize(new OversizeStruct());
    CNotchInfo* entry = new CNotchInfo(u"B", NotchKind::BothSides, 0, 270, 90);
    const int32_t number = db.notches.AddEntry(entry);
    Island island(Island::Outer);
    const double pts[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        LineDef* line = new LineDef(pts[i][0], pts[i][1], pts[(i + 1) % 4][0],
                                    pts[(i + 1) % 4][1], 0);
        island.InsertSection(i == 0 ? SeamSection({line}) : PlainSection({line}));
    }
    Section* seam = island.SectionAt(0);
    Section* bottom = island.SectionAt(3);
    ElementCursor at(IslandProcessor::ContourFilter, &island);
    Point2D p(0, 10);
    EXPECT_EQ(0, processor.InsertNotchSection(number, at, p));
    EXPECT_EQ(0, p.X());    // no sideways shift at 90 degrees
    // The top and right edges lie beyond the cut, so their Sections are dropped and one new
    // Section takes their place: 4 - 2 + 1 = 3.
    ASSERT_EQ(3, island.Count());
    EXPECT_EQ(seam, island.SectionAt(0));
    EXPECT_EQ(bottom, island.SectionAt(2));
    Section* made = island.SectionAt(1);
    ASSERT_EQ(2, made->Count());
    // The new Section goes 1 sideways from the seam's end and then down until it crosses the
    // bottom edge at (1, 0). The bottom edge is shortened to that point, which closes a strip 1
    // wide.
    ExpectLine(made->ElementAt(0), 0, 10, 1, 10);
    ExpectLine(made->ElementAt(1), 1, 10, 1, 0);
    ExpectLine(bottom->ElementAt(0), 1, 0, 0, 0);
}

TEST_F(SeamNotchTest, ConcaveCNotchPairIsBridgedToTheOffsetCorner)
{
    // Clockwise outline turning left: a concave corner; the edge before the
    // pair has an allowance of 1.
    processor.InitWith(1, nullptr, 0, 0);
    Island island(Island::Outer);
    LineDef* r = new LineDef(0, 0, 0, 10, 0);
    CNotchDef* s = new CNotchDef(0, nullptr, CNotchDef::Male);
    CNotchDef* t = new CNotchDef(1, nullptr, CNotchDef::Female);
    // The pair ends the seam Section and the next edge opens another one, so the corner has to be
    // found across the Section boundary.
    island.InsertSection(SeamSection({r, s, t}));
    island.InsertSection(PlainSection({new LineDef(0, 10, -10, 10, 0)}));
    ElementCursor at(0, &island);
    processor.PairCNotches(at);
    Section* first = island.SectionAt(0);
    // The slots are now the edge, the first CNotch, two lines and the second CNotch. Unlike at the
    // convex corner, no V-notch is added.
    ASSERT_EQ(5, first->Count());
    ExpectLine(first->ElementAt(2), 0, 10, 1, 10);
    ExpectLine(first->ElementAt(3), 1, 10, 0, 10);
    EXPECT_EQ(0, s->active);
    EXPECT_EQ(0, t->active);

    // The take-off switch keeps the bridging lines out.
    db.takeOff.markerNotchSide = 1;
    CNotchDef* s2 = new CNotchDef(0, nullptr, CNotchDef::Male);
    CNotchDef* t2 = new CNotchDef(1, nullptr, CNotchDef::Female);
    Island other(Island::Outer);
    other.InsertSection(SeamSection({new LineDef(0, 0, 0, 10, 0), s2, t2}));
    other.InsertSection(PlainSection({new LineDef(0, 10, -10, 10, 0)}));
    ElementCursor on(0, &other);
    processor.PairCNotches(on);
    // A pair that was not bridged is not switched off either.
    EXPECT_EQ(3, other.SectionAt(0)->Count());
    EXPECT_EQ(1, s2->active);
}
