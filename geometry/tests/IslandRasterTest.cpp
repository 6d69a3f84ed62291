/*
 * Checks how a pocket is cleared by parallel strokes and how the passes are joined into one path.
 * PocketByRaster is checked first, for stroke positions, directions, tools and the closing
 * contours; BuildPocketPath is then checked for taking tool diameters from the machine, linking
 * the passes and refusing unusable settings. The tool centre has to stay half a diameter inside
 * the pocket, and neighbouring strokes lie one diameter less the overlap apart. Most expected
 * numbers follow from these two rules.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/PocketControl.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

using flattest::Polyline;
using flattest::Rectangle;
using flattest::SameBox;

namespace {

const int32_t CutProfile = ElementCursor::CutProfile;

// Finishing is given to CT1 and roughing to CT2, so the tests can tell the passes apart by tool
// name. The record ends with this helper, while later tests go on using island->pocket, so the
// Island cannot be keeping its address.
void SetPocket(Island& island, int method, double finish, double rough, double overlap,
               double angle = 0)
{
    PocketControl record(2, u"CT1", method, angle, overlap);
    record.finishDiameter = finish;
    record.roughDiameter = rough;
    record.roughTool = u"CT2";
    island.SetPocket(&record);
}

// Returns null unless the Island is exactly one Section with one element, which lets the callers
// assert that a pass is a single straight stroke and not a chained path.
Def* Stroke(Island& island)
{
    return island.Count() == 1 && island.SectionAt(0)->Count() == 1
               ? island.SectionAt(0)->ElementAt(0)
               : nullptr;
}

} // namespace

TEST(IslandRasterTest, RectangleStrokesAlternateAndEndWithTheFinish)
{
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
    SetPocket(*island, PocketControl::MethodRaster, 10, 10, 2);
    DynPtrArray<Island> out(true);
    ASSERT_TRUE(island->PocketByRaster(out));

    // Far side of the second pass first; the centre line is cut both ways.
    const double ys[6] = {41, 33, 25, 25, 17, 9};
    ASSERT_EQ(7, out.Count());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Def* stroke = Stroke(*out.Items()[i]);
        ASSERT_TRUE(stroke);
        // Each stroke runs against the one before it, and this carries on across the two passes:
        // 41 rightward, 33 leftward, 25 rightward, then 25 leftward.
        const bool rightward = i % 2 == 0;
        EXPECT_TRUE(stroke->StartPoint().IsNear(Point2D(rightward ? 5 : 95, ys[i]), 1e-6));
        EXPECT_TRUE(stroke->EndPoint().IsNear(Point2D(rightward ? 95 : 5, ys[i]), 1e-6));
        EXPECT_TRUE(out.Items()[i]->SectionAt(0)->ToolName(0) == VokText(u"CT2"));
        EXPECT_EQ(Island::Central, out.Items()[i]->cutSide);
    }
    Island& finish = *out.Items()[6];
    Box2D box;
    // Both tools are 10 wide here, so one closing contour does for both; compare the larger
    // roughing tool below, which gets a contour of its own.
    EXPECT_TRUE(SameBox(finish.GetBounds(box, CutProfile), 5, 5, 95, 45));
    EXPECT_TRUE(finish.SectionAt(0)->ToolName(0) == VokText(u"CT1"));
}

TEST(IslandRasterTest, StrokesThroughVerticesAreKept)
{
    // Diamond: the centre line runs through two vertices of the clip contour.
    const double pts[4][2] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    std::unique_ptr<Island> island(new Island(Island::Inner));
    island->InsertSection(Polyline(pts, 4, true));
    SetPocket(*island, PocketControl::MethodRaster, 10, 10, 2);
    DynPtrArray<Island> out(true);
    ASSERT_TRUE(island->PocketByRaster(out));

    int above = 0, below = 0, centre = 0;
    // The last entry is the finishing contour and is left out, since it is not a single stroke.
    for (int i = 0; i + 1 < out.Count(); ++i) {
        Def* stroke = Stroke(*out.Items()[i]);
        ASSERT_TRUE(stroke);
        const double y = stroke->StartPoint().Y();
        EXPECT_GT(stroke->Length(), 10);
        above += y > 50.5 ? 1 : 0;
        below += y < 49.5 ? 1 : 0;
        centre += std::fabs(y - 50) < 1e-6 ? 1 : 0;
    }
    // Lines 8 apart; the fifth each side is shorter than the tool and dropped.
    EXPECT_EQ(2, centre);
    EXPECT_EQ(4, above);
    EXPECT_EQ(4, below);
}

TEST(IslandRasterTest, LargerRoughToolClipsByItsOwnContour)
{
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
    SetPocket(*island, PocketControl::MethodRaster, 6, 16, 4, 90);
    DynPtrArray<Island> out(true);
    ASSERT_TRUE(island->PocketByRaster(out));
    ASSERT_GE(out.Count(), 3);
    Box2D box;
    Island& rough = *out.Items()[out.Count() - 2];
    Island& finish = *out.Items()[out.Count() - 1];
    // The roughing contour is set in by 16 / 2 = 8 and the finishing contour by 6 / 2 = 3. They
    // are the last two entries, in that order, after the strokes.
    EXPECT_TRUE(SameBox(rough.GetBounds(box, CutProfile), 8, 8, 92, 42));
    EXPECT_TRUE(rough.SectionAt(0)->ToolName(0) == VokText(u"CT2"));
    EXPECT_TRUE(SameBox(finish.GetBounds(box, CutProfile), 3, 3, 97, 47));
    // Vertical strokes, 12 apart, within the roughing contour.
    for (int i = 0; i + 2 < out.Count(); ++i) {
        Def* stroke = Stroke(*out.Items()[i]);
        ASSERT_TRUE(stroke);
        EXPECT_NEAR(stroke->StartPoint().X(), stroke->EndPoint().X(), 1e-6);
        // At 90 degrees the strokes span the roughing contour from y = 8 to 42, which is 34;
        // clipped by the finishing contour they would be 44 long.
        EXPECT_NEAR(34, stroke->Length(), 1e-6);
    }
}

TEST(IslandRasterTest, PocketPathChainsEveryPass)
{
    MachineInfo machine;
    machine.AddTool(u"Router", u"CT1")->SetItem(u"TI133", 10);
    machine.AddTool(u"Rougher", u"CT2")->SetItem(u"TI133", 10);

    for (int method : {PocketControl::MethodRaster, PocketControl::MethodContour}) {
        SCOPED_TRACE(method);
        std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
        // Both diameters are left at 0, so they have to come from the machine's tools. The check
        // on finishDiameter below shows that the value found is written back into the pocket
        // record.
        SetPocket(*island, method, 0, 0, 2);
        std::unique_ptr<Island> path(island->BuildPocketPath(&machine));
        ASSERT_TRUE(path);
        EXPECT_EQ(10, island->pocket->finishDiameter);
        EXPECT_EQ(Island::Central, path->cutSide);
        int links = 0;
        Point2D previous;
        for (int s = 0; s < path->Count(); ++s) {
            Section* section = path->SectionAt(s);
            ASSERT_GE(section->Count(), 1);
            // NT0 Sections are the links between passes; the others carry the cutting tools and
            // the pocket value.
            if (section->ToolName(0) == VokText(u"NT0"))
                ++links;
            else
                EXPECT_EQ(2, section->pocketValue);
            if (s > 0) {
                // The path has to be continuous: a Section starts no more than 1.0 from where the
                // one before it ended, links included.
                EXPECT_LE(section->GetStartPoint().DistanceTo(previous), 1.0);
            }
            previous = section->GetEndPoint();
        }
        EXPECT_GE(links, 1);
        // Raster: the finishing contour is cut last; rings: the innermost ring.
        Section* last = path->SectionAt(path->Count() - 1);
        const bool raster = method == PocketControl::MethodRaster;
        EXPECT_TRUE(last->ToolName(0) == VokText(raster ? u"CT1" : u"CT2"));
    }
}

TEST(IslandRasterTest, NoPathOrPassesWhenUnusable)
{
    MachineInfo machine;
    machine.AddTool(u"Router", u"CT1")->SetItem(u"TI133", 0.5);
    machine.AddTool(u"Rougher", u"CT2")->SetItem(u"TI133", 10);

    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
    EXPECT_EQ(nullptr, island->BuildPocketPath(&machine));   // no pocket record
    SetPocket(*island, PocketControl::MethodRaster, 0, 0, 2);
    EXPECT_EQ(nullptr, island->BuildPocketPath(&machine));   // finishing tool too small
    // The diameter is stored in the record before it is refused, so a failed call still changes
    // the pocket.
    EXPECT_EQ(0.5, island->pocket->finishDiameter);

    island->pocket->finishTool = u"CT2";
    // A 10 wide tool with 9.5 overlap would advance only 0.5 per stroke.
    island->pocket->overlap = 9.5;
    EXPECT_EQ(nullptr, island->BuildPocketPath(&machine));   // stepover too small

    island->pocket->overlap = 2;
    island->pocket->method = 2;
    DynPtrArray<Island> out(true);
    // The list starts with an unrelated Island to show that a refused method still empties it, so
    // a caller never finds old entries after a false result.
    out.InsertAt(Rectangle(Island::Inner, 0, 0, 1, 1), -1);
    EXPECT_FALSE(island->BuildPocketPasses(out));
    EXPECT_EQ(0, out.Count());
    EXPECT_EQ(nullptr, island->BuildPocketPath(&machine));
}
