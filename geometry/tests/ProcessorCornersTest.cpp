/*
 * Checks how IslandProcessor handles corners and gaps that are awkward for a cut with kerf.
 * TreatSharpCorners works on a whole Island and, depending on the corner, inserts a spike or turns
 * the two lines apart; it needs a machine with the corner option and a kerf above 0. The other
 * tests call single steps directly: parting two facing lines, building a fillet arc and closing a
 * gap at a cursor. Most shapes are small enough to work out the expected points by hand.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/machines/MachineInfo.h"

using flattest::Polyline;

namespace {

bool At(const Point2D& p, double x, double y, double tolerance = 1e-9)
{
    return std::fabs(p.X() - x) < tolerance && std::fabs(p.Y() - y) < tolerance;
}

// The caller owns the machine and must keep it alive while a processor set up with it is in use,
// as InitWith gets a bare pointer.
std::unique_ptr<MachineInfo> CornerMachine(int32_t option)
{
    std::unique_ptr<MachineInfo> machine(new MachineInfo());
    machine->sharpCornerTreatment = option;
    return machine;
}

// Clockwise outline with a narrow notch of about 28 degrees down from the top
// edge to (50, 10).
Island* NotchedOutline()
{
    const double pts[7][2] = {{0, 0}, {0, 50}, {40, 50}, {50, 10}, {60, 50}, {100, 50}, {100, 0}};
    Island* island = new Island(Island::Outer);
    island->InsertSection(Polyline(pts, 7, true));
    return island;
}

// Two lines meeting at the origin, the first 3 long arriving along the x
// axis, the second leaving towards (x, y).
Island* Wedge(int32_t cutSide, double x, double y)
{
    // The path starts at (3, 0) and runs back to the origin, so the angle between the two lines is
    // the direction of (x, y) seen from the x axis: (2, 2) gives a corner of 45 degrees.
    Island* island = new Island(cutSide);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(3, 0, 0, 0, 0));
    s->InsertElement(new LineDef(0, 0, x, y, 0));
    island->InsertSection(s);
    return island;
}

// Measured counter-clockwise, clockwise for an Outer Island.
double CornerAngle(Island& island)
{
    Def* a = island.SectionAt(0)->ElementAt(0);
    Def* b = island.SectionAt(0)->ElementAt(1);
    // The flag reverses the sense of measuring for an outline, so mirrored wedges on an Inner and
    // an Outer Island give the same angle.
    return a->TurnAngleTo(b, island.cutSide == Island::Outer);
}

} // namespace

TEST(ProcessorCornersTest, ANarrowNotchGetsASpikeAlongItsBisector)
{
    std::unique_ptr<MachineInfo> machine = CornerMachine(1);
    std::unique_ptr<Island> island(NotchedOutline());
    IslandProcessor processor;
    processor.InitWith(0, machine.get(), 0, 0);
    processor.TreatSharpCorners(island.get(), 1);

    Section* s = island->SectionAt(0);
    // Seven sides plus the two lines of the spike. The side down to (50, 10) keeps index 2, the
    // spike takes 3 and 4, and the side up to (60, 50) moves from 3 to 5.
    ASSERT_EQ(9, s->Count());
    // The spike is as long as a flank of the notch: sqrt(10 * 10 + 40 * 40) is about 41.23. It
    // runs straight up from (50, 10) to y 51.23, because the flanks are mirror images about x =
    // 50, and comes back on the same line.
    const double side = std::sqrt(10.0 * 10 + 40 * 40);
    Def* in = s->ElementAt(3);
    Def* out = s->ElementAt(4);
    EXPECT_TRUE(At(in->StartPoint(), 50, 10));
    EXPECT_TRUE(At(in->EndPoint(), 50, 10 + side, 1e-6));
    EXPECT_TRUE(At(out->StartPoint(), 50, 10 + side, 1e-6));
    EXPECT_TRUE(At(out->EndPoint(), 50, 10));
    EXPECT_TRUE(At(s->ElementAt(5)->StartPoint(), 50, 10));
}

TEST(ProcessorCornersTest, CornersLeftAloneWithoutTreatmentOrKerf)
{
    // Each case takes away one condition and keeps the others, so each of them has to stop the
    // treatment by itself.
    struct Case {
        const char* name;
        int32_t option;
        bool withMachine;
        double kerf;
    } cases[] = {
        {"corner option off", 0, true, 1},
        {"kerf 0", 1, true, 0},
        {"no machine", 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MachineInfo> machine = CornerMachine(c.option);
        std::unique_ptr<Island> island(NotchedOutline());
        IslandProcessor processor;
        processor.InitWith(0, c.withMachine ? machine.get() : nullptr, 0, 0);
        processor.TreatSharpCorners(island.get(), c.kerf);
        EXPECT_EQ(7, island->SectionAt(0)->Count());
        // Besides the count, the flank must still start at (40, 50), so it has not been turned
        // either.
        EXPECT_TRUE(At(island->SectionAt(0)->ElementAt(2)->StartPoint(), 40, 50));
    }
}

TEST(ProcessorCornersTest, SmallAcuteCornersAreOpenedToTwiceTheirAngle)
{
    std::unique_ptr<MachineInfo> machine = CornerMachine(1);
    // The 30 degree wedge has its outer ends only about 1.55 apart (2 * 3 * sin 15) and is opened,
    // whereas the notch above, of similar angle but with ends 20 apart, gets a spike. At 45 and 60
    // degrees nothing changes.
    struct Case {
        const char* name;
        int32_t cutSide;
        double end[2];
        double expected;
    } cases[] = {
        {"30 degrees, ends close together", Island::Inner, {3 * CosDeg(30), 3 * SinDeg(30)}, 60},
        {"30 degrees on an outline", Island::Outer, {3 * CosDeg(30), -3 * SinDeg(30)}, 60},
        {"half a degree", Island::Inner, {3 * CosDeg(0.5), 3 * SinDeg(0.5)}, 1},
        {"45 degrees", Island::Inner, {2, 2}, 45},
        {"60 degrees", Island::Inner, {1.5, 3 * SinDeg(60)}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(Wedge(c.cutSide, c.end[0], c.end[1]));
        IslandProcessor processor;
        processor.InitWith(0, machine.get(), 0, 0);
        processor.TreatSharpCorners(island.get(), 1);
        // Opening a corner turns the existing lines and adds none, unlike the spike.
        ASSERT_EQ(2, island->SectionAt(0)->Count());
        // Only the total angle is checked; how the turn is shared between the two lines is left
        // open.
        EXPECT_NEAR(c.expected, CornerAngle(*island), 1e-6);
        // The corner point itself stays.
        EXPECT_TRUE(At(island->SectionAt(0)->ElementAt(0)->EndPoint(), 0, 0));
        EXPECT_TRUE(At(island->SectionAt(0)->ElementAt(1)->StartPoint(), 0, 0));
    }
}

TEST(ProcessorCornersTest, PartFacingLinesMovesLinesApartByTheirKerfs)
{
    IslandProcessor processor;
    // The lines start 0.4 apart, just the sum of both kerfs. Equal lengths share the shift, 0.3
    // each, for a gap of 1.0. With unequal lengths the shorter line moves alone by 0.5, for a gap
    // of 0.9. A gap of 1 is left as it is.
    struct Case {
        const char* name;
        double b[4];
        int32_t expected;
        double aY;      // A's y afterwards
        double bY;      // B's y afterwards
    } cases[] = {
        {"equal lengths", {10, 0.4, 0, 0.4}, 1, -0.3, 0.7},
        {"A shorter", {10, 0.4, -10, 0.4}, 1, -0.5, 0.4},
        {"not antiparallel", {10, 0.4, 0, 1.4}, 0, 0, 0.4},
        {"wider than both kerfs", {10, 1, 0, 1}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Def* a = new LineDef(0, 0, 10, 0, 0);
        Def* b = new LineDef(c.b[0], c.b[1], c.b[2], c.b[3], 0);
        // The call gets the addresses of a and b, while the owners hold the objects made here.
        // That works only as long as the lines are moved in place and not exchanged for others.
        std::unique_ptr<Def> ownA(a), ownB(b);
        EXPECT_EQ(c.expected, processor.PartFacingLines(&a, &b, 0.2, 0.2));
        EXPECT_NEAR(c.aY, a->StartPoint().Y(), 1e-9);
        EXPECT_NEAR(c.bY, b->StartPoint().Y(), 1e-9);
    }
    // B the shorter one.
    Def* a = new LineDef(-10, 0, 10, 0, 0);
    Def* b = new LineDef(10, 0.4, 0, 0.4, 0);
    std::unique_ptr<Def> ownA(a), ownB(b);
    EXPECT_EQ(1, processor.PartFacingLines(&a, &b, 0.2, 0.2));
    EXPECT_NEAR(0, a->StartPoint().Y(), 1e-9);
    EXPECT_NEAR(0.9, b->StartPoint().Y(), 1e-9);

    // Only lines can be parted, so an arc on either side would not do; here it stands in place of
    // A.
    Def* arc = new ArcDef(0, 0, 1, 0, 90, 0);
    std::unique_ptr<Def> ownArc(arc);
    EXPECT_EQ(0, processor.PartFacingLines(&arc, &b, 0.2, 0.2));
}

TEST(ProcessorCornersTest, FilletArcIsTangentToBothElements)
{
    IslandProcessor processor;
    Def* p = new LineDef(0, 0, 10, 0, 0);
    Def* q = new LineDef(12, 2, 12, 10, 0);
    std::unique_ptr<Def> ownP(p), ownQ(q);
    // The arc is a new object that belongs to the caller and is not put into any Section.
    std::unique_ptr<ArcDef> arc(processor.FilletArc(&p, &q, Island::Outer));
    ASSERT_TRUE(arc);
    // The centre (10, 2) lies 2 above the first line and 2 left of the second. The arc therefore
    // leaves (10, 0) heading right and reaches (12, 2) heading up, a counter-clockwise quarter
    // turn.
    EXPECT_TRUE(At(arc->Centre(), 10, 2));
    EXPECT_NEAR(2, arc->radius, 1e-9);
    EXPECT_EQ(0, arc->clockwise);
    EXPECT_TRUE(At(arc->StartPoint(), 10, 0));
    EXPECT_TRUE(At(arc->EndPoint(), 12, 2));
    EXPECT_NEAR(90, arc->Sweep(), 1e-9);

    // Both lines run along x, 2 apart and in the same direction. No arc can be tangent to both at
    // these ends, and the answer is null.
    Def* parallel = new LineDef(12, 2, 20, 2, 0);
    std::unique_ptr<Def> ownParallel(parallel);
    EXPECT_EQ(nullptr, processor.FilletArc(&p, &parallel, Island::Outer));
}

TEST(ProcessorCornersTest, BridgeGapClosesByLineOrArc)
{
    const Point2D unset = Def::NoPoint();
    const Point2D onlyX(0, Def::NoValue);
    const Point2D onlyY(Def::NoValue, 0);
    // The gap decides first: 0.0005 needs no bridge and still counts as success, 0.05 is closed by
    // a line, and 2 gets an arc. For the fillets the point matters as well: the same corner is
    // bridged with only y set, but refused with only x set and no value.
    struct Case {
        const char* name;
        double q[4];
        Point2D point;
        double value;
        int32_t kerfSign;
        int32_t expected;
        int expectedCount;
        int bridgeKind;
    } cases[] = {
        {"gap below the tolerance", {10.0005, 0, 20, 0}, unset, 0, 1, 1, 2, 0},
        {"small gap: a line", {10.05, 0, 20, 0}, unset, 0, 1, 1, 3, Def::KindLine},
        {"half circle", {12, 0, 20, 0}, unset, 0, 1, 1, 3, Def::KindArc},
        {"half circle before Q", {12, 0, 20, 0}, unset, 0, -1, 1, 3, Def::KindArc},
        {"fillet", {12, 2, 12, 10}, onlyY, 0, 1, 1, 3, Def::KindArc},
        {"only x set, no value", {12, 2, 12, 10}, onlyX, 0, 1, 0, 2, 0},
        {"fillet too wide", {10.5, 0, 10.5 + 10 * CosDeg(170), 10 * SinDeg(170)}, onlyX, 1, 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(new Island(Island::Outer));
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(new LineDef(0, 0, 10, 0, 0));
        Def* q = new LineDef(c.q[0], c.q[1], c.q[2], c.q[3], 0);
        s->InsertElement(q);
        island->InsertSection(s);
        ElementCursor cursor(IslandProcessor::PathFilter, island.get());
        // The call expects the cursor on the element behind the gap, so it is moved on from the
        // first line to q.
        cursor.Next();
        IslandProcessor processor;
        processor.kerfSign = c.kerfSign;
        EXPECT_EQ(c.expected, processor.BridgeGap(cursor, c.point, c.value));
        ASSERT_EQ(c.expectedCount, s->Count());
        if (c.expectedCount == 3) {
            const int at = 1;
            Def* bridge = s->ElementAt(at);
            EXPECT_EQ(c.bridgeKind, bridge->kind);
            // Whatever its kind, the bridge has to run from the end of the first line to the start
            // of q, or the contour would stay open.
            EXPECT_TRUE(At(bridge->StartPoint(), 10, 0, 1e-6));
            EXPECT_TRUE(At(bridge->EndPoint(), c.q[0], c.q[1], 1e-6));
            if (c.bridgeKind == Def::KindArc) {
                // After an arc the cursor's place depends on kerfSign: on the new arc for 1, on q
                // behind it for -1. A caller that walks on from the cursor has to allow for both.
                EXPECT_EQ(c.kerfSign < 1 ? q : bridge, cursor.Current());
            }
        }
        if (c.expected == 0 || c.expectedCount == 2) {
            // Without a bridge the cursor comes back to the first line, after a refusal as well as
            // after a gap too small to close.
            EXPECT_EQ(s->ElementAt(0), cursor.Current());
        }
    }
}
