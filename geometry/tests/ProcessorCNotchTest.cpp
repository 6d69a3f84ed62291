/*
 * Checks how IslandProcessor turns CNotchDef markers on a contour into geometry: bridging lines, a
 * cut-in profile or a V-notch. The fixture builds Islands from Sections with a chosen join, stores
 * notch entries in db and places an ElementCursor on the marker. A test then expands one marker or
 * a pair, or hands an entry straight to the profile routines. Results are read from the element
 * kinds, the markers' active switch and the return value; where the cursor is checked, it must
 * still stand on the marker.
 */
#include "testing/VokTest.h"

#include <initializer_list>
#include <vector>

#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/NotchTestDatabase.h"

namespace {

// The notch database with a processor that applies allowances.
class CNotchTest : public NotchDatabaseTest
{
protected:
    void SetUp() override
    {
        NotchDatabaseTest::SetUp();
        processor.InitWith(1, nullptr, 0, 0);
    }

    // Builds one Section with its elements in path order. A joinKind other than LongSeam or
    // EdgeConnector, such as Standard, sets neither a seam nor a connector. Tests delete only the
    // Island, so a marker pointer they keep is good for as long as that Island lives.
    Section* Edge(int32_t joinKind, int32_t side, std::initializer_list<Def*> elements)
    {
        Section* s = new Section(u"CT1", 1);
        if (joinKind == Section::LongSeam)
            s->SetSeam(seamNumber, side, 1, 1, 0);
        else if (joinKind == Section::EdgeConnector)
            s->SetConnector(0, side, 0, 0, 0, 0);
        for (Def* e : elements)
            s->InsertElement(e);
        return s;
    }
    // Position -1 appends, so the steps keep the order of the list; each is a move relative to the
    // one before. The returned number is what a marker's notchIndex or GetNotch takes. With shaped
    // 0 the entry serves the plain profile tests.
    int32_t ProfileEntry(int32_t kind, std::initializer_list<Point2D> steps, int32_t shaped = 1)
    {
        CNotchInfo* entry = new CNotchInfo(u"N", kind);
        for (const Point2D& p : steps)
            entry->stepsSide0.InsertAt(p, -1);
        entry->useSeam = shaped;
        return db.notches.AddEntry(entry);
    }
    // FindElement hands back the element index first and the Section index second, the reverse of
    // the order in which they are nested. Both are written into the cursor, so that Current() is
    // the marker itself.
    static ElementCursor On(Island& island, Def* element)
    {
        ElementCursor c(0, &island);
        int32_t e = 0, s = 0;
        EXPECT_TRUE(c.FindElement(element, e, s));
        c.sectionIndex = s;
        c.elementIndex = e;
        return c;
    }
    // Flattens all Sections into one list and skips null slots. Comparing two such lists shows
    // elements added, removed or reordered, but not a line that was moved or trimmed; that needs a
    // look at the coordinates.
    static std::vector<int32_t> Kinds(Island& island)
    {
        std::vector<int32_t> kinds;
        for (int32_t s = 0; s < island.Count(); ++s)
            for (int32_t i = 0; i < island.SectionAt(s)->Count(); ++i)
                if (Def* e = island.SectionAt(s)->ElementAt(i))
                    kinds.push_back(e->kind);
        return kinds;
    }
    static int32_t CountLines(Island& island)
    {
        int32_t n = 0;
        for (int32_t k : Kinds(island))
            n += k == Def::KindLine ? 1 : 0;
        return n;
    }
    // A clockwise corner: up the first edge, then right along the second,
    // the marker at the end of the first edge's Section.
    Island* Corner(int32_t firstKind, int32_t secondKind, CNotchDef* marker)
    {
        Island* island = new Island(Island::Outer);
        island->InsertSection(Edge(firstKind, 0, {new LineDef(0, 0, 0, 10, 0), marker}));
        island->InsertSection(Edge(secondKind, 1, {new LineDef(0, 10, 10, 10, 0)}));
        return island;
    }
};

} // namespace

TEST_F(CNotchTest, MarkerWithoutEntryIsOnlyCleared)
{
    // The number 4711 has no entry in the database. The marker still has to be switched off, or it
    // would remain waiting for expansion, while the contour stays as it was.
    CNotchDef* marker = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
    marker->notchIndex = 4711;
    std::unique_ptr<Island> island(Corner(Section::LongSeam, Section::LongSeam, marker));
    const std::vector<int32_t> before = Kinds(*island);
    ElementCursor at = On(*island, marker);
    EXPECT_EQ(0, processor.ExpandCNotch(marker, at, 0.01));
    EXPECT_EQ(0, marker->active);
    EXPECT_EQ(before, Kinds(*island));
    EXPECT_EQ(marker, at.Current());
}

TEST_F(CNotchTest, BothSidesEntryAwayFromConnectorsBridgesTheCorner)
{
    CNotchDef* marker = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
    marker->notchIndex = NotchDatabase::FixedBothSides;
    std::unique_ptr<Island> island(Corner(Section::LongSeam, Section::LongSeam, marker));
    ElementCursor at = On(*island, marker);
    processor.ExpandCNotch(marker, at, 0.01);
    EXPECT_EQ(0, marker->active);
    EXPECT_EQ(marker, at.Current());
    // The end of the first edge to the start of the second, offset by its
    // allowance of 2, and back.
    Section* first = island->SectionAt(0);
    // The line and the marker plus two bridging lines make 4, all in the first edge's Section. The
    // bridge leaves (0, 10), reaches y = 10 - 2 = 8 and returns to y 10, so the contour still
    // continues where the second edge starts.
    ASSERT_EQ(4, first->Count());
    EXPECT_EQ(Point2D(0, 10).DistanceTo(first->ElementAt(2)->StartPoint()), 0);
    EXPECT_NEAR(8, first->ElementAt(2)->EndPoint().Y(), 1e-9);
    EXPECT_NEAR(10, first->ElementAt(3)->EndPoint().Y(), 1e-9);
}

TEST_F(CNotchTest, ConnectorCornerGetsTheProfileWhateverTheEntryType)
{
    CNotchDef* marker = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
    // Kind None asks for no profile by itself, so the added lines can only come from the
    // connectors on both edges.
    marker->notchIndex = ProfileEntry(NotchKind::None, {Point2D(2, 0), Point2D(0, 3)});
    std::unique_ptr<Island> island(
        Corner(Section::EdgeConnector, Section::EdgeConnector, marker));
    const int32_t before = CountLines(*island);
    ElementCursor at = On(*island, marker);
    processor.ExpandCNotch(marker, at, 0.01);
    EXPECT_EQ(0, marker->active);
    // Only a growth in lines is required; how many the profile adds is left open here.
    EXPECT_GT(CountLines(*island), before);

    // The same entry at a seam corner gives no profile.
    CNotchDef* other = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
    other->notchIndex = marker->notchIndex;
    // Edge gives Standard Sections neither seam nor connector, so the join is the one thing that
    // differs from the corner above. The count has to stay at the 2 lines of the corner.
    std::unique_ptr<Island> seams(Corner(Section::Standard, Section::Standard, other));
    const int32_t plain = CountLines(*seams);
    ElementCursor on = On(*seams, other);
    processor.ExpandCNotch(other, on, 0.01);
    EXPECT_EQ(plain, CountLines(*seams));
}

TEST_F(CNotchTest, PairOnAStraightEdgeWithoutProfilesBecomesOneVNotch)
{
    // A fixed both-sides entry and the number 0 both come without a profile, and the pair has to
    // end the same way for each.
    for (int32_t entry : {NotchDatabase::FixedBothSides, 0}) {
        SCOPED_TRACE(entry);
        Island island(Island::Outer);
        CNotchDef* first = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
        CNotchDef* second = new CNotchDef(1, CNotchDef::Female, 0, 0, 1);
        first->notchIndex = second->notchIndex = entry;
        island.InsertSection(Edge(Section::Standard, 0, {new LineDef(0, 0, 10, 0, 0), first,
                                                        second, new LineDef(10, 0, 20, 0, 0)}));
        ElementCursor at = On(island, first);
        processor.ExpandCNotchPair(at);
        const int32_t L = Def::KindLine, C = Def::KindCNotch, V = Def::KindVNotch;
        // The V-notch goes in before the first marker. The markers stay in the Section behind it
        // and are only switched off, so code that walks the elements still meets them.
        EXPECT_EQ((std::vector<int32_t>{L, V, C, C, L}), Kinds(island));
        // The cast relies on index 1 being the V-notch, as the list of kinds just compared
        // demands.
        VNotchDef* v = static_cast<VNotchDef*>(island.SectionAt(0)->ElementAt(1));
        EXPECT_EQ(3, v->depth);
        EXPECT_EQ(60, v->angle);
        EXPECT_EQ(0, first->active);
        EXPECT_EQ(0, second->active);
    }
}

TEST_F(CNotchTest, PlainProfileWithoutExtentChangesNothing)
{
    CNotchDef* marker = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
    std::unique_ptr<Island> island(Corner(Section::Standard, Section::Standard, marker));
    // Both steps are zero moves, so the profile has neither depth nor width. The entry is passed
    // to the calls directly, and the marker needs no notchIndex.
    const int32_t number = ProfileEntry(NotchKind::Profile, {Point2D(0, 0), Point2D(0, 0)}, 0);
    const std::vector<int32_t> before = Kinds(*island);
    ElementCursor at = On(*island, marker);
    EXPECT_EQ(0, processor.InsertNotchProfile(at, db.notches.GetNotch(number, true), 1, 0));
    EXPECT_EQ(before, Kinds(*island));
    // Kinds would not notice a shortened edge, so the end point is compared as well: the first
    // line must not have been trimmed.
    EXPECT_EQ(10, island->SectionAt(0)->ElementAt(0)->EndPoint().Y());
    // Through the chooser as well: no element or no entry is -1.
    EXPECT_EQ(0, processor.InsertNotch(at, db.notches.GetNotch(number, true), 1, 0, 0, 0, 0));
    EXPECT_EQ(-1, processor.InsertNotch(at, nullptr, 1, 0, 0, 0, 0));
}

TEST_F(CNotchTest, PlainProfileIsCutIntoTheCorner)
{
    // Straight edge along x with the marker in the middle; a profile of
    // depth 2 and width 3 replaces the contour between the cut points.
    Island island(Island::Outer);
    CNotchDef* marker = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
    LineDef* a = new LineDef(0, 0, 10, 0, 0);
    LineDef* b = new LineDef(10, 0, 20, 0, 0);
    island.InsertSection(Edge(Section::Standard, 0, {a, marker}));
    island.InsertSection(Edge(Section::Standard, 0, {b}));
    // The steps go 2 up, 3 along and 2 down. They add up to (3, 0), so the profile ends at the
    // height it started from, 3 further along the edge, and both cut points lie on the straight
    // line.
    const int32_t number =
        ProfileEntry(NotchKind::Profile, {Point2D(0, 2), Point2D(3, 0), Point2D(0, -2)}, 0);
    ElementCursor at = On(island, marker);
    EXPECT_EQ(1, processor.InsertNotchProfile(at, db.notches.GetNotch(number, true), 1, 0));
    // Taking off the lines a and b leaves the 3 lines of the profile, one for each step.
    EXPECT_EQ(3, CountLines(island) - 2);
    // The contour stays connected from a through the profile to b.
    Def* previous = nullptr;
    // The contour filter passes over the marker, so neighbours in this walk are neighbours on the
    // path. The loop ends before the last element could be compared with the first, which matters
    // because this path is open: it runs from (0, 0) to (20, 0).
    ElementCursor walk(IslandProcessor::ContourFilter, &island);
    int32_t steps = 0;
    do {
        Def* e = walk.Current();
        if (previous) {
            EXPECT_NEAR(0, previous->EndPoint().DistanceTo(e->StartPoint()), 1e-6) << steps;
        }
        previous = e;
        // Next() answers non-zero once the walk is through. The limit of 20 keeps a cursor that
        // never gets there from hanging the test; a good walk takes 5 steps: a, three profile
        // lines, b.
        ++steps;
    } while (!walk.Next() && steps < 20);
    EXPECT_EQ(5, steps);
}

TEST_F(CNotchTest, ShapedProfileBesideADeeperSeamAnswersZero)
{
    // Profile side after the marker (sense 1) with the seam allowance 2;
    // the seam side before it is a seam Section too.
    CNotchDef* marker = new CNotchDef(1, CNotchDef::Male, 0, 0, 1);
    std::unique_ptr<Island> island(Corner(Section::LongSeam, Section::LongSeam, marker));
    const int32_t number = ProfileEntry(NotchKind::Profile, {Point2D(1, 0), Point2D(0, 1)});
    ElementCursor at = On(*island, marker);
    // The profile reaches 1, less than the allowance of 2, and the answer is 0. Unlike the plain
    // profile above, 0 does not mean that nothing happened: lines have been added all the same.
    EXPECT_EQ(0, processor.InsertShapedNotchProfile(at, db.notches.GetNotch(number, true), 1, 0,
                                                    0, 0, 0));
    EXPECT_GT(CountLines(*island), 2);

    // A deep enough profile answers 1.
    CNotchDef* other = new CNotchDef(1, CNotchDef::Male, 0, 0, 1);
    std::unique_ptr<Island> second(Corner(Section::LongSeam, Section::LongSeam, other));
    // A first step of 5 goes beyond the allowance of 2, and only the answer changes from the case
    // above.
    const int32_t deep = ProfileEntry(NotchKind::Profile, {Point2D(5, 0), Point2D(0, 1)});
    ElementCursor on = On(*second, other);
    EXPECT_EQ(1, processor.InsertShapedNotchProfile(on, db.notches.GetNotch(deep, true), 1, 0, 0,
                                                    0, 0));
}

TEST_F(CNotchTest, PairedShapedCallWithoutExtentClearsTheElementBefore)
{
    CNotchDef* marker = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
    std::unique_ptr<Island> island(Corner(Section::Standard, Section::Standard, marker));
    Def* before = island->SectionAt(0)->ElementAt(0);
    // The flag is set by hand so that its removal can be seen. The call has to clear it even
    // though the entry has no steps, adds nothing and answers -1.
    before->SetFlags(Def::FlagInvalid);
    const int32_t number = ProfileEntry(NotchKind::Profile, {});
    const std::vector<int32_t> kinds = Kinds(*island);
    ElementCursor at = On(*island, marker);
    EXPECT_EQ(-1, processor.InsertShapedNotchProfile(at, db.notches.GetNotch(number, true), 0, 0,
                                                     1, 0, 0));
    EXPECT_FALSE(before->HasFlags(Def::FlagInvalid));
    EXPECT_EQ(kinds, Kinds(*island));
}

TEST_F(CNotchTest, PairAtAConcaveTurnTakesAVNotchOnlyWithThePairSetting)
{
    for (int32_t setting : {1, 0}) {
        SCOPED_TRACE(setting);
        // Set after SetUp has initialised the processor, so the setting must be looked up at the
        // time of the expansion.
        db.takeOff.markerNotchSide = setting;
        Island island(Island::Outer);
        CNotchDef* first = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
        CNotchDef* second = new CNotchDef(1, CNotchDef::Female, 0, 0, 1);
        first->notchIndex = second->notchIndex = 0;
        // The path goes up and then turns left. On a clockwise outline that is a concave corner,
        // unlike the straight edge of the pair test above.
        island.InsertSection(Edge(Section::Standard, 0, {new LineDef(0, 0, 0, 10, 0), first,
                                                        second, new LineDef(0, 10, -10, 10, 0)}));
        ElementCursor at = On(island, first);
        processor.ExpandCNotchPair(at);
        // Index 1 follows the first line. It holds the first marker unless a V-notch was put in
        // before it.
        const bool vNotch = Kinds(island)[1] == Def::KindVNotch;
        EXPECT_EQ(setting == 1, vNotch);
        // With the setting on, the V-notch is added but both markers stay active, unlike on a
        // straight edge. With it off, only the first marker is switched off and the second is
        // still active.
        EXPECT_EQ(setting == 1 ? 1 : 0, first->active);
        EXPECT_EQ(1, second->active);
        EXPECT_EQ(first, at.Current());
    }
}
