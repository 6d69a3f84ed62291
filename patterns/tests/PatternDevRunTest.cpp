/*
 * Runs whole developments and single drawing calls and checks the flat parts they leave in the
 * pattern's parts list. RunProbe records the run state that its Develop sees and draws a sheet
 * with a hole, BoardProbe feeds fold records into knock-down strips, and other tests draw with a
 * bare Pattern. ExpectIslandCloses and LineXs read the geometry back, and areas are compared with
 * figures worked out from the inputs. DevelopAll starts the parts list anew, while the direct
 * drawing calls add to it, so later checks in a test use higher indexes. The fixture resets the
 * static switches and the current database around each test.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/CollarDef.h"
#include "item/ItemStruct.h"
#include "manufacture/machines/DuctBoardWorker.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Holds the state that patterns reach through statics. The switches are reset both before and
// after a test, so a mirrorParts or boardMachineLimit set in one test cannot change the parts of
// the next.
class DevRunFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase::SetCurrent(&database);
        Pattern::developSwitches = Pattern::DevelopSwitches();
    }
    void TearDown() override
    {
        Pattern::developSwitches = Pattern::DevelopSwitches();
        // The current database is cleared here, while the member is still alive, so the static
        // never points at a destroyed object.
        VokDatabase::SetCurrent(nullptr);
    }

    VokDatabase database;
};

// Every Section of a closed Island starts where the one before ends;
// Sections of point elements alone (corner notches) are passed over.
void ExpectIslandCloses(Island& island)
{
    std::vector<Section*> drawn;
    for (int32_t i = 0; i < island.Count(); ++i)
        if (!Def::IsNoPoint(island.SectionAt(i)->GetStartPoint()))
            drawn.push_back(island.SectionAt(i));
    // Without this check an island with nothing drawn would pass, since the loop below would not
    // run. The ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(drawn.empty());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Point2D end = drawn[i]->GetEndPoint();
        // The modulo pairs the last section with the first, which is what makes the outline closed
        // and not just continuous.
        const Point2D next = drawn[(i + 1) % drawn.size()]->GetStartPoint();
        EXPECT_NEAR(end.X(), next.X(), 1e-6) << "section " << i;
        EXPECT_NEAR(end.Y(), next.Y(), 1e-6) << "section " << i;
    }
}

// The x of every vertical line in the open Islands of a Part.
std::vector<double> LineXs(Part& part, double* top = nullptr, double* bottom = nullptr)
{
    std::vector<double> xs;
    for (int32_t i = 0; i < part.Count(); ++i) {
        // Islands with a cutSide other than 0, such as the outline, are left out, so only fold and
        // cut lines are collected.
        Island* island = part.IslandAt(i);
        if (!island || island->cutSide != 0)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; e < section->Count(); ++e) {
                const Point2D a = section->ElementAt(e)->StartPoint();
                const Point2D b = section->ElementAt(e)->EndPoint();
                EXPECT_NEAR(a.X(), b.X(), 1e-9);
                // Rounding to six decimals lets callers compare the whole list with exact numbers
                // such as 250, despite small errors in the running sums.
                xs.push_back(std::round(a.X() * 1e6) / 1e6);
                // Each line overwrites top and bottom, so the caller gets the ends of the last
                // line read, not the extremes over all lines.
                if (top)
                    *top = std::fmax(a.Y(), b.Y());
                if (bottom)
                    *bottom = std::fmin(a.Y(), b.Y());
            }
        }
    }
    return xs;
}

// The probe straight with the skin tests of a lined fitting, recording what
// each development pass saw. Its piece is one side, width by length, drawn
// by the side developer, with a round hole off the middle.
class RunProbe : public ProbeStraight
{
public:
    RunProbe() : ProbeStraight(1) {}
    bool CanDoubleWall() override { return doubleWall; }
    bool HasLinerSkin() override { return doubleWall; }
    bool CheckAfterDevelop() override { return false; }
    // Takes its record before it draws, then draws sheet and hole into one part and tags that part
    // with the pass it came from. The tests read the order of the passes from seen and the order
    // of the sheets from partKind.
    void Develop() override
    {
        // Packs three values into one number: 10 means flags 0, run active, main sheet, and 11 the
        // same for the second skin. Flags of 6 that were not cleared would show as 610.
        seen.push_back(flags * 100 + developRunActive * 10 + secondSkinPass);
        // Counted before this pass adds its own collar, so a number above 0 means that collars
        // from the item or an earlier pass are still in the list.
        collarsSeen.push_back(GetItemCollarCount());
        if (addCollar)
            AddCollar(100, 100, 50, 1, u"C", 0, 0, 0, 0, 0);
        DynArray<double> widths;
        widths.InsertAt(GetDimValue(2), -1);
        SideDevelopArgs side;
        side.depth = GetDimValue(0);
        side.widths = &widths;
        side.startPart = 1;
        // The part is left open so that the hole drawn next becomes an island of the same part;
        // EndPart below closes it.
        side.endPart = 0;
        DevelopSide(side);
        MoveTo(GetDimValue(2) / 4, GetDimValue(0) / 2);
        AddRoundHole(holeRadius, 0, 0, 0, nullptr);
        EndPart(0, 0, 1, -1);
        // The last part in the list is the sheet just closed. It gets 22 in the second-skin pass
        // and 11 otherwise.
        if (parts && parts->Count() > 0)
            parts->At(parts->Count() - 1)->partKind = secondSkinPass ? 22 : 11;
    }
    bool doubleWall = false;
    bool addCollar = false;
    std::vector<int32_t> seen;
    std::vector<int32_t> collarsSeen;
};

// A knock-down probe whose fold hooks add the records a test asks for.
class BoardProbe : public ProbeStraight
{
public:
    struct Record
    {
        int32_t position;
        int32_t kind;
        int32_t side;
        double length;
    };
    BoardProbe() : ProbeStraight(1) {}
    // Being knock-down sends DevelopSide down the same path as DevelopStrip, which
    // KnockDownSideIsTheStrip relies on.
    bool IsKD() override { return true; }
    // The development calls this hook itself, so a test must fill records before it calls
    // DevelopStrip or DevelopSide.
    void SetUpDuctBoardWork2() override
    {
        for (const Record& r : records)
            AddDuctBoardInfo(r.position, r.kind, r.side, r.length, nullptr);
    }
    std::vector<Record> records;
};

DynArray<double> Widths(std::initializer_list<double> values)
{
    DynArray<double> list;
    for (double v : values)
        list.InsertAt(v, -1);
    return list;
}

} // namespace

TEST_F(DevRunFixture, ProbeThroughTheRunGivesClosedOppositelyWoundRepeatableParts)
{
    RunProbe probe;
    // A value other than 0 is needed to show both halves of the rule: the run clears the flags for
    // Develop and puts them back afterwards.
    probe.flags = 6;
    ASSERT_TRUE(probe.DevelopAll(0, nullptr));
    EXPECT_EQ(6, probe.flags);
    EXPECT_EQ(0, probe.developRunActive);
    // One pass, seen with the flags cleared and the run active.
    EXPECT_EQ((std::vector<int32_t>{10}), probe.seen);

    ASSERT_NE(nullptr, probe.parts);
    ASSERT_EQ(1, probe.parts->Count());
    Part* part = probe.parts->At(0);
    ASSERT_EQ(2, part->Count());
    Island* outline = part->IslandAt(0);
    Island* hole = part->IslandAt(1);
    ExpectIslandCloses(*outline);
    ExpectIslandCloses(*hole);
    EXPECT_NE(0, outline->GetArea());
    // GetArea is signed by the winding, so a negative product means that the two islands run in
    // opposite directions.
    EXPECT_LT(outline->GetArea() * hole->GetArea(), 0) << "outline and hole wind alike";

    // The copy is needed because the second DevelopAll replaces the parts list; the count is 1
    // again afterwards, not 2.
    Part* first = part->Clone(0);
    ASSERT_TRUE(probe.DevelopAll(0, nullptr));
    ASSERT_EQ(1, probe.parts->Count());
    EXPECT_TRUE(first->Equals(*probe.parts->At(0)));
    delete first;
}

TEST_F(DevRunFixture, DoubleWallRunPutsMainSheetBeforeSecondSkin)
{
    ItemStruct item;
    // The second-skin pass needs both the item's doubleWall and the pattern's own consent. The
    // lined probe below has only the latter and gets one pass.
    item.doubleWall = 1;
    RunProbe probe;
    probe.doubleWall = true;
    probe.SetItem(&item);
    probe.DevelopAll(0, nullptr);
    EXPECT_EQ((std::vector<int32_t>{10, 11}), probe.seen);
    ASSERT_EQ(2, probe.parts->Count());
    EXPECT_EQ(11, probe.parts->At(0)->partKind);
    EXPECT_EQ(22, probe.parts->At(1)->partKind);
    EXPECT_EQ(0, probe.secondSkinPass);

    // A lined fitting on a single-wall item has no second-skin pass.
    RunProbe lined;
    lined.doubleWall = true;
    lined.DevelopAll(0, nullptr);
    EXPECT_EQ((std::vector<int32_t>{10}), lined.seen);
    // Detaches the item on the stack, so the probe no longer refers to it when both go out of
    // scope.
    probe.SetItem(nullptr);
}

TEST_F(DevRunFixture, CollarsAreDevelopedInTheirPassAndSetAsideBetweenPasses)
{
    ItemStruct item;
    item.doubleWall = 1;
    // A collar left from before the run. It must be gone by the first pass, or collarsSeen would
    // begin with 1.
    item.collars.InsertAt(new CollarDef(100, 50, 0, 1, u"Old", 0, CollarDef::ShapeRound), -1);
    RunProbe probe;
    probe.doubleWall = true;
    probe.addCollar = true;
    probe.SetItem(&item);
    probe.DevelopAll(0, nullptr);
    // Old collars are gone; the second pass does not see the first pass's collar.
    EXPECT_EQ((std::vector<int32_t>{0, 0}), probe.collarsSeen);
    // Two passes give a sheet and a collar strip each, in the order sheet, collar, sheet, collar,
    // so the sheets are at 0 and 2.
    ASSERT_EQ(4, probe.parts->Count());
    EXPECT_EQ(11, probe.parts->At(0)->partKind);
    EXPECT_EQ(22, probe.parts->At(2)->partKind);
    Box2D box;
    probe.parts->At(1)->GetBounds(box, 0);
    EXPECT_NEAR(50, box.Height(), 1e-9);  // the collar strip follows its pass's sheet
    // The collar set aside after the first pass is put back at the end, so the item holds one
    // collar from each pass.
    EXPECT_EQ(2, probe.GetItemCollarCount());
    probe.SetItem(nullptr);
}

TEST_F(DevRunFixture, MirrorSwitchMirrorsEveryDevelopedPart)
{
    RunProbe plain, mirrored;
    plain.DevelopAll(0, nullptr);
    // The switch is static and would act on both probes, so plain has to be developed before it is
    // set.
    Pattern::developSwitches.mirrorParts = 1;
    mirrored.DevelopAll(0, nullptr);
    EXPECT_EQ(0, plain.parts->At(0)->mirrored);
    EXPECT_EQ(1, mirrored.parts->At(0)->mirrored);
    // The hole a quarter along moves to three quarters; the winding stays.
    Def* hole = mirrored.parts->At(0)->IslandAt(1)->SectionAt(0)->ElementAt(0);
    // The sheet is 1200 wide and the hole is drawn at 1200 / 4 = 300; mirrored within the sheet it
    // lies at 1200 - 300 = 900.
    EXPECT_NEAR(900, hole->Centre().X(), 1e-9);
    // The areas are compared with their signs. A bare reflection would turn the sign round, so
    // equal values show that the winding was restored.
    EXPECT_NEAR(plain.parts->At(0)->IslandAt(0)->GetArea(),
                mirrored.parts->At(0)->IslandAt(0)->GetArea(), 1e-6);
}

TEST_F(DevRunFixture, ConeSectorAndCylinderBand)
{
    Pattern p;
    // A sector needs a first radius larger than the second. Equal radii (100, 100) and reversed
    // ones (50, 80) both add no part.
    p.DevelopConeSector(100, 100, 0, 90, 0, 0, 0, 0, 0);
    p.DevelopConeSector(50, 80, 0, 90, 0, 0, 0, 0, 0);
    EXPECT_TRUE(p.parts == nullptr || p.parts->Count() == 0);

    // A flat sector: the area of the annulus part.
    p.DevelopConeSector(200, 100, 0, 90, 0, 0, 0, 0, 0);
    ASSERT_EQ(1, p.parts->Count());
    Island* sector = p.parts->At(0)->IslandAt(0);
    ExpectIslandCloses(*sector);
    // A quarter of the ring between radii 200 and 100: pi * 30000 / 4, about 23561.9. The absolute
    // value is taken because the sign only tells the winding.
    EXPECT_NEAR(M_PI * (200.0 * 200 - 100.0 * 100) / 4, std::fabs(sector->GetArea()), 1e-3);

    // 80 degrees counts as 75: slant lengths R / cos 75, sweep scaled back.
    p.DevelopConeSector(200, 100, 80, 90, 0, 0, 0, 0, 0);
    ASSERT_EQ(2, p.parts->Count());
    // With c about 0.2588 the slant radii are about 772.7 and 386.4 and the sweep about 23.3
    // degrees. The radii enter squared and the sweep once, so the area is the flat one divided by
    // c, about 91037.
    const double c = std::cos(75 * M_PI / 180);
    const double sweep = 90 * c;
    const double expected = M_PI * (std::pow(200 / c, 2) - std::pow(100 / c, 2)) * sweep / 360;
    Island* slanted = p.parts->At(1)->IslandAt(0);
    ExpectIslandCloses(*slanted);
    EXPECT_NEAR(expected, std::fabs(slanted->GetArea()), 1e-3);

    // Radius 0 gives no band, so the count stays at the two sectors drawn before.
    p.DevelopCylinderBand(0, 50, 90, -1, 0, 0, 0, 0);
    EXPECT_EQ(2, p.parts->Count());
    p.DevelopCylinderBand(100, 50, 180, -1, 0, 0, 0, 0);
    ASSERT_EQ(3, p.parts->Count());
    Island* band = p.parts->At(2)->IslandAt(0);
    ExpectIslandCloses(*band);
    // Half a turn at radius 100 unrolls to a length of pi * 100, and the band is 50 high.
    EXPECT_NEAR(M_PI * 100 * 50, std::fabs(band->GetArea()), 1e-6);
}

TEST_F(DevRunFixture, StripGroovesLieAtRunningSums)
{
    struct Case
    {
        const char* name;
        int32_t side;
        double length;
        double limit;
        bool separateCut;
    };
    // The same three grooves are asked for in three ways. Only the first is expected as a separate
    // cut after the outline; the other two become fold islands ahead of it. The line positions
    // must be the same in all three.
    const Case cases[] = {
        {"cut from the present face", DuctBoardInfo::Bottom, 0, 0, true},
        {"short groove from the present face", DuctBoardInfo::Bottom, 10, 100, false},
        {"groove from the other face", DuctBoardInfo::Top, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern::developSwitches.boardMachineLimit = c.limit;
        BoardProbe probe;
        // Four panels have three joints between them, and record l belongs to the joint after
        // panel l.
        for (int32_t l = 0; l < 3; ++l)
            probe.records.push_back({l, DuctBoardInfo::Groove, c.side, c.length});
        DynArray<double> widths = Widths({100, 150, 200, 50});
        StripDevelopArgs args;
        args.depth = 300;
        args.widths = &widths;
        // The return value is the total width, 100 + 150 + 200 + 50 = 500. The joints lie at the
        // sums 100, 250 and 450; the last sum is the edge of the board and gets no groove.
        EXPECT_DOUBLE_EQ(500, probe.DevelopStrip(args));
        ASSERT_NE(nullptr, probe.parts);
        ASSERT_EQ(1, probe.parts->Count());
        Part* part = probe.parts->At(0);
        double top = 0, bottom = 0;
        EXPECT_EQ((std::vector<double>{100, 250, 450}), LineXs(*part, &top, &bottom));
        if (c.separateCut) {
            // The outline comes first, the cuts cross the whole board.
            EXPECT_EQ(Island::Outer, part->IslandAt(0)->cutSide);
            EXPECT_DOUBLE_EQ(300, top);
            EXPECT_DOUBLE_EQ(0, bottom);
        } else {
            // Fold Islands are moved ahead of the outline.
            EXPECT_EQ(Island::Outer, part->IslandAt(part->Count() - 1)->cutSide);
            EXPECT_DOUBLE_EQ(300, top);
            EXPECT_DOUBLE_EQ(0, bottom);
        }
        // The outline has to be looked up by case, since it is the first island for separate cuts
        // and the last one for folds.
        Island* outline = part->IslandAt(c.separateCut ? 0 : part->Count() - 1);
        ExpectIslandCloses(*outline);
        EXPECT_NEAR(500.0 * 300, std::fabs(outline->GetArea()), 1e-6);
    }
}

TEST_F(DevRunFixture, StripFoldPointsPairTopWithBottom)
{
    BoardProbe probe;
    // Positions count the panels as given, including the empty one: the fold after panel 2 lies at
    // 100 + 0 + 200 = 300.
    probe.records = {{0, DuctBoardInfo::AngledFold, 0, 0}, {2, DuctBoardInfo::AngledFold, 0, 0}};
    DynArray<double> widths = Widths({100, 0, 200, 50});
    StripDevelopArgs args;
    args.depth = 300;
    args.widths = &widths;
    probe.DevelopStrip(args);
    ASSERT_EQ(1, probe.parts->Count());
    double top = 0, bottom = 0;
    // A zero-width panel draws nothing and takes no fold.
    EXPECT_EQ((std::vector<double>{100, 300}), LineXs(*probe.parts->At(0), &top, &bottom));
    EXPECT_NEAR(300, top, 1e-9);
    EXPECT_NEAR(0, bottom, 1e-9);

    // Nothing to develop: no Part.
    DynArray<double> none = Widths({0, 0});
    args.widths = &none;
    // The strip returns a width of 0 and the count stays at the one part from the call above.
    EXPECT_EQ(0, probe.DevelopStrip(args));
    EXPECT_EQ(1, probe.parts->Count());
}

TEST_F(DevRunFixture, TaperedStripLeavesCallersWidthsAlone)
{
    BoardProbe probe;
    DynArray<double> widths = Widths({100, 200});
    TaperedSideArgs args;
    args.leftHeight = 300;
    args.rightHeight = 200;
    args.widths = &widths;
    // The two drops add up to the difference in height, 300 - 200 = 100, so the strip narrows by
    // 50 at the top and 50 at the bottom.
    args.topDrop = 50;
    args.bottomDrop = 50;
    args.startExtension = 20;
    args.endExtension = 30;
    // The second round shows whether the first one left anything behind in the shared list. A
    // changed list would give the second part, the one measured below, a different area.
    for (int32_t round = 0; round < 2; ++round)
        probe.DevelopTaperedStrip(args);
    EXPECT_EQ(2, widths.Count());
    ASSERT_EQ(2, probe.parts->Count());
    Island* outline = probe.parts->At(1)->IslandAt(0);
    ExpectIslandCloses(*outline);
    // Two extensions plus the trapezium between them.
    EXPECT_NEAR(20 * 300 + 30 * 200 + 300 * (300 + 200) / 2.0, std::fabs(outline->GetArea()),
                1e-6);
}

TEST_F(DevRunFixture, SideDevelopment)
{
    Pattern p;
    DynArray<double> widths = Widths({100, 150, 200, 50});
    SideDevelopRecord record;
    record.panelIndex = 2;
    SideDevelopArgs args;
    args.depth = 300;
    args.widths = &widths;
    args.startPart = 1;
    args.endPart = 1;
    args.side = &record;
    EXPECT_DOUBLE_EQ(500, p.DevelopSide(args));
    ASSERT_EQ(1, p.parts->Count());
    Island* outline = p.parts->At(0)->IslandAt(0);
    ExpectIslandCloses(*outline);
    EXPECT_NEAR(500.0 * 300, std::fabs(outline->GetArea()), 1e-6);
    // Panel 2 is the third one and starts at 100 + 150 = 250; half of its 200 more gives 350. The
    // start edge is halved in height, 300 / 2 = 150, and the end edge lies at the full width of
    // 500.
    EXPECT_DOUBLE_EQ(350, record.middleX);
    EXPECT_DOUBLE_EQ(150, record.startMiddleY);
    EXPECT_DOUBLE_EQ(500, record.endMiddleX);

    // Joint style 2 with a centre joint: the passer's notch at the centre,
    // V-notches at the other joints, on both long edges.
    DevelopPasser passer;
    passer.AddReal(1.0);
    passer.AddFoldNotchMode(2);
    // The marker is 5 long, so the scan below can tell it from a piece of edge by its length.
    LineDef marker(0, 0, 0, 5, 0);
    passer.AddNotch(&marker);
    args.passer = &passer;
    args.side = nullptr;
    p.DevelopSide(args);
    ASSERT_EQ(2, p.parts->Count());
    std::vector<int32_t> kinds;
    Island* notched = p.parts->At(1)->IslandAt(0);
    for (int32_t s = 0; s < notched->Count(); ++s) {
        Section* section = notched->SectionAt(s);
        for (int32_t e = 0; e < section->Count(); ++e) {
            const int32_t k = section->ElementAt(e)->kind;
            if (k == Def::KindCNotch)
                continue;
            // Sorts what lies along the outline: other element kinds are noted by their own
            // number, lines shorter than 10 as -1 for the marker, and longer lines are edge pieces
            // and are ignored.
            if (k != Def::KindLine)
                kinds.push_back(k);
            else if (section->ElementAt(e)->Length() < 10)
                kinds.push_back(-1);
        }
    }
    // The joints lie at 100, 250 and 450, and the centre is 500 / 2 = 250. Each long edge
    // therefore gives V-notch, marker, V-notch, and the outline passes two such edges.
    EXPECT_EQ((std::vector<int32_t>{Def::KindVNotch, -1, Def::KindVNotch, Def::KindVNotch, -1,
                                    Def::KindVNotch}),
              kinds);

    // Nothing to draw.
    DynArray<double> none = Widths({0});
    args.widths = &none;
    EXPECT_EQ(0, p.DevelopSide(args));
    EXPECT_EQ(2, p.parts->Count());
}

TEST_F(DevRunFixture, KnockDownSideIsTheStrip)
{
    BoardProbe side, strip;
    side.records = strip.records = {{0, DuctBoardInfo::AngledFold, 0, 0}};
    DynArray<double> widths = Widths({100, 200});
    SideDevelopArgs args;
    args.depth = 300;
    args.widths = &widths;
    args.startPart = 1;
    args.endPart = 1;
    StripDevelopArgs stripArgs;
    stripArgs.depth = 300;
    stripArgs.widths = &widths;
    // Each probe develops once into its own list, so widths and parts can be compared one to one.
    EXPECT_DOUBLE_EQ(strip.DevelopStrip(stripArgs), side.DevelopSide(args));
    ASSERT_EQ(1, side.parts->Count());
    EXPECT_TRUE(side.parts->At(0)->Equals(*strip.parts->At(0)));
}

TEST_F(DevRunFixture, OperationsOnDevelopedParts)
{
    Pattern p;
    // Nothing to act on.
    EXPECT_EQ(0, p.AddAutoSplitConn(1));
    EXPECT_EQ(nullptr, p.FindSection(-1, 1, 2, 1));

    p.StartPart();
    // Draws a rectangle of 200 by 100 from (100, 50). The four polar lines turn by 90 degrees
    // each, and the last one returns to the start, which closes the island.
    p.StartIsland(2, 1);
    p.MoveTo(100, 50);
    p.StartSection(1, 0);
    p.DrawLinePolar(200, 0);
    p.DrawLinePolar(100, 90);
    p.DrawLinePolar(200, 180);
    p.DrawLinePolar(100, 270);
    p.EndSection();
    p.EndIsland(1, 0, 0);
    p.EndPart(0, 0, 1, -1);
    p.StartPart();
    p.StartIsland(2, 1);
    p.MoveTo(-40, -30);
    p.StartSection(1, 0);
    p.DrawLinePolar(10, 0);
    p.DrawLinePolar(10, 90);
    p.DrawLinePolar(10, 180);
    p.DrawLinePolar(10, 270);
    p.EndSection();
    p.EndIsland(1, 0, 0);
    p.EndPart(0, 0, 1, -1);

    EXPECT_EQ(1, p.AddAutoSplitConn(1));
    EXPECT_EQ(2, p.AddAutoSplitConn(2));
    p.SetPartDirection(-90);
    // The direction of -90 is stored as 270, and -1 is not needed here: the last part is the one
    // that was set.
    EXPECT_DOUBLE_EQ(270, p.parts->At(1)->grainAngle);

    Point2D at(5, 5);
    p.mirrorAboutOrigin = 1;
    // Index -1 takes the last part, the small square. Mirrored about x = 0, its span from -40 to
    // -30 becomes 30 to 40, and the point passed in is set to the origin.
    p.MirrorPart(-1, 0, &at);
    EXPECT_DOUBLE_EQ(0, at.X());
    EXPECT_DOUBLE_EQ(0, at.Y());
    Box2D box;
    p.parts->At(1)->GetBounds(box, 0);
    EXPECT_NEAR(30, box.MinX(), 1e-9);
    p.mirrorAboutOrigin = 0;

    // Here -1 with no offset moves both parts, each by its own amount, until the lower left corner
    // of its outline is at the origin.
    p.MoveParts(-1, nullptr);
    for (int32_t i = 0; i < 2; ++i) {
        Box2D moved;
        p.parts->At(i)->IslandAt(0)->GetBounds(moved, 0);
        EXPECT_NEAR(0, moved.MinX(), 1e-9) << i;
        EXPECT_NEAR(0, moved.MinY(), 1e-9) << i;
    }
    // The range runs from part 0 to the end. Mirroring toggles the mark, so the square, already
    // mirrored above, goes back to 0.
    p.MirrorPartRange(0, -1);
    EXPECT_EQ(1, p.parts->At(0)->mirrored);
    EXPECT_EQ(0, p.parts->At(1)->mirrored);  // mirrored twice
}

TEST_F(DevRunFixture, FindSectionSkipsCNotchOnlyConnectorSections)
{
    Pattern p;
    p.StartPart();
    p.StartIsland(2, 1);
    // Adds one edge connector section with the given join number. It has to set the fields between
    // StartSection and EndSection, while currentSection is the new section.
    auto connectorSection = [&p](int32_t number, bool cNotchOnly) {
        p.StartSection(1, 0);
        p.currentSection->joinKind = Section::EdgeConnector;
        p.currentSection->joinNumber = number;
        if (cNotchOnly)
            p.currentSection->InsertElement(new CNotchDef(0, 0, 0, 0, 1), -1);
        else
            p.DrawLinePolar(50, 0);
        p.EndSection();
    };
    // Sections 0, 2 and 3 carry number 2, but section 0 holds only a corner notch. The last
    // argument of FindSection counts matches from 1, so match 1 is section 2, match 2 is section
    // 3, and there is no match 3.
    connectorSection(2, true);
    connectorSection(1, false);
    connectorSection(2, false);
    connectorSection(2, false);
    p.EndIsland(1, 0, 0);
    // The part is still open, so it is held by currentPart and parts is still null. A list that
    // already existed would leave island null and stop the test at the next line.
    Island* island = p.parts ? nullptr : p.currentPart->IslandAt(0);
    ASSERT_NE(nullptr, island);
    EXPECT_EQ(island->SectionAt(2), p.FindSection(-1, Section::EdgeConnector, 2, 1));
    EXPECT_EQ(island->SectionAt(3), p.FindSection(-1, Section::EdgeConnector, 2, 2));
    EXPECT_EQ(nullptr, p.FindSection(-1, Section::EdgeConnector, 2, 3));
    p.MarkConnectorSections(-1, -1);
    EXPECT_EQ(1, island->SectionAt(1)->connectorFirstOnly);
    p.EndPart(0, 0, 1, -1);
}

TEST_F(DevRunFixture, NamedTaperedPanelIsOneClosedTrapezium)
{
    Pattern p;
    p.SetPiecePrefixText(VokText(u"Cone"));
    p.DevelopNamedTaperedPanel(300, 200, 400, VokText(u"Panel"), 0, 20, 30);
    ASSERT_NE(nullptr, p.parts);
    ASSERT_EQ(1, p.parts->Count());
    Part* part = p.parts->At(0);
    // The prefix and the panel's own name are joined with a space.
    EXPECT_TRUE(part->name == VokText(u"Cone Panel"));
    ASSERT_EQ(1, part->Count());
    ExpectIslandCloses(*part->IslandAt(0));
    // The extensions give 20 * 300 and 30 * 200, and the middle 400 times the mean height (300 +
    // 200) / 2 = 250, in all 112000.
    EXPECT_NEAR(20 * 300 + 30 * 200 + 400 * 250.0, std::fabs(part->IslandAt(0)->GetArea()), 1e-6);
}

TEST_F(DevRunFixture, SkinPiecePassesLeavePlainEdges)
{
    class PassProbe : public RunProbe
    {
    public:
        // The number of times DevelopSkinPieces runs Develop, which is why two parts are expected.
        int32_t GetDevelopPassCount() override { return 2; }
    };
    // Developed outside the pass, the side has connector and seam edges.
    RunProbe plain;
    plain.Develop();
    Island* edged = plain.parts->At(0)->IslandAt(0);
    int32_t edges = 0;
    for (int32_t s = 0; s < edged->Count(); ++s)
        edges += edged->SectionAt(s)->joinKind != Section::Standard ? 1 : 0;
    // Proves that the side normally has joined edges; without it the check for Standard edges
    // below could pass for the wrong reason.
    EXPECT_GT(edges, 0);

    PassProbe probe;
    probe.DevelopSkinPieces(0);
    EXPECT_EQ(2u, probe.seen.size());
    // The pass counter must be back at 0, so that a later development outside the passes gets its
    // edges again.
    EXPECT_EQ(0, probe.developPass);
    ASSERT_NE(nullptr, probe.parts);
    ASSERT_EQ(2, probe.parts->Count());
    for (int32_t i = 0; i < 2; ++i) {
        Island* outline = probe.parts->At(i)->IslandAt(0);
        for (int32_t s = 0; s < outline->Count(); ++s)
            EXPECT_EQ(Section::Standard, outline->SectionAt(s)->joinKind) << i << " " << s;
    }
}
