/*
 * Checks how IslandProcessor turns allowances and seams into contour geometry, one method at a
 * time. Small Islands are built from Sections of lines, cursors are placed on the edges in
 * question, and the method edits the Sections in place; lines, counts, flags and cursor positions
 * are compared afterwards. Joints and chamfers are steered by reference points that lie among the
 * lines. Sections name seams and connectors by number, so the seam tests use a fixture that enters
 * these in the shared database first and removes them at the end.
 */
#include "testing/VokTest.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"

#include <memory>
#include <vector>

namespace {

const double Eps = 1e-6;

// A Section of lines through the points carrying its own allowance (switch on).
Section* Edge(std::vector<Point2D> points, double allowance)
{
    Section* s = new Section(u"CT1", 1);
    s->allowances.At(0) = allowance;
    s->allowanceOn = 1;
    // n points give n - 1 lines. Written as i + 1 < size(), the test also holds for an empty list,
    // where size() - 1 would wrap to a huge unsigned number.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        s->InsertElement(new LineDef(points[i], points[i + 1]));
    return s;
}

Island* Contour(std::vector<Section*> sections, int32_t cutSide = Island::Outer)
{
    Island* island = new Island(cutSide);
    for (Section* s : sections)
        island->InsertSection(s);
    return island;
}

void ExpectLine(Def* d, double x1, double y1, double x2, double y2)
{
    // A failed ASSERT leaves this helper only, and the calling test goes on. It keeps the reads
    // below from a null pointer or an element that is not a line.
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->kind, Def::KindLine);
    EXPECT_NEAR(d->StartPoint().X(), x1, Eps);
    EXPECT_NEAR(d->StartPoint().Y(), y1, Eps);
    EXPECT_NEAR(d->EndPoint().X(), x2, Eps);
    EXPECT_NEAR(d->EndPoint().Y(), y2, Eps);
}

ElementCursor At(Island* island, int32_t section, int32_t element,
                 uint32_t filter = IslandProcessor::ContourFilter)
{
    ElementCursor c(filter, island);
    // The indexes are set directly, without stepping or a check against the filter. The element
    // index counts reference points too, so a line behind a leading point has index 1.
    c.sectionIndex = section;
    c.elementIndex = element;
    return c;
}

ReferencePointDef* Point(double x, double y, int32_t type, double value = 0)
{
    // The type steers the processor: in these tests 8 marks a joint, 0x200 a chamfer at the end of
    // a Section and 0x100 one at the start.
    return new ReferencePointDef(Point2D(x, y), u"", type, value);
}

// Seam entries of the database in use: a plain one and one with an
// oversize record, both with allowance 3 on side 0.
class SeamEdgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase* db = VokDatabase::Get();
        SeamInfo* plain = new SeamInfo(u"plain");
        plain->allowance1 = 3;
        // The sides differ so that a mix-up shows: SeamEdgeExtra must find 4 for side 0 and 7 for
        // side 1.
        plain->sideLength0 = 4;
        plain->sideLength1 = 7;
        plainSeam = db->seams.AddEntry(plain);
        SeamInfo* split = new SeamInfo(u"split");
        split->allowance1 = 3;
        // The oversize record is what makes SplitSeamSections take a Section apart; the plain
        // entry is left whole.
        split->SetOversize(new OversizeStruct());
        splitSeam = db->seams.AddEntry(split);
        RectangularConnector* connector = new RectangularConnector();
        connector->endValue = 6;
        connectorNumber = db->connectors.AddEntry(connector);
    }
    void TearDown() override
    {
        // GoogleTest calls this even after a failed assertion, so the entries do not stay behind
        // in the database for later tests.
        VokDatabase* db = VokDatabase::Get();
        db->seams.RemoveEntry(splitSeam);
        db->seams.RemoveEntry(plainSeam);
        db->connectors.RemoveEntry(connectorNumber);
    }
    Section* SplitSeamEdge(std::vector<Point2D> points)
    {
        Section* s = Edge(points, 0);
        s->SetSeam(splitSeam, 0, 1, 1, 0);
        return s;
    }
    int32_t plainSeam = 0, splitSeam = 0, connectorNumber = 0;
    IslandProcessor processor;
};

// ---- allowance joints ----------------------------------------------------------

TEST(ProcessorJoinAllowanceSections, StepBetweenDirectNeighboursAsksForABridge)
{
    IslandProcessor p;
    std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {10, 0}}, 2),
                                            Edge({{10, 0}, {20, 0}}, 5)}));
    ElementCursor a = At(island.get(), 0, 0), b = At(island.get(), 1, 0);
    EXPECT_EQ(p.JoinAllowanceSections(a, b), 0);       // not in allowance mode

    p.SetMode(1);
    // The edges lie on one line but carry allowances 2 and 5. Answer 1 leaves the bridge to the
    // caller, so neither Section gains an element.
    EXPECT_EQ(p.JoinAllowanceSections(a, b), 1);
    EXPECT_EQ(island->SectionAt(0)->Count(), 1);
    EXPECT_EQ(island->SectionAt(1)->Count(), 1);

    island->SectionAt(1)->joinKind = Section::LongSeam;
    EXPECT_EQ(p.JoinAllowanceSections(a, b), 0);
}

TEST(ProcessorJoinAllowanceSections, JointPointBecomesBridgingLines)
{
    struct Case {
        double rx, ry;
        std::vector<std::vector<double>> lines;   // what stands in A's Section after A
    } cases[] = {
        {12, 2, {{10, 0, 12, 2}, {12, 2, 10, 5}}},
        {10, 0, {{10, 0, 10, 5}}},                 // A ends at the point: one line
    };
    for (const Case& c : cases) {
        IslandProcessor p;
        p.SetMode(1);
        Section* first = Edge({{0, 0}, {10, 0}}, 0);
        first->InsertElement(Point(c.rx, c.ry, 8));
        std::unique_ptr<Island> island(Contour({first, Edge({{10, 5}, {20, 5}}, 0)}));
        ElementCursor a = At(island.get(), 0, 0), b = At(island.get(), 1, 0);
        // Answer -1 means the joint is finished here: lines from A's end over the point to B's
        // start replace the point. With the point at (10, 0) the first of them would have no
        // length and is left out.
        EXPECT_EQ(p.JoinAllowanceSections(a, b), -1);
        island->RemoveEmptySlots(0);
        Section* s = island->SectionAt(0);
        ASSERT_EQ(s->Count(), int32_t(1 + c.lines.size()));
        ExpectLine(s->ElementAt(0), 0, 0, 10, 0);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const std::vector<double>& l = c.lines[i];
            ExpectLine(s->ElementAt(int32_t(i) + 1), l[0], l[1], l[2], l[3]);
        }
    }
}

TEST(ProcessorJoinAllowanceSections, NegativeAllowanceTrimsToWhereTheOffsetEdgesMeet)
{
    IslandProcessor p;
    p.SetMode(1);
    Section* first = Edge({{0, 0}, {10, 0}}, -2);
    first->InsertElement(Point(11, 1, 8));
    // Taking the allowance 3 off B's x of 12 gives 9, which lies on A's stretch 0..10, so A can be
    // shortened. The joint point (11, 1) appears in neither resulting line.
    std::unique_ptr<Island> island(Contour({first, Edge({{12, 0}, {12, -10}}, 3)}));
    ElementCursor a = At(island.get(), 0, 0), b = At(island.get(), 1, 0);
    EXPECT_EQ(p.JoinAllowanceSections(a, b), -1);
    // B offset back by its allowance meets A at x = 9: A ends there and one
    // line leads on to B's start
    ASSERT_EQ(first->Count(), 2);
    ExpectLine(first->ElementAt(0), 0, 0, 9, 0);
    ExpectLine(first->ElementAt(1), 9, 0, 12, 0);
}

// ---- chamfers ------------------------------------------------------------------

TEST(ProcessorChamferAllowanceStep, LeavingChamferShortensTheLineAndBridgesToThePoint)
{
    IslandProcessor p;
    Section* first = Edge({{0, 0}, {100, 0}}, 2);
    first->InsertElement(Point(100, 2, 0x200, 45));
    std::unique_ptr<Island> island(Contour({first, Edge({{100, 0}, {100, -50}}, 0)}));
    ElementCursor a = At(island.get(), 0, 0), b = At(island.get(), 1, 0);

    // The line gives up 2 of its length, from 100 to 98, and the bridge climbs 2 over that stretch
    // to the point at (100, 2), in keeping with the point's value of 45.
    EXPECT_EQ(p.ChamferAllowanceStep(a, b), 1);
    EXPECT_EQ(p.chamferState, IslandProcessor::ChamferLeaving);
    ExpectLine(first->ElementAt(0), 0, 0, 98, 0);
    ExpectLine(first->ElementAt(1), 98, 0, 100, 2);
    // The used point is flagged and not taken out; the new line has pushed it to index 2.
    EXPECT_TRUE(first->ElementAt(2)->HasFlags(Def::FlagInvalid));
    // the cursors still stand on A and B
    EXPECT_EQ(a.Current(), first->ElementAt(0));
    EXPECT_EQ(b.Current(), island->SectionAt(1)->ElementAt(0));
}

TEST(ProcessorChamferAllowanceStep, PointsAreDroppedEvenWithoutAllowance)
{
    IslandProcessor p;
    Section* first = Edge({{0, 0}, {100, 0}}, 0);
    first->InsertElement(Point(100, 2, 0x200, 45));
    Section* second = Edge({{100, 0}, {100, -50}}, 0);
    second->InsertElement(Point(100, 0, 0x100, 45), 0);
    std::unique_ptr<Island> island(Contour({first, second}));
    ElementCursor a = At(island.get(), 0, 0), b = At(island.get(), 1, 1);

    // With both allowances 0 there is no step to chamfer, so the line and the state stay as they
    // are. The points are flagged all the same.
    EXPECT_EQ(p.ChamferAllowanceStep(a, b), 0);
    EXPECT_EQ(p.chamferState, 0);
    EXPECT_EQ(first->Count(), 2);
    EXPECT_TRUE(first->ElementAt(1)->HasFlags(Def::FlagInvalid));
    EXPECT_TRUE(second->ElementAt(0)->HasFlags(Def::FlagInvalid));
    ExpectLine(first->ElementAt(0), 0, 0, 100, 0);

    // Both cursors stand on one element, so there is no joint to work on.
    ElementCursor same = At(island.get(), 0, 0);
    EXPECT_EQ(p.ChamferAllowanceStep(a, same), 0);
}

TEST(ProcessorChamferAllowanceStep, EnteringChamferStartsFromThePoint)
{
    IslandProcessor p;
    Section* second = Edge({{100, 0}, {100, -50}}, 2);
    second->InsertElement(Point(102, 0, 0x100, 45), 0);
    std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {100, 0}}, 0), second}));
    ElementCursor a = At(island.get(), 0, 0), b = At(island.get(), 1, 1);

    EXPECT_EQ(p.ChamferAllowanceStep(a, b), 1);
    EXPECT_EQ(p.chamferState, IslandProcessor::ChamferEntering);
    // The chamfer starts at the point and meets the edge 2 further down, at (100, -2), where the
    // shortened edge now begins.
    ExpectLine(second->ElementAt(1), 102, 0, 100, -2);
    ExpectLine(second->ElementAt(2), 100, -2, 100, -50);
    // The new line goes in before B and pushes it from index 1 to 2, so the cursor has to move
    // with it.
    EXPECT_EQ(b.Current(), second->ElementAt(2));
}

// ---- seam edges ------------------------------------------------------------------

// Clockwise rectangle 0..w x 0..50 whose top edge is a Section of its own
// with the allowance.
Island* RectangleWithTop(double w, double allowance)
{
    return Contour({Edge({{0, 0}, {0, 50}}, 0), Edge({{0, 50}, {w, 50}}, allowance),
                    Edge({{w, 50}, {w, 0}, {0, 0}}, 0)});
}

TEST(ProcessorShapeSeamEdge, EdgeMovesOutBetweenKeptEnds)
{
    // Chamfer length of the third case: the kept ends take 2/3 each, and 5/11 of the remaining 30
    // - 4/3 is about 13.03, less than the 14 asked for.
    const double C = (30 - 4.0 / 3) * 5 / 11;
    struct Case {
        // Here a and b are the lengths to keep at the two ends and d is the chamfer's length along
        // the edge. The height, from y = 50 to 53, comes from the Section's allowance of 3.
        double width, a, b, d;
        std::vector<std::vector<double>> top;
    } cases[] = {
        {100, 10, 10, 5,
         {{0, 50, 10, 50}, {10, 50, 15, 53}, {15, 53, 85, 53}, {85, 53, 90, 50}, {90, 50, 100, 50}}},
        // the kept ends and the chamfer do not fit: a and b become 6
        {30, 10, 10, 6,
         {{0, 50, 6, 50}, {6, 50, 12, 53}, {12, 53, 18, 53}, {18, 53, 24, 50}, {24, 50, 30, 50}}},
        // the chamfer is held to 5/11 of the middle piece
        {30, 10, 10, 14,
         {{0, 50, 2.0 / 3, 50}, {2.0 / 3, 50, 2.0 / 3 + C, 53}, {2.0 / 3 + C, 53, 88.0 / 3 - C, 53},
          {88.0 / 3 - C, 53, 88.0 / 3, 50}, {88.0 / 3, 50, 30, 50}}},
        // more than half the edge: no kept ends, the whole edge moves
        {30, 10, 10, 20,
         {{0, 50, 150.0 / 11, 53}, {150.0 / 11, 53, 180.0 / 11, 53}, {180.0 / 11, 53, 30, 50}}},
    };
    for (const Case& c : cases) {
        // When room is short the kept ends give way first: 30 - 2 * 6 = 18 leaves 6 for each, and
        // 30 - 2 * 14 = 2 leaves 2/3 for each. In the last case two chamfers of 20 exceed the
        // width, so each gets 5/11 of 30 and 1/11 remains as the flat piece.
        IslandProcessor p;
        std::unique_ptr<Island> island(RectangleWithTop(c.width, 3));
        ElementCursor edge = At(island.get(), 1, 0);
        EXPECT_EQ(p.ShapeSeamEdge(edge, c.a, c.b, c.d, 0), 1);
        Section* top = island->SectionAt(1);
        ASSERT_EQ(top->Count(), int32_t(c.top.size()));
        for (size_t i = 0; i < c.top.size(); ++i) {
            const std::vector<double>& l = c.top[i];
            ExpectLine(top->ElementAt(int32_t(i)), l[0], l[1], l[2], l[3]);
        }
    }
}

TEST(ProcessorShapeSeamEdge, NegativeAllowanceCutsBackIntoTheNeighbours)
{
    IslandProcessor p;
    std::unique_ptr<Island> island(RectangleWithTop(100, -2));
    ElementCursor edge = At(island.get(), 1, 0);
    // With no kept ends and no chamfer the whole edge moves in by 2, to y = 48. The neighbours
    // must be cut to the same height, or they would stick out past the new top.
    EXPECT_EQ(p.ShapeSeamEdge(edge, 0, 0, 0, 0), 1);
    ExpectLine(island->SectionAt(0)->ElementAt(0), 0, 0, 0, 48);
    ExpectLine(island->SectionAt(1)->ElementAt(0), 0, 48, 100, 48);
    ExpectLine(island->SectionAt(2)->ElementAt(0), 100, 48, 100, 0);
}

TEST(ProcessorSplitAtDistance, SplitsWhereTheWalkEnds)
{
    struct Case {
        double distance;
        int32_t fromStart, startElement;
        int32_t answer;
        std::vector<std::vector<double>> lines;
        int32_t cursorOn;
    } cases[] = {
        {15, 1, 0, 1, {{0, 0, 10, 0}, {10, 0, 15, 0}, {15, 0, 20, 0}}, 2},
        {15, 0, 1, 1, {{0, 0, 5, 0}, {5, 0, 10, 0}, {10, 0, 20, 0}}, 0},
        {4, 1, 0, 1, {{0, 0, 4, 0}, {4, 0, 10, 0}, {10, 0, 20, 0}}, 1},
        {0.0001, 1, 0, 0, {{0, 0, 10, 0}, {10, 0, 20, 0}}, 0},
        {10, 1, 0, 0, {{0, 0, 10, 0}, {10, 0, 20, 0}}, 0},   // nothing left after the point
    };
    for (const Case& c : cases) {
        IslandProcessor p;
        std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {10, 0}, {20, 0}}, 0)},
                                               Island::Central));
        ElementCursor cursor = At(island.get(), 0, c.startElement);
        EXPECT_EQ(p.SplitAtDistance(cursor, c.distance, c.fromStart), c.answer);
        Section* s = island->SectionAt(0);
        ASSERT_EQ(s->Count(), int32_t(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const std::vector<double>& l = c.lines[i];
            ExpectLine(s->ElementAt(int32_t(i)), l[0], l[1], l[2], l[3]);
        }
        EXPECT_EQ(cursor.elementIndex, c.cursorOn);
    }
}

// ---- splitting and joining seam Sections ---------------------------------------

TEST_F(SeamEdgeTest, SplitSeamSectionsGivesEachElementItsOwnSection)
{
    std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {0, 50}}, 0),
                                            SplitSeamEdge({{0, 50}, {10, 50}, {20, 50}, {30, 50}}),
                                            Edge({{30, 50}, {30, 0}, {0, 0}}, 0)}));
    // Put between the first two lines, to show where a split leaves an element that is not a line.
    island->SectionAt(1)->InsertElement(Point(30, 50, 8), 1);
    // The answer counts the Sections added: one with three lines becomes three, so the Island
    // grows from 3 to 5. A second pass finds one line in each and answers 0.
    EXPECT_EQ(processor.SplitSeamSections(island.get()), 2);
    ASSERT_EQ(island->Count(), 5);
    for (int32_t s = 1; s <= 3; ++s) {
        EXPECT_TRUE(island->SectionAt(s)->HasSeamOversize());
        ExpectLine(island->SectionAt(s)->ElementAt(island->SectionAt(s)->Count() - 1),
                   10 * (s - 1), 50, 10 * s, 50);
    }
    EXPECT_EQ(island->SectionAt(3)->Count(), 2);     // the point stays with the last piece
    EXPECT_EQ(processor.SplitSeamSections(island.get()), 0);

    // a plain seam is left whole
    island->SectionAt(0)->SetSeam(plainSeam, 0, 1, 1, 0);
    island->SectionAt(0)->InsertElement(new LineDef(0, 50, 0, 60, 0));
    EXPECT_EQ(processor.SplitSeamSections(island.get()), 0);
}

TEST_F(SeamEdgeTest, JoinSeamSectionsRejoinsPiecesOnOneLine)
{
    struct Case {
        double gap;
        int32_t sections;
    } cases[] = {{0.5, 3}, {2, 4}};
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {0, 10}}, 0),
                                                SplitSeamEdge({{0, 10}, {10, 10}}),
                                                SplitSeamEdge({{10 + c.gap, 10}, {20, 10}}),
                                                Edge({{20, 10}, {20, 0}, {0, 0}}, 0)}));
        Def* second = island->SectionAt(2)->ElementAt(0);
        // The second line's start is pulled to (10, 10) in both cases. The gap decides about
        // merging: at 0.5 the line moves into the first Section, at 2 the four Sections remain.
        processor.JoinSeamSections(island.get());
        ASSERT_EQ(island->Count(), c.sections);
        ExpectLine(second, 10, 10, 20, 10);
        if (c.sections == 3) {
            ASSERT_EQ(island->SectionAt(1)->Count(), 2);
            // The line is handed over as the same object, not as a copy.
            EXPECT_EQ(island->SectionAt(1)->ElementAt(1), second);
        }
    }
}

TEST_F(SeamEdgeTest, JoinSeamSectionsNeedsTwoSplitSeams)
{
    std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {0, 10}}, 0),
                                            SplitSeamEdge({{0, 10}, {10, 10}}),
                                            Edge({{10.5, 10}, {20, 10}}, 0)}));
    // Between two split seams a gap of 0.5 would be closed; the second Section has no seam here,
    // so its line still starts at 10.5.
    processor.JoinSeamSections(island.get());
    ExpectLine(island->SectionAt(2)->ElementAt(0), 10.5, 10, 20, 10);
    processor.JoinSeamSections(nullptr);
}

TEST(ProcessorIsStraightContinuation, OnlyAGapStraightAheadCounts)
{
    struct Case {
        double x1, y1, x2, y2;
        int32_t answer;
    } cases[] = {
        {12, 0, 20, 0, 1},     // straight on after a gap
        {10, 0, 20, 0, 0},     // touching
        {12, 1, 20, 1, 0},     // parallel, offset sideways
        {20, 0, 12, 0, 0},     // running back
        {12, 0, 20, 3, 0},     // turning
    };
    for (const Case& c : cases) {
        IslandProcessor p;
        std::unique_ptr<Island> island(Contour({Edge({{0, 0}, {5, 0}, {10, 0}}, 0),
                                                Edge({{c.x1, c.y1}, {c.x2, c.y2}}, 0)},
                                               Island::Central));
        // Although a starts on the first line, the gap is judged from the end of its Section, (10,
        // 0), and not from (5, 0).
        ElementCursor a = At(island.get(), 0, 0), b = At(island.get(), 1, 0);
        EXPECT_EQ(p.IsStraightContinuation(a, b), c.answer) << c.x1 << " " << c.y1;
        EXPECT_EQ(a.elementIndex, 1);    // moved onto the last line of its Section
    }
}

TEST_F(SeamEdgeTest, StepToSplitSeamSectionWrapsAndGivesUp)
{
    std::unique_ptr<Island> island(Contour({SplitSeamEdge({{0, 0}, {0, 10}}),
                                            Edge({{0, 10}, {10, 10}}, 0),
                                            Edge({{10, 10}, {0, 0}}, 0)}));
    ElementCursor c = At(island.get(), 1, 0);
    // The search passes Section 2 and wraps to 0, the only split seam in the ring.
    EXPECT_EQ(processor.StepToSplitSeamSection(c), 0);
    EXPECT_EQ(c.sectionIndex, 0);
    EXPECT_EQ(processor.StepToSplitSeamSection(c), 0);   // a full round back to itself
    EXPECT_EQ(c.sectionIndex, 0);

    // Now no Section qualifies. The search must still come to an end and leave a valid cursor; its
    // answer is not checked.
    island->SectionAt(0)->joinKind = Section::Standard;
    ElementCursor none = At(island.get(), 1, 0);
    processor.StepToSplitSeamSection(none);
    EXPECT_TRUE(none.IsValid());
}

TEST_F(SeamEdgeTest, SeamEdgeExtraBySectionKind)
{
    std::unique_ptr<Section> s(Edge({{0, 0}, {1, 0}}, 0));
    EXPECT_EQ(processor.SeamEdgeExtra(*s), 0);
    s->SetSeam(plainSeam, 0, 1, 1, 0);
    EXPECT_EQ(processor.SeamEdgeExtra(*s), 4);
    // The second argument picks the side, so the answer changes from sideLength0 to sideLength1.
    s->SetSeam(plainSeam, 1, 0, 1, 0);
    EXPECT_EQ(processor.SeamEdgeExtra(*s), 7);
    s->SetConnector(connectorNumber, 0, 0, 0, 1, 0);
    EXPECT_EQ(processor.SeamEdgeExtra(*s), 6);
    // The connector is still assigned, but with the Section's own allowance switched on the answer
    // falls from 6 to 0.
    s->allowanceOn = 1;
    EXPECT_EQ(processor.SeamEdgeExtra(*s), 0);
}

} // namespace
