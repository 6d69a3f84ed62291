// The slice tool without its window: pieces where sketched lines cross the
// job's straights, the codes remembered per service, the cut with the
// code's fitting centred on it, and the rebuild of the odd straights left
// between cuts.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/LineNode.h"
#include "design/SliceToolModel.h"
#include "design/StraightFiller.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/model3d/Def3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "persist/RegistryKey.h"
#include "testing/VokTest.h"

namespace {

// The job's straights and straight-like items stand for those shown in a view.
class ShownItemsInterface : public JobDesignInterface
{
public:
    using JobDesignInterface::JobDesignInterface;
    // Offers the job's own items in job order, since no view exists here. Without a job nothing is
    // added.
    void CollectVisibleItems(DynPtrArray<ItemStruct>& items, int32_t extraKinds) override
    {
        ManualNestJob* job = GetJob();
        for (int32_t i = 0; job && i < job->items.Count(); ++i)
            if (DesignItemIsStraight(job->items.Items()[i], extraKinds != 0))
                items.InsertAt(job->items.Items()[i], -1);
    }
};

// The extent of one item along x, with from as the smaller end whichever way the item faces.
struct Piece
{
    double from;
    double to;
    int32_t pattern;
};

// Each test lays straights along x, adds cut lines, runs a SliceToolModel over both and compares
// the job's items with the expected extents. The members' order matters: di is built with the
// address of job, so job has to be declared before it.
class SliceToolFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 100 long in-line fitting for the cuts.
        ducts.AddButton(u"DAMPER", 1, 0, 3, {{2, 100}});
        // Gives the code DAMPER a readable name, which one of the cutting cases uses in place of
        // the code.
        ducts.Map(u"Volume Damper", u"DAMPER");
        straightEntry = FindEntry(u"RSTRAIGHT");
        di.SetServiceFromType(ducts.service);
        // Codes remembered under the service's name would fill in new pieces. The value is deleted
        // before each test as well as after it, so that one left by an interrupted run cannot
        // change the results.
        RegistryKey(SliceToolModel::RememberedCodesKey().CStr(), RegistryKey::OpenWrite)
            .DeleteValue(ducts.service->name.CStr());
    }
    void TearDown() override
    {
        RegistryKey(SliceToolModel::RememberedCodesKey().CStr(), RegistryKey::OpenWrite)
            .DeleteValue(ducts.service->name.CStr());
    }
    // Searches all tabs and returns the first item of the first button with this code, or null if
    // there is none. A matching button must hold at least one item.
    CacheItem* FindEntry(const char16_t* code)
    {
        for (int32_t t = 0; t < ducts.systemDef->tabs.Count(); ++t)
            for (int32_t b = 0; b < ducts.systemDef->tabs.Items()[t]->buttons.Count(); ++b) {
                ScriptCmds* button = ducts.systemDef->tabs.Items()[t]->buttons.Items()[b];
                if (button->code == VokText(code))
                    return button->items.Items()[0];
            }
        return nullptr;
    }
    // A catalogue straight of the service from x0 to x1 along x, in the job.
    ItemStruct* Straight(double x0, double x1, double y = 0)
    {
        ItemStruct* item = di.CreateNodeItem(straightEntry, ducts.systemDef, nullptr);
        EXPECT_NE(nullptr, item);
        item->pattern->SetInputDimValue(2, x1 - x0);
        item->SetEndSize(0, 600, 400, 0, false, 3);
        item->SetEndSize(1, 600, 400, 0, false, 3);
        // The model is made after the length and both end sizes are set, so that it is built from
        // them. The item is then placed by its origin and handed to the job.
        item->pattern->MakeModel3D();
        Matrix3D at;
        at.origin.Set(x0, y, 0);
        item->SetTransform(at);
        di.AddFillItem(item);
        return item;
    }
    // A cut line across the run at x, in plan.
    void CutAt(double x, double y = 0)
    {
        // The line reaches 500 to each side of y, so it crosses the run at y but not one lying
        // 1000 away.
        lines.InsertAt(new Line3D(Point3D(x, y - 500, 0), Point3D(x, y + 500, 0), 63, 1), -1);
    }
    // The job's items along x, in order of their start.
    std::vector<Piece> Run()
    {
        std::vector<Piece> run;
        // An item's start may lie at its higher x, so the ends are put in order before the items
        // are sorted.
        for (const FillSnapshot& s : JobItems(job))
            run.push_back({std::min(s.start.x, s.finish.x), std::max(s.start.x, s.finish.x),
                           s.pattern});
        std::sort(run.begin(), run.end(),
                  [](const Piece& a, const Piece& b) { return a.from < b.from; });
        return run;
    }
    void ExpectRun(const std::vector<std::pair<double, double>>& want)
    {
        const std::vector<Piece> run = Run();
        std::string got;
        for (const Piece& p : run)
            got += std::to_string(p.from) + "-" + std::to_string(p.to) + " ";
        SCOPED_TRACE(got);
        // A differing count ends this helper at once, which keeps the loop below from reading past
        // the end of run. The trace then shows the extents that were found.
        ASSERT_EQ(want.size(), run.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(want[i].first, run[i].from, 0.01);
            EXPECT_NEAR(want[i].second, run[i].to, 0.01);
            EXPECT_GT(run[i].to - run[i].from, 0.0);
        }
    }

    DuctworkService ducts;
    CacheItem* straightEntry = nullptr;
    ManualNestJob job;
    ShownItemsInterface di{&job};
    DynPtrArray<Line3D> lines{true};
};

TEST_F(SliceToolFixture, PiecesFollowTheCutLinesAndTheStraightsInOrder)
{
    ItemStruct* a = Straight(0, 1200, 0);
    ItemStruct* b = Straight(0, 1200, 1000);
    ItemStruct* c = Straight(0, 1200, 2000);
    // Line 0 crosses all three runs, line 1 nothing, line 2 crosses b where
    // line 0 did, line 3 crosses b elsewhere.
    lines.InsertAt(new Line3D(Point3D(600, -500, 0), Point3D(600, 2500, 0), 63, 1), -1);
    CutAt(9000);
    CutAt(600, 1000);
    CutAt(900, 1000);
    SliceToolModel model(&di, &lines);
    model.BuildPieces();
    ASSERT_EQ(4, model.PieceCount());
    const ItemStruct* items[4] = {a, b, c, b};
    const Point3D at[4] = {Point3D(600, 0, 0), Point3D(600, 1000, 0), Point3D(600, 2000, 0),
                           Point3D(900, 1000, 0)};
    const int32_t owners[4] = {0, 0, 0, 3};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i], model.PieceItem(i));
        EXPECT_LT(model.cutPoints.At(i).DistanceTo(at[i]), 1e-6);
        EXPECT_EQ(owners[i], model.lineIndexes.At(i));
        EXPECT_EQ(1, model.processFlags.At(i));
        // The codes are empty because nothing is remembered for the service yet.
        EXPECT_TRUE(model.buttonCodes.At(i).IsEmpty());
    }
    DynArray<int32_t> ofLine;
    EXPECT_EQ(3, model.PiecesOfLine(0, ofLine));
    EXPECT_EQ(0, model.PiecesOfLine(1, ofLine));
    // All the pieces belong to one service, whose name is listed once.
    EXPECT_EQ(1, model.serviceNames.Count());
    model.Clear();
    EXPECT_EQ(0, model.PieceCount());

    // Without lines nothing is built.
    DynPtrArray<Line3D> none(true);
    SliceToolModel empty(&di, &none);
    empty.BuildPieces();
    EXPECT_EQ(0, empty.PieceCount());
}

TEST_F(SliceToolFixture, TheLastProcessedCodeOfAServiceIsRememberedForTheNextRun)
{
    Straight(0, 1200);
    Straight(1200, 2400);
    CutAt(600);
    CutAt(1800);
    {
        SliceToolModel model(&di, &lines);
        model.BuildPieces();
        ASSERT_EQ(2, model.PieceCount());
        model.SetButtonCode(0, VokText(u"DAMPER"));
        model.SetButtonCode(1, VokText(u"OTHER"));
        // An unprocessed piece's code is not remembered.
        model.SetProcess(1, 0);
        model.SaveRememberedCodes();
    }
    {
        SliceToolModel model(&di, &lines);
        model.BuildPieces();
        ASSERT_EQ(2, model.PieceCount());
        // The code is remembered for the service and not for the piece, so both pieces start with
        // it.
        EXPECT_EQ(VokText(u"DAMPER"), model.buttonCodes.At(0));
        EXPECT_EQ(VokText(u"DAMPER"), model.buttonCodes.At(1));
        model.SetButtonCode(0, VokText(u"A"));
        model.SetButtonCode(1, VokText(u"B"));
        model.SaveRememberedCodes();
    }
    RegistryKey key(SliceToolModel::RememberedCodesKey().CStr(), RegistryKey::OpenRead);
    // Both pieces are processed this time, so the later code, B, is the one stored under the
    // service's name.
    EXPECT_EQ(VokText(u"B"), key.GetString(ducts.service->name.CStr()));
    DynArray<VokText> codes;
    SliceToolModel::ServiceButtonCodes(ducts.service->id, codes);
    EXPECT_GE(codes.Find(VokText(u"DAMPER")), 0);
    EXPECT_GE(codes.Find(VokText(u"RSTRAIGHT")), 0);
}

TEST_F(SliceToolFixture, CutsSplitTheStraightAndCentreTheFittingOnTheCut)
{
    struct Case
    {
        const char* name;
        std::vector<double> cuts;
        const char16_t* code;
        std::vector<std::pair<double, double>> want;
    };
    // The fitting is 100 long and takes 50 from each side of the cut: at 1000 it fills 950 to
    // 1050. A cut at 2960 would leave only 40 before the finish end and is refused.
    const Case cases[] = {
        {"plain cut", {1000}, u"", {{0, 1000}, {1000, 3000}}},
        {"fitting centred", {1000}, u"DAMPER", {{0, 950}, {950, 1050}, {1050, 3000}}},
        {"two cuts, the second on the new half", {1000, 2000}, u"", {{0, 1000}, {1000, 2000}, {2000, 3000}}},
        // Too near the finish end is not cut; as near the start end is.
        {"near the finish", {2960}, u"", {{0, 3000}}},
        {"near the start", {40}, u"", {{0, 40}, {40, 3000}}},
        {"a code without buttons cuts only", {1500}, u"NOSUCH", {{0, 1500}, {1500, 3000}}},
        {"a name the lookups give the code of", {1000}, u"volume damper", {{0, 950}, {950, 1050}, {1050, 3000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each deletion shortens the list, so the first item is removed until none is left. Items
        // and lines would otherwise carry over from the case before.
        while (job.items.Count() > 0)
            di.DeleteJobItem(int64_t(job.items.Items()[0]->handle));
        lines.DeleteAll();
        lines.Clear();
        Straight(0, 3000);
        for (double x : c.cuts)
            CutAt(x);
        SliceToolModel model(&di, &lines);
        model.BuildPieces();
        // A cut too near the finish still counts as a piece here; it is CutPieces that passes it
        // over.
        ASSERT_EQ(int32_t(c.cuts.size()), model.PieceCount());
        for (int32_t i = 0; i < model.PieceCount(); ++i)
            model.SetButtonCode(i, VokText(c.code));
        // Both pieces were built on the one straight of 3000. After the cut at 1000 that straight
        // no longer reaches 2000, so the second cut has to be made in the new half.
        model.CutPieces();
        ExpectRun(c.want);
    }
}

TEST_F(SliceToolFixture, UnprocessedPiecesAndCutsThroughJointsLeaveTheStraights)
{
    Straight(0, 3000);
    Straight(3000, 6000);
    CutAt(1000);
    // Through the joint of the two straights, and beside the run.
    CutAt(3000);
    CutAt(4500, 5000);
    SliceToolModel model(&di, &lines);
    model.BuildPieces();
    // The pieces are the cut at 1000 and the one through the joint, which counts once although two
    // straights meet there. The line at y = 5000 meets nothing.
    ASSERT_EQ(2, model.PieceCount());
    // Only the first piece is switched off. The joint piece is still processed, but it lies at the
    // straights' ends and so divides neither.
    model.SetProcess(0, 0);
    model.CutPieces();
    ExpectRun({{0, 3000}, {3000, 6000}});
}

TEST_F(SliceToolFixture, AStretchOfSeveralOddStraightsIsLaidAgainFromItsFirstPoint)
{
    // Catalogue length 1200: all three are odd.
    Straight(0, 400);
    Straight(400, 800);
    Straight(800, 1200);
    CutAt(1000);
    SliceToolModel model(&di, &lines);
    model.BuildPieces();
    ASSERT_EQ(1, model.PieceCount());
    // The stretches are recorded while the run is still uncut, and they are laid again only after
    // CutPieces has divided it.
    model.BuildSegments();
    ASSERT_EQ(2, model.segments.Count());
    EXPECT_NEAR(0, model.segments.Items()[0]->GetStart().x, 1e-6);
    EXPECT_NEAR(1000, model.segments.Items()[0]->GetEnd().x, 1e-6);
    // Each stretch runs from an outer end of the run towards the cut, so the second one goes
    // backwards from 1200 to 1000.
    EXPECT_NEAR(1200, model.segments.Items()[1]->GetStart().x, 1e-6);
    EXPECT_NEAR(1000, model.segments.Items()[1]->GetEnd().x, 1e-6);
    model.CutPieces();
    model.RebuildSegments();
    // The first stretch held 0 to 400, 400 to 800 and 800 to 1000. Its 1000 fits within one
    // catalogue length, so a single straight replaces the three.
    ExpectRun({{0, 1000}, {1000, 1200}});
}

TEST_F(SliceToolFixture, StretchesWithOneOddStraightStayAsTheyAre)
{
    Straight(0, 1200);
    Straight(1200, 2400);
    CutAt(1800);
    SliceToolModel model(&di, &lines);
    model.BuildPieces();
    ASSERT_EQ(1, model.PieceCount());
    model.SetButtonCode(0, VokText(u"DAMPER"));
    model.BuildSegments();
    ASSERT_EQ(2, model.segments.Count());
    model.CutPieces();
    model.RebuildSegments();
    // The damper takes 1750 to 1850. Before it lie a full 1200 and one odd 550, after it one odd
    // 550, so neither stretch has several odd straights to join.
    ExpectRun({{0, 1200}, {1200, 1750}, {1750, 1850}, {1850, 2400}});
}

}  // namespace
